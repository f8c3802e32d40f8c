#!/usr/bin/env bash
# Every benchmark row at device pixel ratios 1 and 2, several rounds in one run, for a machine whose
# load moves the figures: the benchmark binary runs K times at each ratio, the two ratios taking
# turns to go first; then the drags on a real X server (tools/bench-x.sh, K rounds at each ratio,
# with Kig beside the program at ratio 1). Prints one table, each row's ratio as the median of its
# rounds with their range, at both ratios, with the target and whether the median meets it, and the
# load average before, during and after.
#
#   tools/bench-spread.sh [--rounds K] [--no-x]
#
#   --rounds K   rounds at each ratio (default 3)
#   --no-x       leave out the drags on a real X server
#
#   EXTERIOR_ANGLES_BENCH_DIR   build directory (default: build-bench/ in the repository)
#
# The raw tables go to build-bench/spread/ (ratio-R-round-N.txt, x-ratio-R.txt and their reports).
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${EXTERIOR_ANGLES_BENCH_DIR:-$repo/build-bench}
rounds=3
with_x=true
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds) rounds=${2:?}; shift 2 ;;
    --no-x) with_x=false; shift ;;
    *) echo "usage: $0 [--rounds K] [--no-x]" >&2; exit 2 ;;
  esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "bench-spread.sh: not a positive whole number: $rounds" >&2; exit 2; }

configure "$build" Release EXTERIOR_ANGLES_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target exterior_angles_bench >/dev/null
binary=$build/bench/exterior_angles_bench
out=$build/spread
rm -rf "$out"
mkdir -p "$out"

loads=()
note_load() { loads+=("$1 $(cut -d' ' -f1-3 /proc/loadavg)"); }

# run_table RATIO ROUND: the binary's table at that ratio into $out/ratio-RATIO-round-ROUND.txt.
run_table() {
  local scale_env=()
  [[ $1 == 1 ]] || scale_env=(QT_SCALE_FACTOR="$1")
  env QT_QPA_PLATFORM=offscreen "${scale_env[@]}" "$binary" >"$out/ratio-$1-round-$2.txt" \
    2>"$out/ratio-$1-round-$2.log" ||
    { echo "bench-spread.sh: the benchmark binary failed at ratio $1, round $2:" >&2; tail -n 20 "$out/ratio-$1-round-$2.log" >&2; exit 1; }
}

note_load "before"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2 == 1)); then
    run_table 1 "$round"
    run_table 2 "$round"
  else
    run_table 2 "$round"
    run_table 1 "$round"
  fi
  note_load "after round $round"
done
if $with_x; then
  EXTERIOR_ANGLES_BENCH_DIR=$build "$repo/tools/bench-x.sh" --rounds "$rounds" --kig >"$out/x-ratio-1.txt" 2>"$out/x-ratio-1.log" ||
    { echo "bench-spread.sh: the drag on a real X server failed at ratio 1:" >&2; tail -n 20 "$out/x-ratio-1.log" >&2; exit 1; }
  note_load "after the real X server at ratio 1"
  EXTERIOR_ANGLES_BENCH_DIR=$build "$repo/tools/bench-x.sh" --rounds "$rounds" --scale 2 >"$out/x-ratio-2.txt" \
    2>"$out/x-ratio-2.log" ||
    { echo "bench-spread.sh: the drag on a real X server failed at ratio 2:" >&2; tail -n 20 "$out/x-ratio-2.log" >&2; exit 1; }
  note_load "after the real X server at ratio 2"
fi

# The rows of every table: ratio TAB row TAB measurement TAB ratio TAB target. A row's figure is the
# first number of its ratio column ("0.842", "+0 KiB", "0.062 of the bound").
{
  for file in "$out"/ratio-*-round-*.txt; do
    ratio=${file##*/ratio-}
    ratio=${ratio%%-*}
    awk -F' *\\| *' -v ratio="$ratio" '$2 ~ /^[0-9]+$/ { print ratio "\t" $2 "\t" $3 "\t" $6 "\t" $7 }' "$file"
  done
  if $with_x; then
    # One line per round of the drags, from their reports (the row that bench-x.sh prints is the
    # rounds' median).
    for ratio in 1 2; do
      awk -v ratio="$ratio" '
        /^bench-x: round [0-9]+: program / { print ratio "\t6\tdrag on a real X server, CPU per move, readouts shown\t" $NF "\t≤ 1.2" }
        /^bench-x: round [0-9]+: Kig / { print ratio "\t6\tdrag on a real X server, CPU per move, readouts shown, ÷ Kig\t" $NF "\t≤ 0.4" }' \
        "$out/x-ratio-$ratio.log"
    done
  fi
} >"$out/rows.tsv"

echo "Rounds: $rounds at each ratio (offscreen); real X server: $rounds rounds at each ratio."
echo "Load average (1, 5, 15 min):"
printf -- '- %s\n' "${loads[@]}"
echo
echo "| Row | Measurement | Ratio 1: median (range) | Met | Ratio 2: median (range) | Met | Target |"
echo "|---|---|---|---|---|---|---|"
awk -F'\t' '
  function number(text) { match(text, /[-+]?[0-9]+(\.[0-9]+)?/); return substr(text, RSTART, RLENGTH) + 0 }
  {
    key = $2 "\t" $3
    if (!(key in seen)) { seen[key] = 1; order[++n] = key; target[key] = $5 }
    values[key, $1, ++count[key, $1]] = number($4)
  }
  function summary(key, ratio,    k, i, j, t, v, median) {
    k = count[key, ratio]
    if (k == 0) return "—\t—"
    for (i = 1; i <= k; i++) v[i] = values[key, ratio, i]
    for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    median = (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
    return sprintf("%.3f (%.3f–%.3f)\t%s", median, v[1], v[k], median <= number(target[key]) ? "yes" : "NO")
  }
  END {
    for (i = 1; i <= n; i++) {
      split(order[i], parts, "\t")
      split(summary(order[i], 1), one, "\t")
      split(summary(order[i], 2), two, "\t")
      printf "| %s | %s | %s | %s | %s | %s | %s |\n", parts[1], parts[2], one[1], one[2], two[1], two[2], target[order[i]]
    }
  }' "$out/rows.tsv"
