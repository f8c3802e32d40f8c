#!/usr/bin/env bash
# The real window carries the program's icon (drawn from its SVG, for the window manager's
# _NET_WM_ICON), and a style asked for by the environment (QT_STYLE_OVERRIDE) leaves its picture
# exactly as it is.
#
#   window_look.sh PROGRAM
#
# Exits 0 when both hold, 1 when one does not (the window as captured with the override is left in
# the working directory as window_look-failure.png), 77 when Xvfb or the X tools are not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=window_look
failure_shot_name=window_look-failure.png

program=${1:?usage: window_look.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool xprop import compare timeout

begin_test
start_xvfb

# capture FILE: the program's window, once the picture has stopped changing (two captures alike).
capture() {
  local file=$1 previous=$tmp/previous.png attempt
  for ((attempt = 0; attempt < 25; attempt++)); do
    sleep 0.2
    import -window "$window" "$file" 2>/dev/null || continue
    if [[ -f $previous ]] && compare -metric AE "$file" "$previous" null: 2>/dev/null; then
      rm -f "$previous"
      return 0
    fi
    cp "$file" "$previous"
  done
  fail "the window's picture did not settle"
}

# --- The icon: ARGB rows for the window manager, the SVG's light green among them.
start_program 20 || fail "no window within 20 s"
icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON)
[[ $icon == *"= "* ]] || fail "the window has no _NET_WM_ICON: $icon"
read -r icon_width icon_height <<<"$(sed -E 's/^[^=]*= *//; s/, */ /g' <<<"$icon" | awk '{ print $1, $2 }')"
((icon_width >= 16 && icon_height >= 16)) || fail "the window's icon is ${icon_width} x ${icon_height}"
green=$((0xFFC0FFC0))
opaque_green=$(sed -E 's/^[^=]*= *//; s/, */\n/g' <<<"$icon" | grep -cx "$green" || true)
((opaque_green > 0)) || fail "the window's icon shows none of the SVG's #C0FFC0"
echo "window_look: icon ${icon_width} x ${icon_height}, $opaque_green pixels of the SVG's green"

capture "$tmp/plain.png"
stop_process "$app_pid"
app_pid=

# --- The same picture with a style forced by the environment.
QT_STYLE_OVERRIDE=Windows start_program 20 || fail "QT_STYLE_OVERRIDE: no window within 20 s"
capture "$tmp/override.png"
failed_shot=$tmp/override.png
differing=$(compare -metric AE "$tmp/plain.png" "$tmp/override.png" null: 2>&1) || true
[[ $differing == 0 ]] || fail "QT_STYLE_OVERRIDE=Windows changed $differing pixels of the window"
echo "window_look: QT_STYLE_OVERRIDE=Windows leaves the window's picture unchanged"
