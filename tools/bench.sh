#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/ in the repository) and prints one table: every row a
# ratio of two workloads measured side by side in the same run, with its target. The benchmarks'
# own report goes to build-bench/bench-output.txt.
#
#   tools/bench.sh            full run (a few minutes)
#   tools/bench.sh --smoke    build, run each benchmark for a token time, print the table; exits 0
#                             unless a benchmark crashed or failed (the targets are not checked)
#   further arguments go to the benchmark binary (e.g. --benchmark_filter=DragMove); with a
#   --benchmark_filter the drag on a real X server (tools/bench-x.sh, the table's last row) is left out
#
# After the table at a device pixel ratio of 1 come the drag moves and the move to the screen at a ratio
# of 2 (QT_SCALE_FACTOR=2), and the move to the screen at the scale that fits the window to a
# 3840 × 2160 screen; with a --benchmark_filter only the first table is printed.
#
# The drag on a real X server runs 3 rounds of 2,000 moves, or under --smoke one round of 100; its
# report goes to build-bench/bench-x-output.txt.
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
  exit "$status"
fi

# The same rows at a device pixel ratio of 2, each against the floor of the same size.
scaled_log=$build/bench-output-ratio-2.txt
if [[ " $* " != *" --benchmark_filter="* ]]; then
  echo
  echo "At a device pixel ratio of 2 (QT_SCALE_FACTOR=2):"
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$binary" "$@" '--benchmark_filter=^(DragMove/(5|8)|MoveToScreen)' \
    2>"$scaled_log" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "bench.sh: the benchmark binary failed at ratio 2 (exit status $status); its output:" >&2
    tail -n 40 "$scaled_log" >&2
    exit "$status"
  fi
  # The move to the screen with the window fitted to a 3840 × 2160 screen (the binary says the scale).
  fitted_log=$build/bench-output-fitted.txt
  echo
  QT_QPA_PLATFORM=offscreen "$binary" "$@" --fit-screen=3840x2160 '--benchmark_filter=^MoveToScreen' \
    2>"$fitted_log" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "bench.sh: the benchmark binary failed fitted to 3840 × 2160 (exit status $status); its output:" >&2
    tail -n 40 "$fitted_log" >&2
    exit "$status"
  fi
fi

smoke=false
for argument in "$@"; do
  case "$argument" in
    --smoke) smoke=true ;;
    --benchmark_filter=*) exit 0 ;;
  esac
done
x_arguments=()
$smoke && x_arguments=(--moves 100 --rounds 1)
x_log=$build/bench-x-output.txt
EXTERIOR_ANGLES_BENCH_DIR=$build "$repo/tools/bench-x.sh" "${x_arguments[@]}" 2>"$x_log" || status=$?
if [[ $status -eq 77 ]]; then
  echo "bench.sh: the drag on a real X server was not run: $(tail -n 1 "$x_log")" >&2
  status=0
elif [[ $status -ne 0 ]]; then
  echo "bench.sh: the drag on a real X server failed (exit status $status); its output:" >&2
  tail -n 40 "$x_log" >&2
fi
exit "$status"
