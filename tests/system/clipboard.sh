#!/usr/bin/env bash
# 図をコピー on a real X server: Ctrl+Shift+C in the window puts the drawing area on the X clipboard,
# where another client (xclip) reads it as a PNG of the drawing area's size.
#
#   clipboard.sh PROGRAM
#
# Exits 0 when every check holds, 1 when one fails, 77 when Xvfb, xdotool, xclip or ImageMagick is
# not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=clipboard
fail_logs=(program xclip)

program=${1:?usage: clipboard.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool xclip identify timeout

begin_test
start_xvfb
export LANG=ja_JP.UTF-8  # the classroom's locale
unset LC_ALL LC_MESSAGES
start_program 20 || fail "no window within 20 s"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" --clearmodifiers ctrl+shift+c

targets=
for ((attempt = 0; attempt < 50; attempt++)); do
  targets=$(timeout 2 xclip -selection clipboard -t TARGETS -o 2>>"$tmp/xclip.log") || true
  [[ $targets == *image/png* ]] && break
  sleep 0.2
done
[[ $targets == *image/png* ]] || fail "the clipboard offers no image/png after Ctrl+Shift+C: $targets"
timeout 5 xclip -selection clipboard -t image/png -o >"$tmp/copy.png" 2>>"$tmp/xclip.log" ||
  fail "xclip could not read the image"
size=$(identify -format '%wx%h' "$tmp/copy.png" 2>>"$tmp/xclip.log") || fail "the clipboard's image is no PNG"
[[ $size == 846x630 ]] || fail "the clipboard's image is $size, not the drawing area's 846x630"
echo "clipboard: Ctrl+Shift+C put the drawing area ($size) on the X clipboard"
