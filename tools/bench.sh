#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/ in the repository) and prints one table: every row a
# ratio of two workloads measured side by side in the same run, with its target. The benchmarks'
# own report goes to build-bench/bench-output.txt.
#
#   tools/bench.sh            full run (a few minutes)
#   tools/bench.sh --smoke    build, run each benchmark for a token time, print the table; exits 0
#                             unless a benchmark crashed or failed (the targets are not checked)
#   further arguments go to the benchmark binary (e.g. --benchmark_filter=DragMove)
#
#   EXTERIOR_ANGLES_BENCH_DIR   build directory (default: build-bench/ in the repository)
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${EXTERIOR_ANGLES_BENCH_DIR:-$repo/build-bench}
jobs=$(nproc 2>/dev/null || echo 2)

configure "$build" Release EXTERIOR_ANGLES_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$jobs" --target exterior_angles_bench >/dev/null

binary=$build/bench/exterior_angles_bench
if [[ ! -x $binary ]]; then
  echo "bench.sh: no benchmark binary (is Google Benchmark installed? libbenchmark-dev)" >&2
  exit 1
fi

log=$build/bench-output.txt
status=0
QT_QPA_PLATFORM=offscreen "$binary" "$@" 2>"$log" || status=$?
if [[ $status -ne 0 ]]; then
  echo "bench.sh: the benchmark binary failed (exit status $status); its output:" >&2
  tail -n 40 "$log" >&2
fi
exit "$status"
