#!/usr/bin/env bash
# The menu entry that `cmake --install` writes starts the program installed beside it, from a
# prefix whose bin folder is not on PATH and whose path holds a space and a character the entry
# has to quote. The entry is launched by GLib's desktop-entry launcher (gio launch), as a desktop's
# menu launches it, in a real X server.
#
#   menu_entry.sh PROGRAM BUILD_DIR
#
# Exits 0 when every check holds, 1 when one fails, 77 when Xvfb, xdotool or gio is not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=menu_entry
fail_logs=(install program)

program=${1:?usage: menu_entry.sh PROGRAM BUILD_DIR}
build=${2:?usage: menu_entry.sh PROGRAM BUILD_DIR}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool gio desktop-file-validate timeout

readonly window_timeout=20

begin_test
prefix="$tmp/school apps (\$HOME)"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install failed"
entry=$prefix/share/applications/exterior-angles.desktop
installed=$prefix/bin/exterior-angles
[[ -x $installed ]] || fail "no program at $installed"
desktop-file-validate "$entry" >"$tmp/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$tmp/validate.log")"

start_xvfb
# gio returns once it has started the program; the window's _NET_WM_PID then names the process.
(cd / && exec env PATH=/usr/bin:/bin gio launch "$entry") >"$tmp/program.log" 2>&1 </dev/null ||
  fail "gio launch $entry failed"
window=
for ((second = 0; second < window_timeout; second++)); do
  window=$(timeout 1 xdotool search --sync --onlyvisible --name '多角形と角' 2>/dev/null | head -n 1) || true
  [[ -n $window ]] && break
done
[[ -n $window ]] || fail "no window within $window_timeout s of launching the entry"
app_pid=$(xdotool getwindowpid "$window")
[[ -n $app_pid ]] || fail "the window names no process"
started=$(readlink "/proc/$app_pid/exe")
[[ $started == "$installed" ]] || fail "the entry started $started, expected $installed"

echo "menu_entry: the entry installed under '$prefix' started $installed"
