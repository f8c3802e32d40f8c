#!/usr/bin/env bash
# Installs what is missing, builds everything (RelWithDebInfo, in build/, the build run.sh uses
# too) and runs the whole test
# suite with CTest. Exits non-zero as soon as a phase fails; a passing run ends with CTest's summary.
# Needs no standard input, so CI runs it as it stands (as root, CI=true).
#
#   EXTERIOR_ANGLES_BUILD_DIR   build directory (default: build/ in the repository)
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

# Runs every test registered in build directory $1; extra arguments go to ctest.
run_ctest() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure --no-tests=error --parallel "$jobs" "$@")
}

# ---- Phases. Each is one function; the list at the bottom says which run, in which order. ----

phase_setup() {
  "$repo/tools/setup.sh" test
}

phase_build() {
  configure "$build" "$build_type"
  cmake --build "$build" --parallel "$jobs"
}

phase_tests() {
  run_ctest "$build"
}

# A phase runs under set -e (never call one inside a condition, which would switch that off); the
# first failing command ends the script, and the trap names the phase it failed in.
current_phase=
report_failed_phase() {
  local status=$?
  if [[ $status -ne 0 && -n $current_phase ]]; then
    echo "test.sh: phase $current_phase failed (exit status $status)" >&2
  fi
}
trap report_failed_phase EXIT

run_phase() {
  current_phase=$1
  echo "==> test.sh: $current_phase (at $((SECONDS - started)) s)"
  "phase_$current_phase"
}

# The sanitizer build (AddressSanitizer with LeakSanitizer, UndefinedBehaviorSanitizer; preset
# "asan" of CMakePresets.json, in build-asan/) and the whole suite in it, the random-gesture driver
# over 20,000 events on four fixed seeds included. The preset's test settings carry the sanitizer
# options and the leak suppressions.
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
  bash "$repo/tests/package/install_remove.sh" || status=$?
  [[ $status -eq 77 ]] && return 0
  return "$status"
}

# The program as a web page (tools/web.sh: the wasm Qt from the cache, built once per machine,
# then the page in build-web/) and its tests in Debian's chromium against the desktop program's
# own window (tests/web/run.sh), and read by Orca in chromium (tests/web/screen_reader.sh).
phase_web() {
  "$repo/tools/web.sh"
  local site=${EXTERIOR_ANGLES_WEB_BUILD_DIR:-$repo/build-web}/site status=0
  bash "$repo/tests/web/run.sh" "$site" "$build/app/exterior-angles"
  bash "$repo/tests/web/screen_reader.sh" "$site" || status=$?
  [[ $status -eq 77 ]] && return 0
  return "$status"
}

phase_sanitize() {
  (cd "$repo" && cmake --preset asan)
  cmake --build "$repo/build-asan" --parallel "$jobs"
  (cd "$repo" && ctest --preset asan --parallel "$jobs")
}

# Further phases slot in here as phase_<name> functions. Keep a ctest run last so that the log
# closes on its summary.
phases=(
  setup
  build
  tests
  package
  benchmarks
  web
  sanitize
)

for phase in "${phases[@]}"; do
  run_phase "$phase"
done
current_phase=
