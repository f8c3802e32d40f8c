#!/usr/bin/env bash
# A lesson opened in the page through the browser's real file chooser: Debian's chromium headful
# in Xvfb with a window manager (the chooser is a window of its own, which takes the keyboard), the
# keys through the X server (xdotool); file_chooser.mjs says what is checked.
#
#   tests/web/file_chooser.sh SITE
#
# Needs tools/setup.sh test and web; the npm packages go into build-web/browser-tests/. Exits 0
# when the test passes, 1 when it fails, 77 when a package is missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/tests/system/lib.sh"
test_name=web_file_chooser
site=${1:?usage: file_chooser.sh SITE}
require_tools "tools/setup.sh test and web install it" Xvfb xdotool openbox chromium node
source "$here/modules.sh"
browser_modules
[[ -f $site/index.html ]] || fail "no site in $site (tools/web.sh builds it)"

cleanup_before_stop() {
  [[ -n $server_pid ]] && stop_process "$server_pid"
  return 0
}
begin_test
xvfb_screen=1280x900x24
start_xvfb
start_window_manager
start_site "$site"

# Downloads go to a folder of the test's without a question.
mkdir -p "$tmp/profile/Default" "$tmp/downloads"
printf '{"download": {"default_directory": "%s", "prompt_for_download": false}, "savefile": {"default_directory": "%s"}}\n' \
  "$tmp/downloads" "$tmp/downloads" >"$tmp/profile/Default/Preferences"

export LANG=ja_JP.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
NODE_PATH=$modules STEPS=$here/steps.json SITE_URL=$url DOWNLOADS=$tmp/downloads PROFILE=$tmp/profile SCRATCH=$tmp WINDOW_TITLE='多角形の外角' \
  node --test --test-reporter=spec "$here/file_chooser.mjs"
