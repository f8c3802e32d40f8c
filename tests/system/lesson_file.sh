#!/usr/bin/env bash
# A lesson file (*.gaikaku) is known to the desktop by its name and by its first bytes once the
# package's type is installed, its menu entry is the application registered for that type, and
# launching the entry with a file hands the file to the program: a file that is no lesson is
# reported by the window in its message box.
#
#   lesson_file.sh PROGRAM BUILD_DIR
#
# Exits 0 when every check holds, 1 when one fails, 77 when a tool it needs is not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=lesson_file
fail_logs=(install mime program)

program=${1:?usage: lesson_file.sh PROGRAM BUILD_DIR}
build=${2:?usage: lesson_file.sh PROGRAM BUILD_DIR}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool gio update-mime-database update-desktop-database timeout

begin_test
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install failed"
[[ -f $prefix/share/mime/packages/exterior-angles.xml ]] || fail "the lesson file's type is not installed"
# What the package's triggers (shared-mime-info, desktop-file-utils) do when it is installed.
update-mime-database "$prefix/share/mime" >"$tmp/mime.log" 2>&1 || fail "update-mime-database failed"
update-desktop-database "$prefix/share/applications" >>"$tmp/mime.log" 2>&1 || fail "update-desktop-database failed"
export XDG_DATA_DIRS=$prefix/share:/usr/share
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config

type_of() { gio info -a standard::content-type "$1" 2>>"$tmp/mime.log" | sed -n 's/^ *standard::content-type: //p'; }
printf 'GAIKAKU\n\0\0\0\1' >"$tmp/no-suffix.bin"
printf 'something else' >"$tmp/not a lesson.gaikaku"
[[ $(type_of "$tmp/no-suffix.bin") == application/x-exterior-angles-lesson ]] ||
  fail "a file starting with the magic is $(type_of "$tmp/no-suffix.bin")"
[[ $(type_of "$tmp/not a lesson.gaikaku") == application/x-exterior-angles-lesson ]] ||
  fail "a *.gaikaku file is $(type_of "$tmp/not a lesson.gaikaku")"
gio mime application/x-exterior-angles-lesson >"$tmp/handlers.log" 2>&1 || true
grep -q 'exterior-angles.desktop' "$tmp/handlers.log" ||
  fail "the menu entry is not registered for the type: $(cat "$tmp/handlers.log")"

start_xvfb
export LANG=ja_JP.UTF-8  # the classroom's locale
unset LC_ALL LC_MESSAGES
(cd / && exec gio launch "$prefix/share/applications/exterior-angles.desktop" "$tmp/not a lesson.gaikaku") \
  >"$tmp/program.log" 2>&1 </dev/null || fail "gio launch with a file failed"
notice=
for ((second = 0; second < 20; second++)); do
  notice=$(timeout 1 xdotool search --sync --onlyvisible --name '授業の図を開く' 2>/dev/null | head -n 1) || true
  [[ -n $notice ]] && break
done
[[ -n $notice ]] || fail "no message about the file within 20 s of launching the entry with it"
app_pid=$(xdotool getwindowpid "$notice")
echo "lesson_file: the type is known by name and content, and the entry hands the file to the program"
