#!/usr/bin/env bash
# The program in a real X server: its window opens with the title, the inner size and the initial
# picture a user sees. Starts its own Xvfb on a free display, runs the program there, captures the
# window and checks a few pixels of it.
#
#   real_window.sh PROGRAM
#
# Exits 0 when every check holds, 1 when one fails (a screenshot of the window is then left in the
# working directory as real_window-failure.png), 77 when Xvfb or the X tools are not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=real_window
failure_shot_name=real_window-failure.png

program=${1:?usage: real_window.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool xwininfo import convert timeout

readonly title='多角形と角 (by t.Wabri)'
readonly window_timeout=20

begin_test
start_xvfb
start_program "$window_timeout" || fail "no visible window named '$title' within $window_timeout s"

# --- The window's title and inner size. Without a window manager the client window is the
# inner area itself.
shown_title=$(xdotool getwindowname "$window")
[[ $shown_title == "$title" ]] || fail "window title is '$shown_title', expected '$title'"

info=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
height=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
[[ $width == 1024 && $height == 687 ]] || fail "inner size is ${width} x ${height}, expected 1024 x 687"

# --- The picture. The drawing area lies at (8, 48) in the window: drawing-area coordinates plus
# (8, 48) are window coordinates. The first frame may still be on its way, so the capture is
# repeated for a few seconds until every pixel matches.
checks=(
  # name                                    x    y    colour
  "window background right of the figure    870  300  C0FFC0"
  "window background below the drawing area 400  683  C0FFC0"
  "drawing area away from the figure        808  648  FFFFFF"
  "yellow wedge at vertex A (seed 390,102)  398  150  FFFF00"
)
format=
for check in "${checks[@]}"; do
  read -r -a words <<<"$check"
  n=${#words[@]}
  format+="%[hex:p{${words[n - 3]},${words[n - 2]}}] "
done

shot=$tmp/window.png
mismatches=
for ((attempt = 0; attempt < 25; attempt++)); do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended while its window was being checked"
  if import -window "$window" "$shot" 2>"$tmp/import.log"; then
    failed_shot=$shot
    read -r -a seen <<<"$(convert "$shot" -format "$format" info:)"
    mismatches=
    for index in "${!checks[@]}"; do
      read -r -a words <<<"${checks[index]}"
      n=${#words[@]}
      expected=${words[n - 1]}
      got=${seen[index]:-none}
      got=${got:0:6}
      if [[ ${got^^} != "$expected" ]]; then
        mismatches+=$'\n'"  ${words[*]:0:n-3} at window (${words[n - 3]}, ${words[n - 2]}): #${got^^}, expected #$expected"
      fi
    done
    [[ -z $mismatches ]] && break
  fi
  sleep 0.2
done
[[ -f $shot ]] || fail "import could not capture the window: $(cat "$tmp/import.log")"
[[ -z $mismatches ]] || fail "pixels differ:$mismatches"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the checks"
echo "real_window: window '$title' on display :$display_number, 1024 x 687, ${#checks[@]} pixels as expected"
