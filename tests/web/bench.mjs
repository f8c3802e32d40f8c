// The page's benchmarks, each a ratio of two pages measured alternately in one run of one browser
// (Debian's chromium, headless, software WebGL): the program's page (SITE_URL) and a bare Qt window
// built the same way (BARE_URL). Prints one JSON object. Run by tools/web-bench.sh.
//
//   bytes      compressed bytes fetched before the first paint (the first draw into a canvas)
//   firstPaint milliseconds from the navigation to that draw, program and bare
//   move       the page's main-thread CPU per pointer move with the left button held (DevTools'
//              TaskDuration), the program dragging a vertex, the bare widget repainting its whole
//              image (bare) and repainting only a 100 x 100 square (square: BARE_URL?square, the
//              floor on Qt 6.8, where a move draws only what it changes), at ratios 1 and 2
//   firstVisit bytes the server sent for a whole first visit of the program's page, the service
//              worker's install included (the server's own count, SERVE_BYTES_LOG, read from
//              BYTES_LOG), up to the worker's taking over
//   schoolLine first paint of the program's page on an emulated school line (10 Mbit/s down,
//              40 ms), at CPU throttling 1 and 4
//   throttled  a drag at DevTools CPU throttling 1, 4 and 6: vertex Ａ pressed, then DRAG_MOVES
//              mouse moves sent every 16.7 ms without waiting for the page; from each event's own
//              timestamp (its coalesced events' too) to the end of the next frame's putImageData
//              (Qt 6.8's backing store uploads the canvas so, in an animation frame), the frames
//              and the main thread's time, beside the bare page repainting a 100 x 100 square
//              (BARE_URL?square) per move and beside the same page painting its square in the
//              display's frames as the program does (BARE_URL?square&frames); THROTTLED_PAGES adds, in the same rounds, "canvas" (a
//              drag drawn by hand on a plain 2D canvas, BARE_URL/canvas.html: what the browser and
//              this harness allow any page) and "base" (the program's page built from another
//              commit, BASE_URL: before and after a change in one run)
//
// HEADFUL=1 runs chromium with a window (on the X display in DISPLAY) instead of headless.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const puppeteer = require("puppeteer-core");

const rounds = Number(process.env.ROUNDS || 5);
const moves = Number(process.env.MOVES || 200);
const sites = { program: process.env.SITE_URL, bare: process.env.BARE_URL, base: process.env.BASE_URL,
                square: `${process.env.BARE_URL}?square` };
const throttledPages = (process.env.THROTTLED_PAGES || "program,bare,frames").split(",");
const dragAddress = { program: () => sites.program, base: () => sites.base, bare: () => sites.square,
                      frames: () => `${sites.bare}?square&frames`,
                      canvas: () => new URL("canvas.html", sites.bare).href };

// Records, in the page's own clock, when a canvas is first drawn into: through WebGL (Qt 6.4) or
// the 2D context (Qt 6.8).
function firstDrawHook() {
  const drawing = [[window.WebGLRenderingContext, ["drawArrays", "drawElements"]],
                   [window.WebGL2RenderingContext, ["drawArrays", "drawElements"]],
                   [window.CanvasRenderingContext2D, ["putImageData", "drawImage"]]];
  for (const [type, names] of drawing) {
    if (!type) continue;
    for (const name of names) {
      const original = type.prototype[name];
      type.prototype[name] = function (...args) {
        if (window.__firstDraw === undefined) window.__firstDraw = performance.now();
        return original.apply(this, args);
      };
    }
  }
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bench-chromium-"));
const args = [...(process.env.HEADFUL ? [] : ["--headless"]), "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              `--user-data-dir=${profile}`, "about:blank", "--accept-lang=ja"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", ignoreDefaultArgs: true, pipe: true,
                                         args, protocolTimeout: 120000 });

async function open(which, ratio) {
  const context = await browser.createBrowserContext(); // empty cache, no service worker
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 687, deviceScaleFactor: ratio });
  await page.evaluateOnNewDocument(firstDrawHook);
  await page.goto(sites[which], { waitUntil: "load" });
  await page.waitForFunction(() => window.__firstDraw !== undefined && exteriorAngles.state.running,
                             { timeout: 60000, polling: 10 });
  return { page, context };
}

async function firstPaint(which) {
  const { page, context } = await open(which, 1);
  const result = await page.evaluate(() => {
    const first = window.__firstDraw;
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    const bytes = entries.filter((e) => e.responseEnd <= first).reduce((sum, e) => sum + e.transferSize, 0);
    return { first, bytes };
  });
  await context.close();
  return result;
}

// A first visit in a fresh profile, to the moment the service worker is active with its store
// filled: what the server sent for it.
async function firstVisit() {
  const log = process.env.BYTES_LOG;
  fs.writeFileSync(log, "");
  const { page, context } = await open("program", 1);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && registration.active.state === "activated");
  }, { timeout: 120000, polling: 100 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  await context.close();
  const lines = fs.readFileSync(log, "utf8").split("\n").filter((line) => line);
  const bytes = lines.reduce((sum, line) => sum + Number(line.split(" ")[1]), 0);
  return { bytes, requests: lines.length, full: lines.filter((line) => line.startsWith("200 ")).length };
}

// The first paint with the line and the processor of a school's machine.
async function schoolLinePaint(throttle) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 687, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(firstDrawHook);
  const session = await page.createCDPSession();
  await session.send("Network.enable");
  await session.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
                                                          downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
  await session.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  await page.goto(sites.program, { waitUntil: "load", timeout: 120000 });
  await page.waitForFunction(() => window.__firstDraw !== undefined && exteriorAngles.state.running,
                             { timeout: 120000, polling: 50 });
  const first = await page.evaluate(() => window.__firstDraw);
  await context.close();
  return first;
}

// Wraps the 2D context's upload and the pointer's events: each frame's end (the upload's return) and
// each pointer event's timestamps with the time it reached the page, in the page's own clock. A
// canvas drawn onto a canvas of the page (the plain page's frame) ends a frame too.
function dragHook() {
  window.__frames = [];
  window.__events = [];
  const original = CanvasRenderingContext2D.prototype.putImageData;
  // Named, so that a profile shows the upload as this function's own time.
  CanvasRenderingContext2D.prototype.putImageData = function uploadCanvas(...args) {
    const start = performance.now();
    const result = original.apply(this, args);
    window.__frames.push([start, performance.now()]);
    return result;
  };
  const drawImage = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function drawCanvas(source, ...args) {
    const start = performance.now();
    const result = drawImage.call(this, source, ...args);
    if (source instanceof HTMLCanvasElement && this.canvas.isConnected) window.__frames.push([start, performance.now()]);
    return result;
  };
  window.addEventListener("pointermove", (event) => {
    const coalesced = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    const stamps = coalesced.length ? coalesced.map((e) => e.timeStamp) : [event.timeStamp];
    window.__events.push([performance.now(), stamps]);
  }, { capture: true });
}

const traceCategories = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute",
                         "disabled-by-default-v8.cpu_profiler"];

// Where the main thread's time went in a traced drag, per frame: the CPU profile's samples, each
// put in the first class its stack (leaf first) falls in. The wasm's functions are named from the
// link's symbol map (SYMBOLS, exterior-angles.js.symbols), demangled by c++filt.
const classes = [
  ["upload (putImageData)", (names) => names[0] === "uploadCanvas"],
  ["the drawing area putting its changes in the screen's byte order (render::copyRowToRgbx)",
   (names) => names.some((n) => /^render::copy(Row)?ToRgbx/.test(n))],
  ["the program's drawing into its image",
   (names) => names.some((n) => /^(render::|ui::Form1::(Paint|Draw|Redraw))/.test(n))],
  ["Qt copying the drawing area's image into the backing store (drawImage)",
   (names) => names.some((n) => n.startsWith("QPainter::drawImage")) &&
              names.some((n) => n.startsWith("ui::DrawingArea::paintEvent"))],
  ["Qt's other painting (repaint manager, backing store, compositor, controls)",
   (names) => names.some((n) => /QWidgetRepaintManager|QWasmBackingStore|QWasmCompositor|QWidgetPrivate::drawWidget/.test(n))],
  ["garbage collector", (names) => names[0] === "(garbage collector)"],
  ["the browser itself (style, layout, Blink's paint, input)", (names) => names[0] === "(program)"],
  ["idle", (names) => names[0] === "(idle)"],
  ["other wasm (events, accessibility, timers)",
   (names) => names.some((n) => !n.startsWith("js:") && !n.startsWith("("))],
  ["other JavaScript (Qt's glue, the page)", () => true],
];

function readSymbols() {
  const names = new Map();
  if (!process.env.SYMBOLS || !fs.existsSync(process.env.SYMBOLS)) return names;
  const lines = fs.readFileSync(process.env.SYMBOLS, "utf8").split("\n").filter((line) => line.includes(":"));
  const mangled = lines.map((line) => line.slice(line.indexOf(":") + 1));
  const demangled = execFileSync("c++filt", { input: mangled.join("\n"), maxBuffer: 1 << 28 }).toString().split("\n");
  lines.forEach((line, i) => names.set(Number(line.slice(0, line.indexOf(":"))), demangled[i]));
  return names;
}

function traceBreakdown(file, frames, symbols) {
  const events = JSON.parse(fs.readFileSync(file, "utf8")).traceEvents;
  const nodes = new Map();
  const samples = [];
  for (const event of events) {
    if (event.name !== "ProfileChunk") continue;
    const data = event.args.data;
    for (const node of data.cpuProfile?.nodes || []) nodes.set(node.id, node);
    const ids = data.cpuProfile?.samples || [];
    ids.forEach((id, i) => samples.push([id, (data.timeDeltas || [])[i] || 0]));
  }
  const nameOf = (frame) => {
    const wasm = /^\$?(?:func|wasm-function\[)(\d+)/.exec(frame.functionName);
    if (wasm && symbols.has(Number(wasm[1]))) return symbols.get(Number(wasm[1]));
    if (frame.url && !frame.url.endsWith(".wasm") && !/^\$func|^wasm-function/.test(frame.functionName)) {
      return `js:${frame.functionName}`;
    }
    return frame.functionName;
  };
  const stackOf = (id) => {
    const names = [];
    for (let node = nodes.get(id); node; node = nodes.get(node.parent)) names.push(nameOf(node.callFrame));
    return names;
  };
  const parents = new Map();
  for (const node of nodes.values()) for (const child of node.children || []) parents.set(child, node.id);
  for (const [id, node] of nodes) if (node.parent === undefined && parents.has(id)) node.parent = parents.get(id);
  const totals = Object.fromEntries(classes.map(([name]) => [name, 0]));
  // A sample's time is the gap to the next one.
  for (let i = 0; i < samples.length; i++) {
    const weight = i + 1 < samples.length ? samples[i + 1][1] : 0;
    const names = stackOf(samples[i][0]).map((n) => (n === "js:uploadCanvas" ? "uploadCanvas" : n));
    totals[classes.find(([, test]) => test(names))[0]] += weight / 1e3; // ms
  }
  return Object.fromEntries(Object.entries(totals).map(([name, ms]) => [name, ms / Math.max(1, frames)]));
}

const dragMoves = Number(process.env.DRAG_MOVES || 180);
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};

async function throttledDrag(which, throttle, trace = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 687, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(firstDrawHook);
  await page.evaluateOnNewDocument(dragHook);
  await page.goto(dragAddress[which](), { waitUntil: "load" });
  await page.waitForFunction(() => window.__firstDraw !== undefined && exteriorAngles.state.running,
                             { timeout: 60000, polling: 10 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  await session.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  const task = async () => (await session.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  // Vertex Ａ of the first pentagon, at (400, 100) in the drawing area that lies at (8, 48).
  const [x0, y0] = [408, 148];
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.evaluate(() => { window.__frames.length = 0; window.__events.length = 0; });
  if (trace) await page.tracing.start({ path: trace, categories: traceCategories });
  const before = await task();
  const started = performance.now();
  const sent = [];
  for (let i = 0; i < dragMoves; i++) {
    const due = started + i * 16.7;
    const wait = due - performance.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    const t = i / dragMoves;
    sent.push(session.send("Input.dispatchMouseEvent", {
      type: "mouseMoved", button: "left", buttons: 1,
      x: x0 + 120 * Math.sin(2 * Math.PI * t), y: y0 + 60 * (1 - Math.cos(2 * Math.PI * t)) }));
  }
  await Promise.all(sent);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 200))));
  const after = await task();
  const elapsed = performance.now() - started;
  if (trace) await page.tracing.stop();
  const { frames, events } = await page.evaluate(() => ({ frames: window.__frames, events: window.__events }));
  await session.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await page.mouse.up();
  await context.close();
  // Each latency in two parts: from the event's timestamp until the page's handler saw it (the main
  // thread busy elsewhere, or the browser holding the event for its frame), and from there to the
  // end of the frame that showed it. The slow tenth's parts say where a p90 comes from.
  const latencies = [];
  const parts = [];
  for (const [reached, stamps] of events) {
    const next = frames.find(([, end]) => end > reached);
    if (!next) continue;
    for (const stamp of stamps) {
      latencies.push(next[1] - stamp);
      parts.push([next[1] - stamp, reached - stamp, next[1] - reached]);
    }
  }
  const p90 = percentile(latencies, 0.9);
  const slow = parts.filter(([total]) => total >= p90);
  const mean = (values) => values.reduce((sum, v) => sum + v, 0) / Math.max(1, values.length);
  // Frames that showed no event that came since the one before (a paint the pointer did not ask
  // for), and events that reached the page while a frame's upload was under way.
  let idleFrames = 0;
  for (let i = 0, e = 0; i < frames.length; i++) {
    const start = i ? frames[i - 1][1] : -Infinity;
    while (e < events.length && events[e][0] <= start) e++;
    if (e >= events.length || events[e][0] > frames[i][1]) idleFrames++;
  }
  const coalesced = events.reduce((sum, [, stamps]) => sum + stamps.length, 0);
  const span = frames.length > 1 ? frames[frames.length - 1][1] - events[0][0] : elapsed;
  const main = (after - before) * 1e3; // ms
  return { frames: frames.length, fps: (frames.length / span) * 1e3, events: events.length, coalesced,
           median: percentile(latencies, 0.5), p90, max: Math.max(...latencies),
           slowQueue: mean(slow.map(([, queue]) => queue)), slowToFrame: mean(slow.map(([, , toFrame]) => toFrame)),
           idleFrames,
           mainPerFrame: main / Math.max(1, frames.length), mainPerMove: (main / dragMoves) * 1e3,
           upload: frames.reduce((sum, [start, end]) => sum + end - start, 0) / Math.max(1, frames.length) };
}

const frame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

// Main-thread CPU per move: a press on vertex Ｅ (the bare widget takes it anywhere in its area),
// `moves` moves of one pixel back and forth, each given its frame.
async function movePerformance(which, ratio) {
  const { page, context } = await open(which, ratio);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const scale = 1; // the window at its design size: 1024 x 687 CSS pixels
  await page.mouse.move(658 * scale, 298 * scale);
  await page.mouse.down();
  for (let i = 0; i < 10; i++) { await page.mouse.move(658 + (i % 2), 298); await frame(page); }
  const task = async () => (await session.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const before = await task();
  for (let i = 0; i < moves; i++) {
    await page.mouse.move(658 + 20 + 20 * Math.sin(i / 10), 298 + 10 * Math.cos(i / 10));
    await frame(page);
  }
  const after = await task();
  await page.mouse.up();
  await context.close();
  return ((after - before) / moves) * 1e6; // µs
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = { bytes: [], firstPaint: { program: [], bare: [] }, move: { 1: { program: [], bare: [], square: [] }, 2: { program: [], bare: [], square: [] } },
                  firstVisit: null, schoolLine: { 1: [], 4: [] },
                  throttled: Object.fromEntries([1, 4, 6].map((t) => [t, Object.fromEntries(throttledPages.map((which) => [which, []]))])) };
const only = process.env.ONLY || ""; // "throttled": those rows alone; "trace": the traced drags
try {
  if (only === "trace") {
    const symbols = readSymbols();
    results.trace = {};
    // The program and the floor that paints in the display's frames, at each throttling.
    for (const throttle of (process.env.TRACE_THROTTLES || "1,4,6").split(",").map(Number)) {
      for (const which of ["program", "frames"]) {
        const name = `trace-${which === "program" ? "" : "floor-"}${throttle}`;
        const file = path.join(profile, `${name}.json`);
        const drag = await throttledDrag(which, throttle, file);
        results.trace[name.slice(6)] = { frames: drag.frames, mainPerFrame: drag.mainPerFrame, p90: drag.p90,
                                         slowQueue: drag.slowQueue, slowToFrame: drag.slowToFrame,
                                         idleFrames: drag.idleFrames,
                                         perFrame: traceBreakdown(file, drag.frames, symbols) };
        if (process.env.TRACE_DIR) fs.copyFileSync(file, path.join(process.env.TRACE_DIR, `${name}.json`));
      }
    }
  }
  for (let round = 0; round < (only === "trace" ? 0 : rounds); round++) {
    for (const throttle of [1, 4, 6]) {
      // Each round in another order, so that no page always follows the same one.
      const order = throttledPages.map((_, i) => throttledPages[(i + round) % throttledPages.length]);
      for (const which of order) {
        results.throttled[throttle][which].push(await throttledDrag(which, throttle));
      }
    }
  }
  if (!only && process.env.BYTES_LOG) results.firstVisit = await firstVisit();
  for (let round = 0; round < (only ? 0 : Math.min(rounds, 3)); round++) {
    for (const throttle of [1, 4]) results.schoolLine[throttle].push(await schoolLinePaint(throttle));
  }
  for (let round = 0; round < (only ? 0 : rounds); round++) {
    for (const which of round % 2 ? ["bare", "program"] : ["program", "bare"]) {
      const paint = await firstPaint(which);
      results.firstPaint[which].push(paint.first);
      if (which === "program") results.bytes.push(paint.bytes);
      for (const ratio of [1, 2]) results.move[ratio][which].push(await movePerformance(which, ratio));
    }
    for (const ratio of [1, 2]) results.move[ratio].square.push(await movePerformance("square", ratio));
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify({
  rounds, moves, dragMoves,
  bytes: median(results.bytes),
  firstPaint: { program: median(results.firstPaint.program), bare: median(results.firstPaint.bare) },
  move: Object.fromEntries([1, 2].map((r) => [r, Object.fromEntries(["program", "bare", "square"]
    .map((which) => [which, median(results.move[r][which])]))])),
  firstVisit: results.firstVisit,
  schoolLine: { 1: median(results.schoolLine[1]), 4: median(results.schoolLine[4]) },
  // Each figure's median over the rounds, and its lowest and highest: the spread of a busy machine.
  throttled: Object.fromEntries([1, 4, 6].map((t) => [t, Object.fromEntries(throttledPages.map((which) => {
    const runs = results.throttled[t][which];
    return [which, Object.fromEntries(Object.keys(runs[0] || {}).map((key) => {
      const values = runs.map((run) => run[key]);
      return [key, { median: median(values), low: Math.min(...values), high: Math.max(...values) }];
    }))];
  }))])),
  trace: results.trace,
  raw: results,
}));
