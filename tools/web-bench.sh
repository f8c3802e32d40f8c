#!/usr/bin/env bash
# The web page's benchmarks in one run: tools/web.sh --bench builds the page and, beside it, a bare
# Qt window built the same way (web/bench/BareWidget.cpp); both are served on loopback with
# compression and measured alternately in Debian's chromium (tests/web/bench.mjs), then the desktop
# program's own drag on a real X server (tools/bench-x.sh) in the same run. Prints the rows of
# bench/RESULTS.md's web table; the raw figures go to build-web/bench-output.json.
#
#   tools/web-bench.sh [ROUNDS]     rounds of each page (default 5; the rows give medians)
#   tools/web-bench.sh --throttled [ROUNDS]
#                                   only the drags at CPU throttling 1, 4 and 6 (and no desktop row)
#   tools/web-bench.sh --trace      one DevTools trace of the drag at throttling 1, 4 and 6 each, of
#                                   the program and of the floor painting in display frames, and
#                                   where a frame's main-thread time went (the traces are kept in
#                                   build-web/trace-*.json, for DevTools)
#
# Before those, in any order:
#   --base FOLDER   the throttled drags also on the program's page in FOLDER (a site/ built from
#                   another commit), in the same rounds: a change's before and after side by side
#   --canvas        the throttled drags also on a plain 2D-canvas page drawing the drag by hand
#                   (web/bench/canvas.html): what the browser and the harness allow any page
#   --headful       chromium with a window, on an Xvfb of its own, instead of headless
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
web_build=${EXTERIOR_ANGLES_WEB_BUILD_DIR:-$repo/build-web}
only=''
base=''
pages=program,bare,frames
headful=''
while (($#)); do
  case $1 in
    --base) base=$(realpath "$2") && shift 2 ;;
    --canvas) pages+=,canvas && shift ;;
    --headful) headful=1 && shift ;;
    *) break ;;
  esac
done
case ${1:-} in
  --throttled) only=throttled && shift ;;
  --trace) only=trace && shift ;;
esac
rounds=${1:-5}
if [[ -n $base ]]; then
  [[ -f $base/index.html ]] || { echo "web-bench.sh: no site in $base" >&2; exit 2; }
  pages=program,base,${pages#program,}
fi

"$repo/tools/web.sh" --bench >/dev/null

tmp=$(mktemp -d "${TMPDIR:-/tmp}/web-bench.XXXXXX")
servers=()
stop_servers() {
  local pid
  for pid in "${servers[@]}" ${xvfb_pid:+"$xvfb_pid"}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap stop_servers EXIT

# serve NAME FOLDER: a server of its own for FOLDER; its address in the variable NAME.
serve() {
  local name=$1 folder=$2 address='' i
  /usr/bin/python3 "$repo/web/serve.py" "$folder" 0 >"$tmp/$name.log" 2>&1 </dev/null &
  servers+=($!)
  for ((i = 0; i < 50; i++)); do
    address=$(sed -nE 's/^serving .* on (http:[^ ]*)$/\1/p' "$tmp/$name.log")
    [[ -n $address ]] && break
    sleep 0.1
  done
  [[ -n $address ]] || { echo "web-bench.sh: no server for $folder" >&2; exit 1; }
  printf -v "$name" '%s' "$address"
}
site_url=''
bare_url=''
# The site's server counts what it sends: the bytes of a first visit.
export SERVE_BYTES_LOG=$tmp/site-bytes.log
serve site_url "$web_build/site"
unset SERVE_BYTES_LOG
serve bare_url "$web_build/bare-site"
base_url=''
[[ -n $base ]] && serve base_url "$base"

# A window of its own for a headful chromium: Xvfb picks a free display and writes its number once
# it takes clients.
xvfb_pid=''
if [[ -n $headful ]]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    [[ -s $tmp/display ]] && break
    sleep 0.1
  done
  [[ -s $tmp/display ]] || { echo "web-bench.sh: Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
  export DISPLAY=:$(tr -dc '0-9' <"$tmp/display")
fi

modules=$web_build/browser-tests
if ! cmp -s "$repo/tests/web/package-lock.json" "$modules/package-lock.json" || [[ ! -d $modules/node_modules ]]; then
  mkdir -p "$modules"
  cp "$repo/tests/web/package.json" "$repo/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
HEADFUL=$headful THROTTLED_PAGES=$pages BASE_URL=$base_url ONLY=$only SYMBOLS=$web_build/program/app/exterior-angles.js.symbols TRACE_DIR=$web_build NODE_PATH=$modules/node_modules SITE_URL=$site_url BARE_URL=$bare_url ROUNDS=$rounds BYTES_LOG=$tmp/site-bytes.log \
  node "$repo/tests/web/bench.mjs" >"$web_build/bench-output.json"

# The desktop program's drag move on a real X server, the same run: its CPU per move.
native=0
if [[ -z $only ]]; then
  "$repo/tools/bench-x.sh" --rounds 1 >"$tmp/x-row.txt" 2>"$tmp/x-rounds.txt"
  native=$(sed -nE 's/.*program ([0-9.]+) µs.*/\1/p' "$tmp/x-rounds.txt" | head -n 1)
fi

/usr/bin/python3 - "$web_build/bench-output.json" "${native:-0}" "$web_build/site" "${headful:-0}" <<'EOF'
import json
import os
import re
import sys

result = json.load(open(sys.argv[1]))
native = float(sys.argv[2])
site = sys.argv[3]
headful = sys.argv[4] == "1"


# Each file of the site once, as a browser that takes brotli gets it: what a first visit must move
# at the least. The site's files are those the service worker stores, and the worker itself.
def compressed_bytes():
    listed = re.search(r"const FILES = \[(.*?)\];", open(os.path.join(site, "sw.js"), encoding="utf-8").read(), re.S)
    names = {"sw.js"} | {re.sub(r"^\./", "", name) or "index.html" for name in re.findall(r'"([^"]*)"', listed.group(1))}
    total = 0
    for name in names:
        path = os.path.join(site, name)
        total += os.path.getsize(path + ".br") if os.path.isfile(path + ".br") else os.path.getsize(path)
    return total


rows = []
if "bytes" in result and result["bytes"] is not None:
    mb = result["bytes"] / 1e6
    rows.append(("compressed bytes fetched before the first paint", f"{mb:.2f} MB", "6 MB, a 6 Mbit/s line in 8 s",
                 mb / 6, "≤ 1.0"))
    fp = result["firstPaint"]
    rows.append(("first paint after the page opens, loopback", f"{fp['program']:.0f} ms",
                 f"{fp['bare']:.0f} ms, bare Qt wasm window page", fp["program"] / fp["bare"], "≤ 1.5"))
    # On Qt 6.8 a move draws only what it changes, and the browser is handed a 2D canvas, not a
    # WebGL compositor's frame: the floor is the bare widget repainting a square. The full repaint,
    # the floor while Qt 6.4 redrew the whole canvas at every frame, stays beside it without a target.
    for ratio in ("1", "2"):
        move = result["move"][ratio]
        if move.get("square"):
            rows.append((f"drag move in the page, main-thread CPU, ratio {ratio}", f"{move['program']:.0f} µs",
                         f"{move['square']:.0f} µs, bare wasm widget, 100 × 100 square", move["program"] / move["square"],
                         "≤ 1.5"))
        rows.append((f"drag move in the page, main-thread CPU, ratio {ratio}, against a full repaint",
                     f"{move['program']:.0f} µs", f"{move['bare']:.0f} µs, bare wasm widget, full repaint",
                     move["program"] / move["bare"], "—" if move.get("square") else "≤ 1.2"))
    if native > 0:
        move = result["move"]["1"]
        rows.append(("drag move in the page, ratio 1, against the desktop program", f"{move['program']:.0f} µs",
                     f"{native:.0f} µs, desktop program on Xvfb (bench-x.sh)", move["program"] / native, "—"))
    visit = result.get("firstVisit")
    if visit:
        site_bytes = compressed_bytes()
        rows.append(("bytes on the wire for a first visit, service worker included ÷ the site's compressed bytes",
                     f"{visit['bytes'] / 1e6:.2f} MB in {visit['requests']} answers ({visit['full']} whole files)",
                     f"{site_bytes / 1e6:.2f} MB, every file once, brotli", visit["bytes"] / site_bytes, "≤ 1.05"))
    for throttle in ("1", "4"):
        paint = result["schoolLine"][throttle]
        rows.append((f"first paint on a school line (10 Mbit/s, 40 ms), CPU throttling {throttle}×", f"{paint:.0f} ms",
                     "—", 0.0, "—"))

if rows:
    print("| Measurement | Subject | Floor (same run) | Ratio | Target | Met |")
    print("|---|---|---|---|---|---|")
    for what, subject, floor, ratio, target in rows:
        met = "—" if target == "—" else ("yes" if ratio <= float(target.split()[-1]) else "NO")
        shown = "—" if floor == "—" else f"{ratio:.3f}"
        print(f"| {what} | {subject} | {floor} | {shown} | {target} | {met} |")
    print(f"\n{result['rounds']} rounds of each page, {result['moves']} moves a drag; medians.")


# The throttled drags: each figure's median with its lowest and highest over the rounds.
def spread(figure, digits=0):
    if figure.get("median") is None or figure.get("low") is None:
        return "—"  # no frame in the drag
    return f"{figure['median']:.{digits}f} ({figure['low']:.{digits}f}–{figure['high']:.{digits}f})"


throttled = result.get("throttled", {})
if any(throttled[t]["program"] for t in throttled):
    goals = {"1": (None, None), "4": (55, 20), "6": (40, 33)}
    # The floor the ratios are taken against: the bare square painted in the display's frames, as
    # the program paints in the page, where this run has it; else the square on Qt's own scheduling.
    floor_page = "frames" if throttled["1"].get("frames") else "bare"
    print("\n| CPU | page | frames | fps | input → frame median | p90 | max | the slow tenth: to the handler + "
          "to the frame | frames with no new event | main thread per frame | upload per frame | "
          "main thread per move | ratio to the floor per move | per frame | met |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for t in ("1", "4", "6"):
        for which in throttled[t]:
            f = throttled[t][which]
            if not f:
                continue
            floor = throttled[t][floor_page]
            ratio = f["mainPerMove"]["median"] / floor["mainPerMove"]["median"]
            per_frame = f["mainPerFrame"]["median"] / floor["mainPerFrame"]["median"]
            fps_goal, p90_goal = goals[t]
            met = "—"
            if which in ("program", "base"):
                checks = [ratio <= 1.5]
                if fps_goal:
                    checks += [f["fps"]["median"] >= fps_goal, f["p90"]["median"] <= p90_goal]
                met = "yes" if all(checks) else "NO"
            name = {"program": "program, vertex Ａ", "base": "program before the change (--base)",
                    "bare": "bare, 100 × 100 square, Qt's scheduling",
                    "frames": "bare, 100 × 100 square, in display frames",
                    "canvas": "plain 2D canvas, vertex Ａ, no Qt"}[which]
            slow = (f"{f['slowQueue']['median']:.0f} + {f['slowToFrame']['median']:.0f} ms"
                    if "slowQueue" in f else "—")
            idle = spread(f["idleFrames"]) if "idleFrames" in f else "—"
            shown = "—" if which == floor_page else f"{ratio:.2f}"
            shown_frame = "—" if which == floor_page else f"{per_frame:.2f}"
            print(f"| {t}× | {name} | {spread(f['frames'])} | {spread(f['fps'])} | {spread(f['median'])} ms | "
                  f"{spread(f['p90'])} ms | {spread(f['max'])} ms | {slow} | {idle} | "
                  f"{spread(f['mainPerFrame'], 1)} ms | "
                  f"{spread(f['upload'], 2)} ms | {spread(f['mainPerMove'])} µs | {shown} | {shown_frame} | {met} |")
    if headful:
        print("\nchromium with a window, on Xvfb.")
    runs = len(throttled["1"]["program"] and result["raw"]["throttled"]["1"]["program"])
    print(f"\n{runs} rounds of each page at each throttling, {result['dragMoves']} moves 16.7 ms apart; "
          "medians (lowest–highest). The ratios are to the "
          + ("square painted in display frames." if floor_page == "frames" else "square on Qt's scheduling."))

trace = result.get("trace")
if trace:
    names = list(next(iter(trace.values()))["perFrame"])
    heads = [f"floor, CPU {t[6:]}×" if t.startswith("floor-") else f"program, CPU {t}×" for t in trace]
    print("\n| main thread per frame, traced drag | " + " | ".join(heads) + " |")
    print("|---|" + "---|" * len(trace))
    for name in names:
        print(f"| {name} | " + " | ".join(f"{trace[t]['perFrame'][name]:.2f} ms" for t in trace) + " |")
    print("| frames in the drag (TaskDuration per frame) | " +
          " | ".join(f"{trace[t]['frames']} ({trace[t]['mainPerFrame']:.1f} ms)" for t in trace) + " |")
    if all("p90" in trace[t] for t in trace):
        print("| p90 input → frame; the slow tenth: to the handler + to the frame | " +
              " | ".join(f"{trace[t]['p90']:.0f}; {trace[t]['slowQueue']:.0f} + {trace[t]['slowToFrame']:.0f} ms"
                         for t in trace) + " |")
        print("| frames with no new event | " + " | ".join(f"{trace[t]['idleFrames']}" for t in trace) + " |")
EOF
