#!/usr/bin/env bash
# The real program read through the real accessibility bus: a private D-Bus session with
# at-spi2-core's bus launcher and registry, the program with Qt's bridge switched on, and a
# pyatspi client (accessibility_bus.py) that reads the window and follows a vertex drag.
#
#   accessibility_bus.sh PROGRAM
#
# Exits 0 when the client's checks hold, 1 when one does not, 77 when a package is missing.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=accessibility_bus
fail_logs=(program atspi client)

program=${1:?usage: accessibility_bus.sh PROGRAM}
require_executable "$program"
require_tools "packages xvfb, xdotool, dbus" Xvfb xdotool dbus-daemon timeout
launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x $launcher ]]; then
  echo "$test_name: SKIPPED, $launcher is not installed (package at-spi2-core)"
  exit 77
fi
# Debian's own interpreter, which python3-pyatspi installs into.
python=/usr/bin/python3
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "$test_name: SKIPPED, pyatspi is not installed (package python3-pyatspi)"
  exit 77
fi

cleanup_after_stop() { stop_accessibility_bus; }

begin_test
start_xvfb

start_accessibility_bus

start_program 20 || fail "the program's window did not appear within 20 s"
timeout 60 "$python" "$(dirname "${BASH_SOURCE[0]}")/accessibility_bus.py" "$window" >"$tmp/client.log" 2>&1 ||
  fail "the accessibility client's checks failed"
cat "$tmp/client.log"
