#!/usr/bin/env bash
# The web page's tests in real browsers under node's test runner: Debian's chromium, headless,
# driven over the DevTools protocol (puppeteer-core) by browser.test.mjs, and the lesson in
# firefox-esr (WebDriver BiDi through puppeteer-core) and WebKitGTK (WebKitWebDriver through
# selenium-webdriver). First the desktop
# program's own window is captured in Xvfb (under a Japanese locale) at each step of one lesson
# (steps.json), at ratios 1 and 2 (and its start at 1.1), as the pictures the page must match, and
# read at its start through the accessibility bus, as the tree the page's must match.
#
#   tests/web/run.sh SITE DESKTOP_PROGRAM [TEST_FILE...]
#
# TEST_PATTERN=REGEX runs only the tests whose names match it.
# TEST_FILE: some of browser.test.mjs (chromium), firefox.test.mjs and webkit.test.mjs (the same
# lesson in firefox-esr and WebKitGTK, through engines.mjs), all three when none is given, and
# viewports.test.mjs (chromium at the viewports and ratios of viewports.json), only when named: it
# does not pass yet. Node's runner runs them side by side.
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
shift 2
test_files=("$@")
((${#test_files[@]})) || test_files=(browser.test.mjs firefox.test.mjs webkit.test.mjs)
test_files=("${test_files[@]/#/$here/}")
require_executable "$program"
require_tools "tools/setup.sh test and web install it" Xvfb xdotool import node npm chromium pdftotext pdfinfo \
  dbus-daemon /usr/libexec/at-spi-bus-launcher firefox-esr WebKitWebDriver
[[ -f $site/index.html ]] || fail "no site in $site (tools/web.sh builds it)"

cleanup_after_stop() { stop_accessibility_bus; }
cleanup_before_stop() {
  [[ -n $server_pid ]] && stop_process "$server_pid"
  # KEEP_SHOTS=FOLDER keeps the pictures compared, to look at.
  if [[ -n ${KEEP_SHOTS:-} ]]; then cp -r "$tmp/desktop" "$tmp/web" "$KEEP_SHOTS"/ 2>/dev/null || true; fi
}
begin_test

# ---- The npm packages, installed as the lock file has them, once per change of it ----
source "$here/modules.sh"
browser_modules

# ---- The desktop program's pictures: each step of the lesson in steps.json, at ratios 1 and 2 ----
# capture_desktop STEPS OUT FACTOR: the desktop program started on an X server of its own at scale
# FACTOR, taken through the steps of STEPS, each step's window saved in OUT.
capture_desktop() {
  mkdir -p "$2"
  start_xvfb
  LANG=ja_JP.UTF-8 LC_ALL='' QT_SCALE_FACTOR=$3 start_program 20 ||
    fail "the desktop program at $3 showed no window (for $(basename "$1"))"
  /usr/bin/python3 "$here/desktop_steps.py" "$window" "$1" "$2" "$3"
  stop_xvfb_and_program
}
capture_desktop "$here/steps.json" "$tmp/desktop/1" 1
xvfb_screen=2400x1600x24
capture_desktop "$here/steps.json" "$tmp/desktop/2" 2
# And the moving explanations, a step at a time, at ratios 1 and 2 (proof_steps.json), for a test of
# their own.
for ratio in 1 2; do
  capture_desktop "$here/proof_steps.json" "$tmp/desktop/proofs/$ratio" "$ratio"
done
# And the start at the scale the page fits the window to in a 1366 x 768 viewport.
echo '{ "steps": [{ "name": "start" }] }' >"$tmp/start-only.json"
capture_desktop "$tmp/start-only.json" "$tmp/desktop/1.1" 1.1
# And below 1, the scales of a portrait tablet and a Chromebook's browser window (810 x 1080,
# 1366 x 655), where the desktop shows its window through its own view.
for factor in 0.75 0.95; do
  capture_desktop "$tmp/start-only.json" "$tmp/desktop/$factor" "$factor"
done
# And the table of viewports.json: the start, a drag and a memo stroke at each scale its viewports
# and ratios are fitted to, once per scale, on a screen large enough for the largest. The whole
# table only when viewports.test.mjs runs (some twenty starts of the desktop program); its core
# viewports at ratios 1 and 2 when browser.test.mjs, firefox.test.mjs or webkit.test.mjs runs.
table_rows=()
[[ " ${test_files[*]} " == *" $here/viewports.test.mjs "* ]] && table_rows+=(all)
[[ " ${test_files[*]} " == *" $here/browser.test.mjs "* || " ${test_files[*]} " == *" $here/firefox.test.mjs "* ||
   " ${test_files[*]} " == *" $here/webkit.test.mjs "* ]] && table_rows+=(core)
if ((${#table_rows[@]})); then
  /usr/bin/python3 - "$here/viewports.json" "$here/steps.json" "$tmp/table-steps.json" "${table_rows[@]}" \
    >"$tmp/table-scales" <<'PYTHON'
import json, math, sys
table = json.load(open(sys.argv[1]))
steps = {step["name"]: step for step in json.load(open(sys.argv[2]))["steps"]}
json.dump({"steps": [steps[name] for name in table["steps"]]}, open(sys.argv[3], "w"))
rows = set()
if "all" in sys.argv[4:]:
    rows |= {(tuple(viewport), ratio) for viewport in table["viewports"] for ratio in table["ratios"]}
if "core" in sys.argv[4:]:
    rows |= {(tuple(viewport), ratio) for viewport in table["core"]["viewports"] for ratio in table["core"]["ratios"]}
scales = set()
for (width, height), ratio in rows:
    fit = min(math.floor(width * ratio) * 20 // 1024, math.floor(height * ratio) * 20 // 687)
    scales.add(fit / 20)
print(" ".join(f"{scale:g}" for scale in sorted(scales)))
PYTHON
  xvfb_screen=4000x2700x24
  for factor in $(cat "$tmp/table-scales"); do
    capture_desktop "$tmp/table-steps.json" "$tmp/desktop/table/$factor" "$factor"
  done
fi
# And what a screen reader finds in the desktop's window at the start, through the accessibility
# bus, for the page's accessibility tree to be held against.
start_xvfb
start_accessibility_bus
LANG=ja_JP.UTF-8 LC_ALL='' start_program 20 || fail "the desktop program on the accessibility bus showed no window"
timeout 60 /usr/bin/python3 "$here/desktop_tree.py" "$tmp/desktop/tree.json"
# And after the list's entry is changed as the page's test changes it: the list opened by a click,
# its first entry chosen by the keyboard.
xdotool mousemove --window "$window" 944 128 click 1
sleep 0.5
xdotool key --window "$window" Home Return
timeout 60 /usr/bin/python3 "$here/desktop_tree.py" "$tmp/desktop/tree-triangle.json" 三角形
stop_xvfb_and_program
stop_accessibility_bus
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS
# Firefox and WebKitGTK run headful (headless Firefox gets no WebGL) on an X server of their own,
# which they are told of (ENGINES_DISPLAY); chromium is headless: nothing of it reaches chromium.
start_xvfb
engines_display=$DISPLAY
unset DISPLAY XAUTHORITY QT_QPA_PLATFORM

# ---- The page, served on loopback with compression ----
# The server counts what it sends, for the test of a first visit's bytes.
SERVE_BYTES_LOG=$tmp/bytes.log start_site "$site"

export NODE_PATH=$modules
SITE_URL=$url SITE_DIR=$(cd "$site" && pwd) DESKTOP_PICTURES=$tmp/desktop STEPS=$here/steps.json SCRATCH=$tmp \
  PROOF_STEPS=$here/proof_steps.json \
  BYTES_LOG=$tmp/bytes.log ENGINES_DISPLAY=$engines_display REPO=$repo VIEWPORTS=$here/viewports.json \
  node --test --test-reporter=spec ${TEST_PATTERN:+--test-name-pattern="$TEST_PATTERN"} "${test_files[@]}"
