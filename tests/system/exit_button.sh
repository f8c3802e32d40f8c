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

program=${1:?usage: exit_button.sh PROGRAM}
if [[ ! -x $program ]]; then
  echo "exit_button: $program is not an executable" >&2
  exit 1
fi
for tool in Xvfb xdotool timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "exit_button: SKIPPED, $tool is not installed (packages xvfb, xdotool)"
    exit 77
  fi
done

# Window coordinates of the controls used: the centre of each button, and vertex A of the initial
# pentagon (drawing-area point (400, 100), the drawing area lying at (8, 48)).
readonly exit_button="964 656"   # Command2 "終了" at 920, 640, 89 x 33
readonly memo_button="572 24"    # Command3 "メモ" at 544, 8, 57 x 33
readonly vertex_a="408 148"
# Command2 in the keyboard's focus chain: the window's buttons only take focus by Tab, in the order
# 直線 (focused when the window becomes active), メモ, 初期画面, 外角, 方眼, 印刷, 終了.
readonly tabs_to_exit=6

tmp=$(mktemp -d "${TMPDIR:-/tmp}/exit_button.XXXXXX")
xvfb_pid=
app_pid=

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
  xdotool mouseup 1 2>/dev/null || true
  [[ -n $app_pid ]] && stop_process "$app_pid"
  [[ -n $xvfb_pid ]] && stop_process "$xvfb_pid"
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "exit_button: FAILED: $*" >&2
  if [[ -s $tmp/program.log ]]; then
    echo "--- program output ---" >&2
    cat "$tmp/program.log" >&2
  fi
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $tmp/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  sleep 0.1
done
display_number=$(tr -dc '0-9' <"$tmp/display")
[[ -n $display_number ]] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=:$display_number
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

window=

# Starts the program and waits for its window, focused for the keyboard.
start_program() {
  "$program" >"$tmp/program.log" 2>&1 </dev/null &
  app_pid=$!
  window=
  local second
  for ((second = 0; second < 20; second++)); do
    window=$(timeout 1 xdotool search --sync --onlyvisible --name '多角形と角' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
  done
  [[ -n $window ]] || fail "the program's window did not appear within 20 s"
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
start_program
at "$exit_button"
xdotool click 1
expect_exit "initial screen"

# --- 終了 with the memo pen on.
start_program
at "$memo_button"
xdotool click 1
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "memo pen: the program ended when メモ was pressed"
at "$exit_button"
xdotool click 1
expect_exit "memo pen on"

# --- 終了 by the keyboard while the mouse holds vertex A in a drag. A held button keeps every mouse
# event on the drawing area, so the keyboard is the only way to reach the button then.
start_program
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
