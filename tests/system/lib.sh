# Shared pieces of the system test scripts. Sourced, never run; defines functions and a few
# variables only. A script sets test_name (the prefix of its messages) before calling anything, then:
#
#   begin_test        a scratch folder $tmp and the cleanup on every exit
#   start_xvfb        an X server of its own, with DISPLAY and the rest pointing at it
#   start_program     the program ($program) in it, and wait_for_window for a window of it
#   start_window_manager  openbox on that X server, where a case needs a window manager
#
# Optional settings a script may change before begin_test: failure_shot_name (where a failure
# screenshot is copied), xvfb_screen (the screen start_xvfb makes, WIDTHxHEIGHTxDEPTH), fail_logs
# and fail_log_lines (what fail shows), stop_wait_tenths (how long stop_process waits before KILL).
# Optional hooks it may define: cleanup_before_stop and
# cleanup_after_stop, run by the cleanup before and after the program and Xvfb are stopped.

test_name=${test_name:-system_test}
failure_shot_name=${failure_shot_name:-}
fail_logs=(program)
fail_log_lines=
stop_wait_tenths=30
xvfb_screen=${xvfb_screen:-1280x1024x24}
tmp=
xvfb_pid=
app_pid=
failed_shot=
window=
found_window=
display_number=

# require_executable PATH: exits 1 with a message unless PATH is an executable file.
require_executable() {
  if [[ ! -x $1 ]]; then
    echo "$test_name: $1 is not an executable" >&2
    exit 1
  fi
}

# require_tools HINT TOOL...: exits 77 (skipped), naming the first missing TOOL and HINT (how to
# install it), unless every TOOL is found as a command.
require_tools() {
  local hint=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$test_name: SKIPPED, $tool is not installed ($hint)"
      exit 77
    fi
  done
}

# stop_process PID: stops process PID: TERM, a wait of at most stop_wait_tenths tenths of a second,
# then KILL. Returns at once when PID is not running.
stop_process() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  local i
  for ((i = 0; i < stop_wait_tenths; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# stop_tree PID: stops PID's descendants, deepest first, then PID itself.
stop_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null || true); do
    stop_tree "$child"
  done
  stop_process "$1"
}

# start_accessibility_bus: a D-Bus session bus of the test's own (the desktop's bus and its
# screen reader are left alone) and at-spi2-core's bus launcher on it, with Qt's bridge switched
# on for the program; DBUS_SESSION_BUS_ADDRESS points at it. Their pids are in bus_pid and
# launcher_pid; stop_accessibility_bus stops them (the launcher starts the accessibility bus, which
# starts the registry: all of them go).
bus_pid=
launcher_pid=
start_accessibility_bus() {
  dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$tmp/bus" >"$tmp/dbus.log" 2>&1 </dev/null &
  bus_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $tmp/bus ]] && break
    kill -0 "$bus_pid" 2>/dev/null || fail "dbus-daemon did not start: $(cat "$tmp/dbus.log")"
    sleep 0.1
  done
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus")
  [[ -n $DBUS_SESSION_BUS_ADDRESS ]] || fail "dbus-daemon gave no address"
  export DBUS_SESSION_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$tmp/atspi.log" 2>&1 </dev/null &
  launcher_pid=$!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export NO_AT_BRIDGE=0
}
stop_accessibility_bus() {
  [[ -n $launcher_pid ]] && stop_tree "$launcher_pid"
  [[ -n $bus_pid ]] && stop_tree "$bus_pid"
  return 0
}

# start_window_manager: openbox on $DISPLAY (pid in wm_pid) with no configuration of the user's,
# and a wait of at most 10 s until it manages the screen. stop_window_manager stops it; the cleanup
# does too.
wm_pid=
start_window_manager() {
  mkdir -p "$tmp/wm-config"
  XDG_CONFIG_HOME=$tmp/wm-config openbox --sm-disable >"$tmp/wm.log" 2>&1 </dev/null &
  wm_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$tmp/wm.log")"
    sleep 0.1
  done
  fail "openbox did not manage the screen within 10 s"
}
stop_window_manager() {
  [[ -n $wm_pid ]] && stop_process "$wm_pid"
  wm_pid=
}

# cleanup: the EXIT trap. Runs cleanup_before_stop, stops the program and Xvfb, runs
# cleanup_after_stop, copies the failure screenshot ($failed_shot) to ./$failure_shot_name when the
# script fails and both are set, removes $tmp and exits with the script's status.
cleanup() {
  local status=$?
  if declare -F cleanup_before_stop >/dev/null; then cleanup_before_stop || true; fi
  stop_window_manager
  [[ -n $app_pid ]] && stop_process "$app_pid"
  [[ -n $xvfb_pid ]] && stop_process "$xvfb_pid"
  if declare -F cleanup_after_stop >/dev/null; then cleanup_after_stop || true; fi
  if [[ $status -ne 0 && -n $failure_shot_name && -n $failed_shot && -f $failed_shot ]]; then
    cp "$failed_shot" "./$failure_shot_name" 2>/dev/null &&
      echo "$test_name: the window as captured: $PWD/$failure_shot_name" >&2
  fi
  [[ -n $tmp ]] && rm -rf "$tmp"
  exit "$status"
}

# begin_test: creates the scratch folder $tmp and installs cleanup on exit and on HUP, INT, TERM.
begin_test() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/$test_name.XXXXXX")
  trap cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# fail MESSAGE...: reports the failure, shows each of the logs $tmp/<fail_logs>.log that is not
# empty (its last fail_log_lines lines when that is set, else all of it) and exits 1.
fail() {
  echo "$test_name: FAILED: $*" >&2
  local log
  for log in "${fail_logs[@]}"; do
    if [[ -s $tmp/$log.log ]]; then
      if [[ -n $fail_log_lines ]]; then
        echo "--- $log output (last lines) ---" >&2
        tail -n "$fail_log_lines" "$tmp/$log.log" >&2
      else
        echo "--- $log output ---" >&2
        cat "$tmp/$log.log" >&2
      fi
    fi
  done
  exit 1
}

# start_xvfb: starts Xvfb (pid in xvfb_pid) with one screen of $xvfb_screen and waits at most 10 s
# for its display number (display_number); then points DISPLAY, QT_QPA_PLATFORM and XDG_RUNTIME_DIR at it and drops
# WAYLAND_DISPLAY. Fails when Xvfb ends or gives no number. Xvfb picks a free display itself and
# writes its number once it accepts clients, so parallel runs and a desktop's own X server never
# collide.
start_xvfb() {
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -screen 0 "$xvfb_screen" -nolisten tcp -noreset \
    3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  local i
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
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# stop_xvfb_and_program: stops the program and Xvfb, so that a script can start them afresh (on
# another screen size, say).
stop_xvfb_and_program() {
  [[ -n $app_pid ]] && stop_process "$app_pid"
  [[ -n $xvfb_pid ]] && stop_process "$xvfb_pid"
  app_pid=
  xvfb_pid=
}

# wait_for_window PATTERN SECONDS DIED: waits at most SECONDS, in one-second slices, for a visible
# window whose name matches PATTERN and sets found_window to its id; returns 1 (found_window empty)
# when none appeared. Fails with the message DIED as soon as the program ($app_pid) has ended, so
# that a program that dies early fails the test at once.
wait_for_window() {
  local pattern=$1 seconds=$2 died=$3 second
  found_window=
  for ((second = 0; second < seconds; second++)); do
    found_window=$(timeout 1 xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null |
                   head -n 1) || true
    [[ -n $found_window ]] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "$died"
  done
  return 1
}

# start_program SECONDS [ARGUMENT...]: starts $program with the ARGUMENTs (pid in app_pid, output in
# $tmp/program.log) and waits at most SECONDS for its main window, setting window to its id;
# returns 1 (window empty) when it did not appear. Fails at once when the program ends first.
start_program() {
  local seconds=$1
  shift
  "$program" "$@" >"$tmp/program.log" 2>&1 </dev/null &
  app_pid=$!
  window=
  wait_for_window '多角形と角' "$seconds" "the program ended before its window appeared" || return 1
  window=$found_window
}

# ---- Orca, the real screen reader, for the tests that listen to it ----
# Orca runs once per user: it refuses to start beside another one, and would stop it with
# --replace. take_screen_reader waits (at most 420 s: the longest walk, under the sanitizers, takes
# about 270) for another test that holds it, and skips the test (exit 77, never stopping it) while
# the user's own screen reader runs.
take_screen_reader() {
  exec 9>"${TMPDIR:-/tmp}/exterior-angles-screen-reader-$(id -u).lock"
  if ! flock -w 420 9; then
    echo "$test_name: SKIPPED, another run of a screen reader test held the screen reader for 420 s"
    exit 77
  fi
  if pgrep -u "$(id -u)" -x orca >/dev/null 2>&1; then
    echo "$test_name: SKIPPED, a screen reader (orca) already runs for this user; it is left alone"
    exit 77
  fi
}

# speech_settings: a home of the test's own ($tmp/home) whose Speech Dispatcher speaks through
# libao's null driver (spoken, logged, never heard): espeak-ng, Japanese by default.
speech_settings() {
  export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$tmp/orca-prefs"
  echo "default_driver=null" >"$HOME/.libao"
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "libao"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultLanguage "ja"
CONF
}

# start_speech_dispatcher: Speech Dispatcher with those settings, its log in $tmp. Its pid, and
# Orca's, go into helper_pids, which stop_helpers stops (last first).
helper_pids=()
start_speech_dispatcher() {
  speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
    --log-dir "$tmp" --pid-file "$tmp/speechd.pid" >"$tmp/speechd.log" 2>&1 </dev/null &
  helper_pids+=($!)
}

# start_orca: Orca with preferences of the test's own, its debug log in $tmp/orca.log. Orca writes
# that log to the pseudo-terminal that script gives it, and script copies it at once (Orca's own
# log file is block-buffered).
start_orca() {
  script -q -f -c "orca -u '$tmp/orca-prefs' --debug-file=/dev/tty" "$tmp/orca.log" \
    >/dev/null 2>&1 </dev/null &
  helper_pids+=($!)
}

stop_helpers() {
  [[ -s $tmp/orca.log ]] && tail -n 200 "$tmp/orca.log" >"$tmp/orca-tail.log"
  local i pid
  for ((i = ${#helper_pids[@]} - 1; i >= 0; i--)); do
    pid=${helper_pids[i]}
    [[ -n $pid ]] && stop_tree "$pid"
  done
  return 0
}

# start_private_cupsd DIR: a print scheduler of the test's own (private_cupsd.sh) in the empty folder
# DIR, its output in $tmp/cupsd.log and its pid in cupsd_pid; points CUPS_SERVER at its socket,
# drops the user's printer choice and waits at most 10 s for it to answer. The caller stops it.
cupsd_pid=
start_private_cupsd() {
  local cupsd_binary i
  cupsd_binary=$(command -v cupsd || echo /usr/sbin/cupsd)
  PATH=$(dirname "$cupsd_binary"):$PATH bash "$(dirname "${BASH_SOURCE[0]}")/private_cupsd.sh" "$1" \
    >"$tmp/cupsd.log" 2>&1 </dev/null &
  cupsd_pid=$!
  export CUPS_SERVER=$1/cups.sock
  unset PRINTER LPDEST
  for ((i = 0; i < 100; i++)); do
    LC_ALL=C lpstat -r 2>/dev/null | grep -q 'is running' && return 0
    kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended at once"
    sleep 0.1
  done
  fail "cupsd did not answer within 10 s"
}

# start_site SITE: web/serve.py serving the folder SITE on a free loopback port, compressed (its pid
# in server_pid, its address in url); SERVE_BYTES_LOG, when set, has it count what it sends.
server_pid=
url=
start_site() {
  local repo_root
  repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  : >"$tmp/server.log"  # there before the server has opened it, for the wait below
  /usr/bin/python3 "$repo_root/web/serve.py" "$1" 0 >>"$tmp/server.log" 2>&1 </dev/null &
  server_pid=$!
  url=
  local i
  for ((i = 0; i < 50; i++)); do
    url=$(sed -nE 's/^serving .* on (http:[^ ]*)$/\1/p' "$tmp/server.log")
    [[ -n $url ]] && return 0
    kill -0 "$server_pid" 2>/dev/null || fail "the web server ended: $(cat "$tmp/server.log")"
    sleep 0.1
  done
  fail "the web server gave no address"
}
