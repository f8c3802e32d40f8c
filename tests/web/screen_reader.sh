#!/usr/bin/env bash
# The page read by the real screen reader in the real browser: Debian's chromium, headful in Xvfb
# with its renderer's accessibility on the accessibility bus (--force-renderer-accessibility), and
# Orca reading it, its speech going through speech-dispatcher into libao's null output and its
# debug log read from a pseudo-terminal, as tests/system/screen_reader.sh does for the desktop
# program. The keys go in through the X server (xdotool); screen_reader.py asserts on Orca's SPEECH
# OUTPUT lines.
#
#   tests/web/screen_reader.sh SITE
#
# Needs tools/setup.sh test and web. Exits 0 when every check holds, 1 when one does not, 77 when
# a package is missing or the user's own screen reader runs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/tests/system/lib.sh"
test_name=web_screen_reader
fail_logs=(orca-tail client chromium)
fail_log_lines=60
site=${1:?usage: screen_reader.sh SITE}
require_tools "tools/setup.sh test and web install it" Xvfb xdotool dbus-daemon openbox orca speech-dispatcher script pdftotext \
  flock pgrep timeout chromium dbus-send /usr/libexec/at-spi-bus-launcher
[[ -f $site/index.html ]] || fail "no site in $site (tools/web.sh builds it)"
take_screen_reader

cleanup_before_stop() {
  stop_helpers
  [[ -n $app_pid ]] && stop_tree "$app_pid"
  [[ -n $server_pid ]] && stop_process "$server_pid"
  return 0
}
cleanup_after_stop() { stop_accessibility_bus; }

begin_test
xvfb_screen=1280x900x24
start_xvfb
speech_settings
start_window_manager
start_accessibility_bus
start_speech_dispatcher

start_site "$site"

# Chromium puts its pages on the accessibility bus once the bus says that a screen reader is on
# (Orca sets this itself; said first, the browser starts with it).
for property in IsEnabled ScreenReaderEnabled; do
  dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status "string:$property" variant:boolean:true
done

# Downloads go to a folder of the test's without a question (the lesson file and the PDF), shown in
# the shelf at the window's foot: the newer download bubble is a window of its own that takes the
# keyboard.
mkdir -p "$tmp/profile/Default" "$tmp/downloads"
printf '{"download": {"default_directory": "%s", "prompt_for_download": false}, "savefile": {"default_directory": "%s"}}\n' \
  "$tmp/downloads" "$tmp/downloads" >"$tmp/profile/Default/Preferences"

export LANG=ja_JP.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
browser_args=(--force-renderer-accessibility --test-type --no-first-run --disable-background-networking --disable-component-update
              --disable-sync --disable-quic --accept-lang=ja --disable-features=DownloadBubble,DownloadBubbleV2 --user-data-dir="$tmp/profile" --window-position=0,0
              --window-size=1100,800 --app="$url")
[[ $(id -u) -eq 0 ]] && browser_args+=(--no-sandbox)
ACCESSIBILITY_ENABLED=1 chromium "${browser_args[@]}" >"$tmp/chromium.log" 2>&1 </dev/null &
app_pid=$!
wait_for_window '多角形の外角' 30 "chromium ended before its window appeared" || fail "chromium showed no window within 30 s"
window=$found_window

start_orca

timeout 300 /usr/bin/python3 "$here/screen_reader.py" "$tmp/orca.log" "$window" "$tmp/downloads" >"$tmp/client.log" 2>&1 ||
  fail "the screen reader did not say what it should"
cat "$tmp/client.log"
