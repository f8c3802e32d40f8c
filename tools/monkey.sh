#!/usr/bin/env bash
# Runs the random-gesture driver against the real window for as long as asked.
#
#   tools/monkey.sh [--events N] [--seeds S1,S2,...] [--asan] [--shrink-seconds N]
#
#   --events N           Qt events in all, shared out over the seeds (default 1000000)
#   --seeds LIST         comma-separated seeds, decimal or 0x-hex (default: the suite's four)
#   --asan               use the sanitizer build (build-asan, preset "asan") instead of build-rel
#   --shrink-seconds N   time allowed to shrink a failing run (default 300)
#
# A failure prints the seed, the failing rule and the shrunk event list, and the script exits
# non-zero. The suite itself (ctest) runs the same driver over 20,000 events.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
events=1000000
seeds=
preset=release
shrink=300
while [[ $# -gt 0 ]]; do
  case $1 in
    --events) events=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --asan) preset=asan; shift ;;
    --shrink-seconds) shrink=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "monkey.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ $events =~ ^[0-9]+$ && $events -gt 0 ]] || { echo "monkey.sh: --events needs a positive number" >&2; exit 2; }

build=$repo/build-rel
[[ $preset == asan ]] && build=$repo/build-asan
if [[ ! -f $build/CMakeCache.txt ]]; then
  (cd "$repo" && cmake --preset "$preset")
fi
cmake --build "$build" --target tst_reliability_monkey --parallel "$(nproc 2>/dev/null || echo 2)"

export QT_QPA_PLATFORM=offscreen
export EXTERIOR_ANGLES_MONKEY_EVENTS=$events
export EXTERIOR_ANGLES_MONKEY_SHRINK_SECONDS=$shrink
[[ -n $seeds ]] && export EXTERIOR_ANGLES_MONKEY_SEEDS=$seeds
# Qt Test's watchdog would stop a long run after five minutes.
export QTEST_FUNCTION_TIMEOUT=$((24 * 3600 * 1000))
if [[ $preset == asan ]]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$repo/tests/reliability/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
exec "$build/tests/tst_reliability_monkey" randomGestures
