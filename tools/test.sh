#!/usr/bin/env bash
# Installs what is missing, builds everything (RelWithDebInfo, in build/, the build run.sh uses
# too) and runs the whole test suite with CTest, or only the phases named. Needs no standard input,
# so CI runs it as it stands (as root, CI=true). A failing phase does not stop the others, but the
# phases that need it are not run; the run exits non-zero then, naming both.
#
#   tools/test.sh                 every phase of the whole run (what .ci/run does)
#   tools/test.sh PHASE...        only those, in the whole run's order, with what they need
#                                 (setup, and build for those that test build/) run first
#   tools/test.sh --list          the phases, what each does and whether the whole run has it
#   tools/test.sh --serial ...    one phase after another even on a machine with many cores
#
# On a machine with EXTERIOR_ANGLES_TEST_LANES_MIN_CORES (8) cores or more the phases run in three
# lanes at the same time: the desktop build and its suites; the page (whose build and browser tests
# mostly wait on the build root and on the browsers); the sanitizer build and its suite. The three
# walks with the screen reader (the desktop's, the page's, the sanitized desktop's) are the longest
# chain, since Orca runs once per user: in lanes the desktop's walk runs beside the browser tests,
# which start when the desktop's other tests have ended, the page's walk runs beside them too, and
# the sanitized suite waits for the browsers; the walks follow one another on the screen reader's
# lock (tests/system/lib.sh).
# The builds nothing waits on run under nice. Each phase's
# output then goes to a log file in build-logs/ and is printed whole when the phase ends. With
# fewer cores the lanes would only take cores from each other and squeeze the suites' timed waits,
# so the phases run one after another, their output printed as it comes. Either way the run closes
# on a table of the phases and on the summaries of the CTest runs.
#
#   EXTERIOR_ANGLES_BUILD_DIR   build directory (default: build/ in the repository)
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS
logs=$repo/build-logs
self=$repo/tools/test.sh
noprint_build=$repo/build-noprint

# Runs every test registered in build directory $1; extra arguments go to ctest.
run_ctest() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure --no-tests=error --parallel "$jobs" "$@")
}

# The tests that take the screen reader (a CTest name pattern): their walks take minutes and no two
# can overlap.
reader_tests='^system/screen_reader$'

# run_suite NAME COMMAND...: runs the CTest command given (without test selection) over the whole
# suite. In lanes the screen reader's walk runs beside the rest, so that it starts at once, and the
# rest leaves $logs/NAME.others-ended when it ends, passed or not; each part writes its own log,
# printed whole, the walk's last. Fails when either part fails.
run_suite() {
  local name=$1 reader_pid status=0
  shift
  if [[ ${EXTERIOR_ANGLES_TEST_IN_LANES:-} != 1 ]]; then
    "$@"
    return
  fi
  "$@" --tests-regex "$reader_tests" >"$logs/$name.reader.log" 2>&1 &
  reader_pid=$!
  "$@" --exclude-regex "$reader_tests" >"$logs/$name.others.log" 2>&1 || status=$?
  touch "$logs/$name.others-ended"
  wait "$reader_pid" || status=$?
  cat "$logs/$name.others.log" "$logs/$name.reader.log"
  return "$status"
}

# wait_for_others NAME: returns once the tests of phase NAME other than the screen reader's have
# ended (or the whole phase has, or is not run or not chosen).
wait_for_others() {
  wanted "$1" || return 0
  while [[ ! -f $logs/$1.others-ended && ! -f $logs/$1.status && ! -f $logs/$1.not-run ]]; do sleep 1; done
}

# The phases of this run (names as keys); wanted NAME: whether NAME is one.
declare -A chosen=()
wanted() { [[ -n ${chosen[$1]:-} ]]; }

# A phase's end leaves $logs/NAME.status (its exit status) and NAME.seconds.
# wait_for_phase NAME: returns once phase NAME (when chosen) has ended, failing unless it passed.
wait_for_phase() {
  local name=$1
  wanted "$name" || return 0
  wait_for_end "$name"
  if [[ ! -f $logs/$name.status || $(<"$logs/$name.status") != 0 ]]; then
    echo "test.sh: phase $name, which this one needs, did not pass" >&2
    return 1
  fi
}

# wait_for_end NAME: returns once phase NAME (when chosen) has ended, passed or not, or is known
# not to run.
wait_for_end() {
  wanted "$1" || return 0
  while [[ ! -f $logs/$1.status && ! -f $logs/$1.not-run ]]; do sleep 1; done
}

# In lanes the builds that nothing waits on at once run under $builds_aside (nice): they take
# the cores the suites leave idle, and the suites' timed waits (a window within 20 s, a shrink
# within a minute) see the machine as if they ran alone. Not the benchmarks: a niced drag on the
# real X server loses moves.
builds_aside=()
[[ ${EXTERIOR_ANGLES_TEST_IN_LANES:-} == 1 ]] && builds_aside=(nice -n 15)

# ---- Phases. Each is one function phase_<name>, described in the table below it. ----

phase_setup() {
  "$repo/tools/setup.sh" test
  # The page's packages too, so that no lane calls apt-get while another runs.
  if wanted web; then "$repo/tools/setup.sh" web; fi
}

phase_build() {
  configure "$build" "$build_type"
  cmake --build "$build" --parallel "$jobs"
}

phase_tests() {
  run_suite tests run_ctest "$build"
}

phase_unit() {
  run_ctest "$build" --label-exclude '^system$'
}

phase_system() {
  run_ctest "$build" --label-regex '^system$'
}

# The desktop program without printing (no Qt PrintSupport, no libcups), in build-noprint/: it
# has to build and link, and start as far as its command line.
phase_noprint() {
  configure "$noprint_build" Release EXTERIOR_ANGLES_PRINT_SUPPORT=OFF EXTERIOR_ANGLES_BUILD_TESTS=OFF \
    EXTERIOR_ANGLES_BUILD_BENCHMARKS=OFF
  "${builds_aside[@]}" cmake --build "$noprint_build" --parallel "$jobs"
  local program=$noprint_build/app/exterior-angles
  QT_QPA_PLATFORM=offscreen "$program" --version
  QT_QPA_PLATFORM=offscreen "$program" --help >/dev/null
}

# The benchmarks are no gate (timings vary from run to run); each runs once, briefly, so that
# they keep building and running.
phase_benchmarks() {
  "$repo/tools/bench.sh" --smoke
}

# The Debian package: built (Release, in build-package/), checked by lintian, appstreamcli and
# desktop-file-validate, installed with apt-get, started from its menu entry, removed. It installs
# into the machine, so it runs only in CI as root and says it is skipped elsewhere.
phase_package() {
  local status=0
  "${builds_aside[@]}" bash "$repo/tests/package/install_remove.sh" || status=$?
  [[ $status -eq 77 ]] && return 0
  return "$status"
}

# The program as a web page (tools/web.sh: the wasm Qt from the cache, built once per machine,
# then the page in build-web/), its tests in the browsers against the desktop program's own window
# (tests/web/run.sh), which is why they wait for the desktop build, and the page read by Orca in
# chromium (tests/web/screen_reader.sh), and a lesson opened through chromium's own file chooser
# (tests/web/file_chooser.sh). The browsers take many cores: they wait for the desktop's other
# tests, whose timed waits want the machine to themselves, and then run beside its screen reader's
# walk. In lanes the chooser and the page's walk run beside the browsers, the walk once the
# desktop's has let go of the screen reader. The browsers' end, passed or not, leaves
# $logs/web.browsers-ended, for the sanitized suite.
phase_web() {
  "${builds_aside[@]}" "$repo/tools/web.sh"
  wait_for_phase build
  wait_for_others tests
  local site=${EXTERIOR_ANGLES_WEB_BUILD_DIR:-$repo/build-web}/site status=0 page_pid=
  if [[ ${EXTERIOR_ANGLES_TEST_IN_LANES:-} == 1 ]]; then
    page_tests "$site" >"$logs/web.page.log" 2>&1 &
    page_pid=$!
  fi
  bash "$repo/tests/web/run.sh" "$site" "$build/app/exterior-angles" || status=$?
  touch "$logs/web.browsers-ended"
  if [[ -n $page_pid ]]; then
    wait "$page_pid" || status=$?
    cat "$logs/web.page.log"
  else
    ((status == 0)) || return "$status"
    page_tests "$site" || status=$?
  fi
  return "$status"
}

# page_tests SITE: the lesson opened through chromium's own file chooser, then the page read by
# Orca (skipped, not failed, where the user's own screen reader runs).
page_tests() {
  local status=0 heard=0
  bash "$repo/tests/web/file_chooser.sh" "$1" || status=$?
  bash "$repo/tests/web/screen_reader.sh" "$1" || heard=$?
  ((heard == 0 || heard == 77)) || status=$heard
  return "$status"
}

# wait_for_browsers: returns once the web phase's browser tests have ended, or the phase has.
wait_for_browsers() {
  wanted web || return 0
  while [[ ! -f $logs/web.browsers-ended && ! -f $logs/web.status && ! -f $logs/web.not-run ]]; do sleep 1; done
}

# The sanitizer build (AddressSanitizer with LeakSanitizer, UndefinedBehaviorSanitizer; preset
# "asan" of CMakePresets.json, in build-asan/) and the whole suite in it, the random-gesture driver
# over 20,000 events on four fixed seeds included. The preset's test settings carry the sanitizer
# options and the leak suppressions. Its suite waits for the desktop's and for the browser tests,
# so that no suite halves another's cores (the screen reader's walk under the sanitizers needs
# the machine that much more), and runs as one CTest run: its walk started at once beside all the
# other sanitized tests once missed the window's name after a dialog; its walk follows the page's
# on the screen reader's lock.
phase_sanitize() {
  (cd "$repo" && cmake --preset asan)
  "${builds_aside[@]}" cmake --build "$repo/build-asan" --parallel "$jobs"
  wait_for_end tests
  wait_for_browsers
  (cd "$repo" && ctest --preset asan --parallel "$jobs")
}

# name | in the whole run | lane | needs | what it does. The whole run takes them in this order
# (with one lane at a time); a lane takes its own in this order too.
phase_table="\
setup      | yes | -        | -     | installs the missing Debian packages (tools/setup.sh test, and web)
build      | yes | desktop  | setup | configures and builds build/ (RelWithDebInfo)
tests      | yes | desktop  | build | the whole suite of build/ with CTest (unit and system)
unit       | no  | desktop  | build | the suite of build/ without the system tests (no X server)
system     | no  | desktop  | build | the system tests of build/ alone (Xvfb, print service, screen reader)
noprint    | yes | desktop  | setup | builds the desktop program without printing (build-noprint/), starts --version
benchmarks | yes | desktop  | setup | the benchmarks once, briefly (build-bench/)
package    | yes | desktop  | setup | the Debian package built, checked, installed and removed (CI=true as root)
web        | yes | web      | build | the page built (build-web/) and its browser tests against build/'s window
sanitize   | yes | sanitize | setup | the sanitizer build (build-asan/) and the whole suite in it"

phase_field() { # NAME FIELD (2 whole run, 3 lane, 4 needs, 5 what)
  awk -F'|' -v name="$1" -v field="$2" '{ gsub(/^ +| +$/, "", $1) }
    $1 == name { value = $field; gsub(/^ +| +$/, "", value); print value }' <<<"$phase_table"
}
all_phases() { awk -F'|' '{ gsub(/ /, "", $1); print $1 }' <<<"$phase_table"; }

list_phases() {
  echo "usage: tools/test.sh [--serial] [PHASE...] | --list"
  echo "phases (* in the whole run):"
  local name
  for name in $(all_phases); do
    local mark=' '
    [[ $(phase_field "$name" 2) == yes ]] && mark='*'
    printf '  %s %-11s %s\n' "$mark" "$name" "$(phase_field "$name" 5)"
  done
}

# ---- Choosing the phases ----

# tools/test.sh --phase NAME (test.sh's own call, in a process of its own): runs phase_NAME alone
# under set -e, which no condition around a call of the function inside this script would keep
# on. The phases chosen come in EXTERIOR_ANGLES_TEST_CHOSEN.
if [[ ${1:-} == --phase ]]; then
  for name in ${EXTERIOR_ANGLES_TEST_CHOSEN:-}; do chosen[$name]=1; done
  "phase_$2"
  exit 0
fi

serial=false
requested=()
for argument in "$@"; do
  case $argument in
    --list)
      list_phases
      exit 0
      ;;
    --serial) serial=true ;;
    -*)
      list_phases >&2
      exit 2
      ;;
    *)
      if ! all_phases | grep -qxF -- "$argument"; then
        echo "test.sh: no phase \"$argument\"" >&2
        list_phases >&2
        exit 2
      fi
      requested+=("$argument")
      ;;
  esac
done

# The chosen phases with what each needs, in the table's order.
choose() {
  local name=$1 need
  [[ -n ${chosen[$name]:-} ]] && return 0
  chosen[$name]=1
  need=$(phase_field "$name" 4)
  [[ $need == - ]] || choose "$need"
}
if [[ ${#requested[@]} -eq 0 ]]; then
  for name in $(all_phases); do
    [[ $(phase_field "$name" 2) == yes ]] && choose "$name"
  done
else
  for name in "${requested[@]}"; do choose "$name"; done
fi
phases=()
for name in $(all_phases); do
  [[ -n ${chosen[$name]:-} ]] && phases+=("$name")
done
export EXTERIOR_ANGLES_TEST_CHOSEN="${phases[*]}"

lanes_min_cores=${EXTERIOR_ANGLES_TEST_LANES_MIN_CORES:-8}
((jobs < lanes_min_cores)) && serial=true
$serial || export EXTERIOR_ANGLES_TEST_IN_LANES=1

# ---- Running them ----

rm -rf "$logs"
mkdir -p "$logs"

# run_phase NAME LOG [live]: runs phase NAME in a process of its own, its output into LOG (and
# to the terminal as well with "live"); returns its exit status. A phase whose need has failed is
# not run (it leaves no status).
run_phase() {
  local name=$1 log=$2 status=0 begun=$SECONDS need
  need=$(phase_field "$name" 4)
  if [[ -f $logs/$need.status && $(<"$logs/$need.status") != 0 ]]; then
    echo "test.sh: $name is not run, as $need failed" | tee "$log"
    touch "$logs/$name.not-run"
    return 1
  fi
  echo "==> test.sh: $name (at $((SECONDS - started)) s)"
  if [[ ${3:-} == live ]]; then
    bash "$self" --phase "$name" </dev/null 2>&1 | tee "$log" || status=$?
  else
    bash "$self" --phase "$name" </dev/null >"$log" 2>&1 || status=$?
  fi
  echo "$((SECONDS - begun))" >"$logs/$name.seconds"
  echo "$status" >"$logs/$name.status"
  return "$status"
}

# run_lane NAME...: the phases given, one after another, each printed whole when it ends (one
# print at a time).
run_lane() {
  local name status
  for name in "$@"; do
    status=0
    run_phase "$name" "$logs/$name.log" || status=$?
    [[ -f $logs/$name.status ]] || continue
    {
      flock 9
      echo "==> test.sh: $name ended (exit status $status, $(<"$logs/$name.seconds") s," \
           "at $((SECONDS - started)) s); its output:"
      cat "$logs/$name.log"
      echo "<== test.sh: end of $name"
    } 9>"$logs/.print"
  done
}

lane_pids=()
stop_lanes() {
  local pid
  for pid in "${lane_pids[@]}"; do stop_descendants "$pid"; done
}
# Stops every process below $1, deepest first, then $1.
stop_descendants() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null || true); do stop_descendants "$child"; done
  kill -TERM "$1" 2>/dev/null || true
}
trap 'stop_lanes; exit 130' INT
trap 'stop_lanes; exit 143' TERM

echo "==> test.sh: phases ${phases[*]} ($jobs cores, $( $serial && echo 'one after another' || echo 'in lanes'))"
if $serial; then
  for name in "${phases[@]}"; do
    run_phase "$name" "$logs/$name.log" live || true
  done
else
  if wanted setup; then run_phase setup "$logs/setup.log" live || true; fi
  declare -A lane_phases=()
  for name in "${phases[@]}"; do
    lane=$(phase_field "$name" 3)
    [[ $lane == - ]] || lane_phases[$lane]+="$name "
  done
  for lane in desktop web sanitize; do
    [[ -n ${lane_phases[$lane]:-} ]] || continue
    # shellcheck disable=SC2086 # one word per phase
    run_lane ${lane_phases[$lane]} &
    lane_pids+=($!)
  done
  for pid in "${lane_pids[@]}"; do wait "$pid" || true; done
fi

# ---- The summary: each phase's time, then the CTest runs' own summaries ----

echo "==> test.sh: ended after $((SECONDS - started)) s"
failed=()
not_run=()
for name in "${phases[@]}"; do
  if [[ -f $logs/$name.status ]]; then
    outcome=passed
    if [[ $(<"$logs/$name.status") != 0 ]]; then
      outcome="FAILED (exit status $(<"$logs/$name.status"))"
      failed+=("$name")
    fi
    printf '    %-11s %5s s  %s\n' "$name" "$(<"$logs/$name.seconds")" "$outcome"
  else
    printf '    %-11s %5s    not run\n' "$name" -
    not_run+=("$name")
  fi
done
for name in tests unit system sanitize; do
  [[ -f $logs/$name.log ]] || continue
  summary=$(sed -n '/tests passed, .* tests failed out of/,$p' "$logs/$name.log")
  [[ -n $summary ]] || continue
  echo "==> test.sh: CTest's summary of $name"
  printf '%s\n' "$summary"
done
if [[ ${#failed[@]} -ne 0 || ${#not_run[@]} -ne 0 ]]; then
  echo "test.sh: failed: ${failed[*]:-none}${not_run[*]:+; not run: ${not_run[*]}}" >&2
  exit 1
fi
