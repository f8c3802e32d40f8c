#!/usr/bin/env bash
# With no Japanese face installed (a fontconfig configuration of DejaVu's folder only), the real
# program says so in one line on standard error and in a notice box naming the packages, and goes
# on: its window opens and answers while the box is open. With the machine's fonts it says nothing.
#
#   missing_fonts.sh PROGRAM
#
# Exits 0 when both cases hold, 1 when one does not, 77 when Xvfb, xdotool, ImageMagick or DejaVu's
# fonts are not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=missing_fonts
failure_shot_name=missing_fonts-failure.png

program=${1:?usage: missing_fonts.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool import convert timeout
readonly dejavu=/usr/share/fonts/truetype/dejavu
if [[ ! -d $dejavu ]]; then
  echo "$test_name: SKIPPED, $dejavu is missing (package fonts-dejavu-core)"
  exit 77
fi

readonly notice_title='日本語フォントがありません'
readonly warning="exterior-angles: no Japanese gothic or mincho font found; the window's text will not look as designed. Install them with: sudo apt install fonts-ipafont-gothic fonts-ipafont-mincho"
# The grid button 方眼 (Command4 at 944, 64, 65 x 33), and a point of the grid's vertical line at
# x = 25 of the drawing area (which lies at 8, 48), away from the figure.
readonly grid_button="976 80"
readonly grid_point="33 248"

begin_test
start_xvfb
export LANG=C.UTF-8  # English messages; xdotool needs a UTF-8 locale to match the titles
unset LC_ALL LC_MESSAGES

pixel() {
  import -window "$window" "$tmp/window.png" 2>/dev/null || return 1
  failed_shot=$tmp/window.png
  local got
  got=$(convert "$tmp/window.png" -format "%[hex:p{${1% *},${1#* }}]" info:)
  echo "${got:0:6}" | tr '[:lower:]' '[:upper:]'
}

# --- No Japanese face.
mkdir "$tmp/fontconfig-cache"
cat >"$tmp/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dejavu</dir>
  <cachedir>$tmp/fontconfig-cache</cachedir>
</fontconfig>
CONF
FONTCONFIG_FILE=$tmp/fonts.conf start_program 20 || fail "no Japanese face: no window within 20 s"
wait_for_window "$notice_title" 10 "no Japanese face: the program ended" ||
  fail "no Japanese face: no notice box '$notice_title' within 10 s"
lines=$(grep -cxF -- "$warning" "$tmp/program.log" || true)
[[ $lines == 1 ]] || fail "no Japanese face: the warning is on standard error $lines times, expected once"

# The box does not hold the window: the grid button works while it is open.
[[ $(pixel "$grid_point") == FFFFFF ]] || fail "no Japanese face: the grid shows before 方眼 is pressed"
xdotool mousemove --window "$window" $grid_button click 1
seen=
for ((attempt = 0; attempt < 25; attempt++)); do
  seen=$(pixel "$grid_point") || true
  [[ $seen == C0C0C0 ]] && break
  sleep 0.2
done
[[ $seen == C0C0C0 ]] || fail "no Japanese face: 方眼 did not show the grid while the notice was open (#$seen)"
xdotool search --onlyvisible --name "$notice_title" >/dev/null ||
  fail "no Japanese face: the notice closed when the window was used"
kill -0 "$app_pid" 2>/dev/null || fail "no Japanese face: the program ended"
echo "missing_fonts: no Japanese face: one line on standard error, a notice box, the window answers"
stop_process "$app_pid"
app_pid=

# --- The machine's fonts: no warning and no box.
start_program 20 || fail "machine's fonts: no window within 20 s"
sleep 2
if grep -qF -- "Japanese" "$tmp/program.log"; then
  fail "machine's fonts: a font warning although the Japanese faces are installed"
fi
if xdotool search --onlyvisible --name "$notice_title" >/dev/null 2>&1; then
  fail "machine's fonts: a notice box although the Japanese faces are installed"
fi
echo "missing_fonts: the machine's fonts: no warning, no box"
