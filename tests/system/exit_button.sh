#!/usr/bin/env bash
# "終了" ends the real program at once with exit status 0: pressed on the initial screen, with the
# memo pen on, and by the keyboard while a vertex drag is held with the mouse. Each case starts the
# program afresh in one Xvfb of its own.
#
#   exit_button.sh PROGRAM
#
# Exits 0 when every case ends the program within a second with status 0, 1 when one does not, 77
# when Xvfb or xdotool is not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=exit_button

program=${1:?usage: exit_button.sh PROGRAM}
require_executable "$program"
require_tools "packages xvfb, xdotool" Xvfb xdotool timeout

# Window coordinates of the controls used: the centre of each button, and vertex A of the initial
# pentagon (drawing-area point (400, 100), the drawing area lying at (8, 48)).
readonly exit_button="964 656"   # Command2 "終了" at 920, 640, 89 x 33
readonly memo_button="572 24"    # Command3 "メモ" at 544, 8, 57 x 33
readonly vertex_a="408 148"
# Command2 in the keyboard's focus chain, which follows the reading order: 直線 (focused when the
# window becomes active), the slot boxes 1 to 8, メモ, 初期画面, 外角, 方眼, the polygon list, angle,
# ANGLE, nonClear, 印刷, 終了 (the option buttons are disabled on the initial screen).
readonly tabs_to_exit=18

# A drag held when the test stops is released first.
cleanup_before_stop() {
  xdotool mouseup 1 2>/dev/null || true
}

begin_test
start_xvfb

# Starts the program and waits for its window, focused for the keyboard.
start_focused_program() {
  start_program 20 || fail "the program's window did not appear within 20 s"
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

at() { xdotool mousemove --window "$window" $1; }

# The program must end within a second of the last input, with status 0.
expect_exit() {
  local case=$1 i status
  for ((i = 0; i < 20; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$case: the program was still running one second after 終了"
  fi
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [[ $status -eq 0 ]] || fail "$case: the program ended with status $status, expected 0"
  echo "exit_button: $case: ended with status 0"
}

# --- 終了 on the initial screen.
start_focused_program
at "$exit_button"
xdotool click 1
expect_exit "initial screen"

# --- 終了 with the memo pen on.
start_focused_program
at "$memo_button"
xdotool click 1
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "memo pen: the program ended when メモ was pressed"
at "$exit_button"
xdotool click 1
expect_exit "memo pen on"

# --- 終了 by the keyboard while the mouse holds vertex A in a drag. A held button keeps every mouse
# event on the drawing area, so the keyboard is the only way to reach the button then.
start_focused_program
for ((i = 0; i < tabs_to_exit; i++)); do
  xdotool key Tab
done
at "$vertex_a"
xdotool mousedown 1
sleep 0.1
xdotool mousemove_relative -- 20 15
sleep 0.1
xdotool mousemove_relative -- 20 15
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "drag: the program ended before 終了 was pressed"
xdotool key space
expect_exit "vertex drag held"
xdotool mouseup 1
