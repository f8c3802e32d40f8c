#!/usr/bin/env bash
# A file given on the command line that is no lesson is reported in a message box that opens, under
# a window manager (openbox), above the main window and centred on it, its OK button in sight.
#
#   start_notice.sh PROGRAM
#
# Exits 0 when every check holds, 1 when one fails (the screen as captured is left in the working
# directory as start_notice-failure.png), 77 when Xvfb, openbox or the X tools are not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=start_notice
failure_shot_name=start_notice-failure.png
fail_logs=(program wm)

program=${1:?usage: start_notice.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool xwininfo xprop import timeout openbox

# frame WINDOW: "x y width height" of the window with the decorations the window manager reports.
frame() {
  local info extents left right top bottom
  info=$(xwininfo -id "$1") || return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
  [[ $extents == *=* ]] || return 1
  read -r left right top bottom <<<"$(sed -E 's/^[^=]*= *//; s/,//g' <<<"$extents")"
  awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
    END { print x - l, y - t, w + l + r, h + t + b }' <<<"$info"
}

# stacked_above UPPER LOWER: whether the window manager stacks UPPER above LOWER.
stacked_above() {
  local order upper lower i
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -E 's/^[^#]*# *//; s/,//g')
  upper=$(printf '0x%x' "$1") lower=$(printf '0x%x' "$2")
  i=0
  local upper_at=-1 lower_at=-1 id
  for id in $order; do
    [[ $((id)) == $((upper)) ]] && upper_at=$i
    [[ $((id)) == $((lower)) ]] && lower_at=$i
    i=$((i + 1))
  done
  ((upper_at > lower_at && lower_at >= 0))
}

begin_test
start_xvfb
start_window_manager
printf 'something else' >"$tmp/not a lesson.gaikaku"
start_program 20 "$tmp/not a lesson.gaikaku" || fail "no window within 20 s"
wait_for_window '授業の図を開く' 20 "the program ended before the message appeared" ||
  fail "no message about the file within 20 s"
notice=$found_window

# The place settles once the window manager has framed both windows.
placed=
for ((attempt = 0; attempt < 25; attempt++)); do
  read -r mx my mw mh <<<"$(frame "$window")" || true
  read -r nx ny nw nh <<<"$(frame "$notice")" || true
  if [[ -n ${mh:-} && -n ${nh:-} ]]; then
    dx=$(((nx + nw / 2) - (mx + mw / 2)))
    dy=$(((ny + nh / 2) - (my + mh / 2)))
    if ((dx * dx <= 4 && dy * dy <= 4)) && stacked_above "$notice" "$window"; then
      placed=yes
      break
    fi
  fi
  sleep 0.2
done
if [[ -z $placed ]]; then
  import -window root "$tmp/screen.png" 2>/dev/null && failed_shot=$tmp/screen.png
  stacked_above "$notice" "$window" || fail "the message is stacked below the main window"
  fail "the message's frame ($nw x $nh at $nx,$ny) is not centred on the main window's ($mw x $mh at $mx,$my)"
fi
echo "start_notice: the message ($nw x $nh at $nx,$ny) lies above the main window ($mw x $mh at $mx,$my)," \
  "centred on it to ($dx, $dy)"
