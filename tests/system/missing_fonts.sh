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

# --- The machine's fonts, under the users' locale and others: nothing on standard error and no
# window but the main one. A Japanese desktop has fontconfig list the faces by their Japanese names
# first ("IPA Pゴシック,IPAPGothic"); they are found all the same. ja_JP.EUC-JP stands for a
# Japanese locale that is not UTF-8, and, where it is not generated, for one the C library falls
# back from.
locale_settings=(
  "LANG=C.UTF-8"
  "LANG=ja_JP.UTF-8"
  "LC_ALL=ja_JP.UTF-8 LANG=C.UTF-8"
  "LANG=ja_JP.EUC-JP"
)
for setting in "${locale_settings[@]}"; do
  if [[ $setting == *ja_JP.UTF-8* ]] && ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    fail "$setting: the locale ja_JP.UTF-8 is not generated (tools/setup.sh test generates it)"
  fi
  # The program alone runs under the setting. Its window is found by its process: under a locale
  # that is not UTF-8 the legacy title property is no longer UTF-8 for xdotool to match.
  env -u LANG -u LC_ALL -u LC_MESSAGES $setting "$program" >"$tmp/program.log" 2>&1 </dev/null &
  app_pid=$!
  window=
  for ((attempt = 0; attempt < 20; attempt++)); do
    window=$(timeout 1 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "$setting: the program ended before its window appeared"
  done
  [[ -n $window ]] || fail "$setting: no window within 20 s"
  sleep 2
  kill -0 "$app_pid" 2>/dev/null || fail "$setting: the program ended"
  [[ ! -s $tmp/program.log ]] || fail "$setting: the program wrote on standard error or output"
  windows=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)
  [[ $windows == 1 ]] || fail "$setting: $windows visible windows, expected the main window alone"
  echo "missing_fonts: the machine's fonts, $setting: nothing on standard error, one window"
  stop_process "$app_pid"
  app_pid=
done
