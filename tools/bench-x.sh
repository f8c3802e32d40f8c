#!/usr/bin/env bash
# The vertex drag on a real X server: the whole program's CPU time per pointer move (utime + stime of
# all its threads, from /proc/PID/stat) while a left-button drag arrives through XTest, against a
# bare window that repaints the same image in full at every move, on the same Xvfb with the same
# moves. Prints one row of the benchmark table (the format of tools/bench.sh); the rounds' figures go
# to standard error.
#
#   tools/bench-x.sh [--moves N] [--rate R] [--rounds K] [--scale S] [--kig] [--perf DIR]
#
#   --moves N    moves per drag (default 2000)
#   --rate R     moves per second (default 200)
#   --rounds K   drags of each, program and bare window alternating (default 3); the row gives the
#                median of the K ratios, each taken within one round
#   --scale S    device pixel ratio of both windows (QT_SCALE_FACTOR, a whole number; default 1), on
#                a screen S times as wide and as high; the moves stay two device pixels each
#   --kig        also drag a vertex of the same pentagon in Kig, a general geometry program (Debian's
#                kig, installed here with apt-get --no-install-recommends when missing), in each
#                round, and print a second row: the program's CPU per move over Kig's (ratio 1 only)
#   --perf DIR   also sample every thread of the program (and of Kig) with perf during each drag, into
#                DIR/NAME-round-N.data, and write beside each its report by thread and function
#                (NAME-round-N.txt); the sampling's own cost is in the CPU times, so a run with it
#                is for reading the profile, not the ratios
#
#   EXTERIOR_ANGLES_BENCH_DIR   build directory, configured in Release (default: build-bench/);
#                               the three programs are built there when missing or out of date
#
# The program runs with "angle" and "ANGLE" ticked, so the readouts are updated at every move. The
# drag takes vertex Ｂ of the default pentagon, (200, 350) in the drawing area, and rounds an
# 80 × 50 rectangle up and to the left of it, two pixels a move. The X server's own CPU time is not
# counted, only the client process's.
#
# Exits 0 after printing the row, 1 when a run fails or a check of it does not hold (readouts not
# shown, vertex not dragged, moves not arriving), 77 when Xvfb or the X tools are missing.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${EXTERIOR_ANGLES_BENCH_DIR:-$repo/build-bench}
moves=2000
rate=200
rounds=3
scale=1
kig=false
perf_dir=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --kig) kig=true; shift ;;
    --perf) perf_dir=${2:?}; shift 2 ;;
    --moves) moves=${2:?}; shift 2 ;;
    --rate) rate=${2:?}; shift 2 ;;
    --rounds) rounds=${2:?}; shift 2 ;;
    --scale) scale=${2:?}; shift 2 ;;
    *) echo "usage: $0 [--moves N] [--rate R] [--rounds K] [--scale S] [--kig] [--perf DIR]" >&2; exit 2 ;;
  esac
done
for value in "$moves" "$rate" "$rounds" "$scale"; do
  [[ $value =~ ^[1-9][0-9]*$ ]] || { echo "bench-x.sh: not a positive whole number: $value" >&2; exit 2; }
done

source "$repo/tests/system/lib.sh"
test_name=bench-x
fail_logs=(program bare kig xvfb)
fail_log_lines=20
xvfb_screen=$((1280 * scale))x$((1024 * scale))x24
require_tools "tools/setup.sh test installs it" Xvfb xdotool import compare >&2
if $kig; then
  ((scale == 1)) || { echo "bench-x.sh: Kig is compared at a ratio of 1 only" >&2; exit 2; }
  if ! command -v kig >/dev/null 2>&1; then
    echo "bench-x: installing Debian's kig for the comparison" >&2
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends kig >&2 ||
      { echo "bench-x: SKIPPED, kig could not be installed"; exit 77; }
  fi
  require_tools "tools/setup.sh test installs it" convert >&2
fi

if [[ -n $perf_dir ]]; then
  require_tools "Debian's linux-perf" perf >&2
  mkdir -p "$perf_dir"
  perf_dir=$(cd "$perf_dir" && pwd)
fi

cache=$build/CMakeCache.txt
if [[ ! -f $cache ]] || ! grep -qxF "CMAKE_BUILD_TYPE:STRING=Release" "$cache"; then
  generator=()
  [[ -f $cache ]] || generator=(-G Ninja)
  cmake -S "$repo" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DEXTERIOR_ANGLES_BUILD_BENCHMARKS=ON >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --parallel "$jobs" --target exterior-angles bench_bare_window bench_xtest_drag >/dev/null ||
  { echo "bench-x.sh: build failed (libxtst-dev and libbenchmark-dev are needed: tools/setup.sh test)" >&2; exit 1; }
program=$build/app/exterior-angles
bare=$build/bench/bench_bare_window
sender=$build/bench/bench_xtest_drag
require_executable "$program"
require_executable "$bare"
require_executable "$sender"

# Places in the program's window (inner area, origin at its top-left corner, in device pixels): the
# drawing area, the vertex dragged (Ｂ of the pentagon, in drawing-area pixels), the boxes "angle" and
# "ANGLE", and the column where the readouts appear.
readonly area_left=$((8 * scale)) area_top=$((48 * scale)) area_size=$((846 * scale))x$((630 * scale))
readonly vertex_x=$((200 * scale)) vertex_y=$((350 * scale))
readonly angle_box_x=$((908 * scale)) angle_box_y=$((548 * scale))
readonly total_box_x=$((984 * scale)) total_box_y=$((548 * scale))
readonly readout_column=$((160 * scale))x$((400 * scale))+$((860 * scale))+$((150 * scale))

begin_test
start_xvfb
if ((scale != 1)); then
  export QT_SCALE_FACTOR=$scale
fi

# capture WINDOW GEOMETRY FILE: the part GEOMETRY (WxH+X+Y, window coordinates) of WINDOW into FILE.
capture() {
  import -window "$1" -crop "$2" +repage "$3" 2>>"$tmp/import.log"
}

# differing_pixels A B: the number of pixels in which images A and B differ.
differing_pixels() {
  local count
  count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  echo "${count%% *}"
}

# wait_for_change WINDOW GEOMETRY BEFORE MINIMUM: waits at most 5 s for the part GEOMETRY of WINDOW
# to differ from image BEFORE in at least MINIMUM pixels; returns 1 when it does not.
wait_for_change() {
  local attempt count=0
  for ((attempt = 0; attempt < 25; attempt++)); do
    capture "$1" "$2" "$tmp/after.png"
    count=$(differing_pixels "$3" "$tmp/after.png")
    [[ $count =~ ^[0-9]+$ ]] && ((count >= $4)) && return 0
    sleep 0.2
  done
  return 1
}

# launch NAME BINARY [ARGUMENT...]: starts BINARY (output in $tmp/NAME.log, pid in app_pid, so that
# the cleanup stops it) and waits for its visible window (window, its origin on the screen in
# origin_x/origin_y).
launch() {
  "$2" "${@:3}" >"$tmp/$1.log" 2>&1 </dev/null &
  app_pid=$!
  window=
  local second
  for ((second = 0; second < 20; second++)); do
    window=$(timeout 1 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "$1 ended before its window appeared"
  done
  [[ -n $window ]] || fail "no window of $1 within 20 s"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  origin_x=$X
  origin_y=$Y
}

# send NAME X Y: the benchmark's drag from (X, Y) (root coordinates) on app_pid, its result line in
# result; under --perf sampled into $perf_dir/NAME-round-N.data, with its report beside it.
send() {
  local perf_pid=
  if [[ -n $perf_dir ]]; then
    perf record -q -F 2000 -p "$app_pid" -o "$perf_dir/$1-round-$round.data" >>"$tmp/perf.log" 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  result=$("$sender" "$app_pid" "$2" "$3" "$moves" "$rate" 2>>"$tmp/$1.log") || fail "the XTest drag on $1 failed"
  if [[ -n $perf_pid ]]; then
    kill -INT "$perf_pid"
    wait "$perf_pid" || true
    perf report -q -i "$perf_dir/$1-round-$round.data" --sort comm,dso,sym --percent-limit 0.3 --stdio \
      >"$perf_dir/$1-round-$round.txt" 2>>"$tmp/perf.log" || true
  fi
}

# drag NAME: the drag of the benchmark on the window of app_pid; sets cpu_us to its CPU time per move.
drag() {
  local result
  send "$1" $((origin_x + area_left + vertex_x)) $((origin_y + area_top + vertex_y))
  echo "bench-x: $1: $result" >&2
  read -r -a words <<<"$result"
  cpu_us=${words[7]}
  [[ ${words[3]} -gt 0 ]] || fail "$1 used no measurable CPU time during $moves moves"
}

# One drag of the program: readouts switched on, checked to be shown, and the figure checked to
# have followed the drag (the path does not close, so the vertex ends away from where it started).
run_program() {
  launch program "$program"
  sleep 0.5
  capture "$window" "$readout_column" "$tmp/readouts.png"
  xdotool mousemove --window "$window" "$angle_box_x" "$angle_box_y" click 1
  xdotool mousemove --window "$window" "$total_box_x" "$total_box_y" click 1
  wait_for_change "$window" "$readout_column" "$tmp/readouts.png" 500 ||
    fail "the readouts did not appear after ticking \"angle\" and \"ANGLE\""
  capture "$window" "$area_size+$area_left+$area_top" "$tmp/figure.png"
  drag program
  program_us=$cpu_us
  wait_for_change "$window" "$area_size+$area_left+$area_top" "$tmp/figure.png" 200 ||
    fail "the figure did not follow the drag (was vertex Ｂ taken?)"
  stop_process "$app_pid"
  app_pid=
}

# One drag of the bare window, which reports the moves and paints it saw when the button goes up.
run_bare() {
  launch bare "$bare"
  sleep 0.5
  drag bare
  bare_us=$cpu_us
  local i
  for ((i = 0; i < 50; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_process "$app_pid"
  app_pid=
  local seen
  read -r -a seen < <(grep -m1 '^moves ' "$tmp/bare.log" || true)
  [[ ${#seen[@]} -ge 4 ]] || fail "the bare window did not report the moves it saw"
  echo "bench-x: bare window saw ${seen[1]} of $moves moves and painted ${seen[3]} times" >&2
  ((seen[1] * 2 >= moves)) || fail "the bare window saw only ${seen[1]} of $moves moves"
}

# Kig's document: the program's default pentagon (its drawing-area pixels over 100, y upward), its
# sides drawn by one polygon, the vertex dragged (the program's Ｂ) alone in red so that its place on
# the screen can be found, the others green.
write_kig_document() {
  local id=0 parents= point
  {
    echo '<!DOCTYPE KigDocument>'
    echo '<KigDocument axes="0" grid="0" CompatibilityVersion="0.7.0" Version="0.9.1">'
    echo ' <CoordinateSystem>Euclidean</CoordinateSystem>'
    echo ' <Hierarchy>'
    for point in "4 -1" "2 -3.5" "2.75 -5" "5.5 -5" "6.5 -2.5"; do
      echo "  <Data type=\"double\" id=\"$((id + 1))\">${point% *}</Data>"
      echo "  <Data type=\"double\" id=\"$((id + 2))\">${point#* }</Data>"
      echo "  <Object type=\"FixedPoint\" id=\"$((id + 3))\"><Parent id=\"$((id + 1))\"/><Parent id=\"$((id + 2))\"/></Object>"
      parents+="<Parent id=\"$((id + 3))\"/>"
      id=$((id + 3))
    done
    echo "  <Object type=\"PolygonBNP\" id=\"$((id + 1))\">$parents</Object>"
    echo ' </Hierarchy>'
    echo ' <View>'
    echo "  <Draw width=\"-1\" point-style=\"Round\" namecalcer=\"none\" style=\"SolidLine\" shown=\"true\" color=\"#0000ff\" object=\"$((id + 1))\"/>"
    for point in 3 6 9 12 15; do
      local color='#00a000'
      ((point == 6)) && color='#ff0000'
      echo "  <Draw width=\"-1\" point-style=\"Round\" namecalcer=\"none\" style=\"SolidLine\" shown=\"true\" color=\"$color\" object=\"$point\"/>"
    done
    echo ' </View>'
    echo '</KigDocument>'
  } >"$1"
}

# red_point: the centre of the red vertex in Kig's window (window coordinates) in red_x, red_y;
# returns 1 when no red pixel is shown.
red_point() {
  local box
  capture "$window" "$((1024 * scale))x$((687 * scale))+0+0" "$tmp/kig.png"
  box=$(convert "$tmp/kig.png" -fill black +opaque '#ff0000' -format '%@' info: 2>>"$tmp/import.log") || return 1
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  ((BASH_REMATCH[1] > 0 && BASH_REMATCH[1] < 30 && BASH_REMATCH[2] > 0 && BASH_REMATCH[2] < 30)) || return 1
  red_x=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
  red_y=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
}

# One drag in Kig: its window made the program's size, the red vertex pressed and taken round the
# same path; checked to have ended where the path leaves the pointer.
run_kig() {
  mkdir -p "$tmp/kig-home/.config"
  # No tip of the day over the document.
  printf '[TipOfDay]\nRunOnStart=false\n' >"$tmp/kig-home/.config/kigrc"
  [[ -f $tmp/pentagon.kig ]] || write_kig_document "$tmp/pentagon.kig"
  launch kig env HOME="$tmp/kig-home" "$(command -v kig)" "$tmp/pentagon.kig"
  xdotool windowsize "$window" $((1024 * scale)) $((687 * scale))
  local attempt
  for ((attempt = 0; attempt < 25; attempt++)); do
    sleep 0.2
    red_point && break
  done
  red_point || fail "Kig does not show the red vertex"
  sleep 0.5
  red_point
  local start_x=$red_x start_y=$red_y
  local -a words
  send kig $((origin_x + start_x)) $((origin_y + start_y))
  echo "bench-x: kig: $result" >&2
  read -r -a words <<<"$result"
  kig_us=${words[7]}
  # The path leaves the pointer at the offset of its last move (bench_xtest_drag's PathOffset).
  local step=$(((moves - 1) % 130 + 1)) dx dy
  if ((step <= 40)); then dx=$((-2 * step)) dy=0
  elif ((step <= 65)); then dx=-80 dy=$((-2 * (step - 40)))
  elif ((step <= 105)); then dx=$((-80 + 2 * (step - 65))) dy=-50
  else dx=0 dy=$((-50 + 2 * (step - 105)))
  fi
  sleep 0.5
  red_point || fail "Kig's red vertex is gone after the drag"
  ((red_x - start_x - dx <= 3 && start_x + dx - red_x <= 3 && red_y - start_y - dy <= 3 && start_y + dy - red_y <= 3)) ||
    fail "Kig's vertex went from ($start_x, $start_y) to ($red_x, $red_y), not by ($dx, $dy): the drag did not take it"
  stop_process "$app_pid"
  app_pid=
}

ratios=()
program_all=()
bare_all=()
kig_all=()
kig_ratios=()
for ((round = 1; round <= rounds; round++)); do
  # Alternate which goes first, so that a drift of the machine's state does not favour either.
  if ((round % 2 == 1)); then
    run_program
    run_bare
    ! $kig || run_kig
  else
    ! $kig || run_kig
    run_bare
    run_program
  fi
  ratio=$(awk -v a="$program_us" -v b="$bare_us" 'BEGIN { printf "%.3f", a / b }')
  echo "bench-x: round $round: program $program_us µs, bare window $bare_us µs per move, ratio $ratio" >&2
  ratios+=("$ratio")
  program_all+=("$program_us")
  bare_all+=("$bare_us")
  if $kig; then
    ratio=$(awk -v a="$program_us" -v b="$kig_us" 'BEGIN { printf "%.3f", a / b }')
    echo "bench-x: round $round: Kig $kig_us µs per move, program ÷ Kig $ratio" >&2
    kig_ratios+=("$ratio")
    kig_all+=("$kig_us")
  fi
done

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# range VALUE...: the smallest and the largest, as "low–high".
range() {
  printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "–" hi }'
}
ratio=$(median "${ratios[@]}")
echo "bench-x: $rounds rounds of $moves moves at $rate per second: median ratio $ratio, range $(range "${ratios[@]}")" >&2
met=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.2) ? "yes" : "NO" }')
label=
((scale == 1)) || label=", QT_SCALE_FACTOR=$scale"
printf '| 6 | drag on a real X server, CPU per move, readouts shown%s | %.1f µs | %.1f µs, bare widget, full repaint | %.3f | ≤ 1.2 | %s |\n' \
  "$label" "$(median "${program_all[@]}")" "$(median "${bare_all[@]}")" "$ratio" "$met"
if $kig; then
  ratio=$(median "${kig_ratios[@]}")
  echo "bench-x: program ÷ Kig: median $ratio, range $(range "${kig_ratios[@]}")" >&2
  met=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.4) ? "yes" : "NO" }')
  printf '| 6 | drag on a real X server, CPU per move, readouts shown%s | %.1f µs | %.1f µs, Kig, a vertex of the same pentagon | %.3f | ≤ 0.4 | %s |\n' \
    "$label" "$(median "${program_all[@]}")" "$(median "${kig_all[@]}")" "$ratio" "$met"
fi
