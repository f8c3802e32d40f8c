#!/usr/bin/env bash
# The web page's tests in a real browser: Debian's chromium, headless, driven over the DevTools
# protocol (puppeteer-core) by browser.test.mjs under node's test runner. First the desktop
# program's own window is captured in Xvfb (under a Japanese locale), at the start and after the
# same drag the page gets, as the pictures the page must match.
#
#   tests/web/run.sh SITE DESKTOP_PROGRAM
#
# Needs tools/setup.sh test and web (Xvfb, xdotool, ImageMagick, chromium, node and npm); the npm
# packages go into build-web/browser-tests/. Exits 0 when every test passes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/tests/system/lib.sh"
test_name=web_tests
site=${1:?usage: run.sh SITE DESKTOP_PROGRAM}
program=${2:?usage: run.sh SITE DESKTOP_PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test and web install it" Xvfb xdotool import node npm chromium
[[ -f $site/index.html ]] || fail "no site in $site (tools/web.sh builds it)"

server_pid=
cleanup_before_stop() {
  [[ -n $server_pid ]] && stop_process "$server_pid"
}
begin_test

# ---- The npm packages, installed as the lock file has them, once per change of it ----
modules=${EXTERIOR_ANGLES_WEB_BUILD_DIR:-$repo/build-web}/browser-tests
mkdir -p "$modules"
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [[ ! -d $modules/node_modules ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi

# ---- The desktop program's pictures: the start and after a drag of vertex Ｅ ----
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
  fail "the desktop window's picture did not settle"
}
start_xvfb
LANG=ja_JP.UTF-8 LC_ALL= start_program 20 || fail "the desktop program showed no window within 20 s"
capture "$tmp/desktop-start.png"
# The drag the page gets too (browser.test.mjs, "drag"): window pixels, the left button.
xdotool mousemove --window "$window" 658 298 mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$window" $((658 + step * 6)) $((298 + step * 4))
  sleep 0.02
done
xdotool mouseup 1
capture "$tmp/desktop-drag.png"
stop_xvfb_and_program

# ---- The page, served on loopback with compression ----
/usr/bin/python3 "$repo/web/serve.py" "$site" 0 >"$tmp/server.log" 2>&1 </dev/null &
server_pid=$!
url=
for ((i = 0; i < 50; i++)); do
  url=$(sed -nE 's/^serving .* on (http:[^ ]*)$/\1/p' "$tmp/server.log")
  [[ -n $url ]] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the web server ended: $(cat "$tmp/server.log")"
  sleep 0.1
done
[[ -n $url ]] || fail "the web server gave no address"

export NODE_PATH=$modules/node_modules
SITE_URL=$url DESKTOP_START=$tmp/desktop-start.png DESKTOP_DRAG=$tmp/desktop-drag.png SCRATCH=$tmp \
  node --test --test-reporter=spec "$here/browser.test.mjs"
