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

program=${1:?usage: real_window.sh PROGRAM}
if [[ ! -x $program ]]; then
  echo "real_window: $program is not an executable" >&2
  exit 1
fi

for tool in Xvfb xdotool xwininfo import convert timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "real_window: SKIPPED, $tool is not installed (tools/setup.sh test installs it)"
    exit 77
  fi
done

readonly title='多角形と角 (by t.Wabri)'
readonly window_timeout=20

tmp=$(mktemp -d "${TMPDIR:-/tmp}/real_window.XXXXXX")
xvfb_pid=
app_pid=
failed_shot=

# Stops process $1: TERM, a bounded wait, then KILL.
stop_process() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  local i
  for ((i = 0; i < 30; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  [[ -n $app_pid ]] && stop_process "$app_pid"
  [[ -n $xvfb_pid ]] && stop_process "$xvfb_pid"
  if [[ $status -ne 0 && -n $failed_shot && -f $failed_shot ]]; then
    cp "$failed_shot" ./real_window-failure.png 2>/dev/null &&
      echo "real_window: the window as captured: $PWD/real_window-failure.png" >&2
  fi
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "real_window: FAILED: $*" >&2
  if [[ -s $tmp/program.log ]]; then
    echo "--- program output ---" >&2
    cat "$tmp/program.log" >&2
  fi
  exit 1
}

# Xvfb picks a free display itself and writes its number once it accepts clients, so parallel
# runs and a desktop's own X server never collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $tmp/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
display_number=$(tr -dc '0-9' <"$tmp/display")
[[ -n $display_number ]] || fail "Xvfb gave no display number within 10 s"

export DISPLAY=:$display_number
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" >"$tmp/program.log" 2>&1 </dev/null &
app_pid=$!

# Waits in one-second slices so that a program that dies early fails the test at once.
window=
for ((second = 0; second < window_timeout; second++)); do
  window=$(timeout 1 xdotool search --sync --onlyvisible --name '多角形と角' 2>/dev/null |
           head -n 1) || true
  [[ -n $window ]] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
done
[[ -n $window ]] || fail "no visible window named '$title' within $window_timeout s"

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
