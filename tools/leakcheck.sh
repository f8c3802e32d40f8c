#!/usr/bin/env bash
# Leak check over a scripted session: the random-gesture driver on fixed seeds (presses, drags,
# every tool, polygon choices, prints with real PDF pages and failing printers) and the extreme
# geometry tests, run under valgrind memcheck in the optimised build (build-rel).
#
#   tools/leakcheck.sh [--events N]     Qt events for the driver's session (default 3000)
#
# Fails on any memory error and on any block definitely lost. Suppressions, each with its reason,
# are in tests/reliability/valgrind.supp. Without valgrind the same session runs under the
# sanitizer build's LeakSanitizer instead (suppressions: tests/reliability/lsan.supp).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
events=3000
while [[ $# -gt 0 ]]; do
  case $1 in
    --events) events=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "leakcheck.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

export QT_QPA_PLATFORM=offscreen
export EXTERIOR_ANGLES_MONKEY_EVENTS=$events
export EXTERIOR_ANGLES_MONKEY_SEEDS=1,20240611,987654321
export QTEST_FUNCTION_TIMEOUT=$((3600 * 1000))
targets=(tst_reliability_monkey tst_reliability_extreme_geometry)
session=("tst_reliability_monkey randomGestures" "tst_reliability_extreme_geometry")

if command -v valgrind > /dev/null; then
  build=$repo/build-rel
  [[ -f $build/CMakeCache.txt ]] || (cd "$repo" && cmake --preset release)
  cmake --build "$build" --target "${targets[@]}" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
  for run in "${session[@]}"; do
    read -r -a command <<< "$run"
    echo "==> leakcheck.sh: valgrind memcheck: ${command[*]}"
    # valgrind's status is the pipeline's (pipefail; the filter itself always succeeds): 99 for a
    # memory error or a definite leak, the test's own status otherwise.
    status=0
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
      --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=40 \
      --suppressions="$repo/tests/reliability/valgrind.supp" \
      "$build/tests/${command[0]}" "${command[@]:1}" 2>&1 |
      { grep -E '^(QINFO|Totals|FAIL)|==[0-9]+== +(definitely|indirectly|possibly) lost|ERROR SUMMARY|Invalid|uninitialised' || true; } ||
      status=$?
    if [[ $status -ne 0 ]]; then
      echo "leakcheck.sh: ${command[0]} failed under valgrind (exit status $status)" >&2
      exit 1
    fi
  done
else
  build=$repo/build-asan
  [[ -f $build/CMakeCache.txt ]] || (cd "$repo" && cmake --preset asan)
  cmake --build "$build" --target "${targets[@]}" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS=suppressions=$repo/tests/reliability/lsan.supp:print_suppressions=1
  for run in "${session[@]}"; do
    read -r -a command <<< "$run"
    echo "==> leakcheck.sh: LeakSanitizer: ${command[*]}"
    "$build/tests/${command[0]}" "${command[@]:1}"
  done
fi
echo "leakcheck.sh: no leak and no memory error"
