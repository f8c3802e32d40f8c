// The page's benchmarks, each a ratio of two pages measured alternately in one run of one browser
// (Debian's chromium, headless, software WebGL): the program's page (SITE_URL) and a bare Qt window
// built the same way (BARE_URL). Prints one JSON object. Run by tools/web-bench.sh.
//
//   bytes      compressed bytes fetched before the first paint (the first draw into a canvas)
//   firstPaint milliseconds from the navigation to that draw, program and bare
//   move       the page's main-thread CPU per pointer move with the left button held (DevTools'
//              TaskDuration), the program dragging a vertex and the bare widget repainting its
//              whole image, at device pixel ratios 1 and 2
//   firstVisit bytes the server sent for a whole first visit of the program's page, the service
//              worker's install included (the server's own count, SERVE_BYTES_LOG, read from
//              BYTES_LOG), up to the worker's taking over
//   schoolLine first paint of the program's page on an emulated school line (10 Mbit/s down,
//              40 ms), at CPU throttling 1 and 4
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const puppeteer = require("puppeteer-core");

const rounds = Number(process.env.ROUNDS || 5);
const moves = Number(process.env.MOVES || 200);
const sites = { program: process.env.SITE_URL, bare: process.env.BARE_URL };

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
const args = ["--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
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
const results = { bytes: [], firstPaint: { program: [], bare: [] }, move: { 1: { program: [], bare: [] }, 2: { program: [], bare: [] } },
                  firstVisit: null, schoolLine: { 1: [], 4: [] } };
try {
  if (process.env.BYTES_LOG) results.firstVisit = await firstVisit();
  for (let round = 0; round < Math.min(rounds, 3); round++) {
    for (const throttle of [1, 4]) results.schoolLine[throttle].push(await schoolLinePaint(throttle));
  }
  for (let round = 0; round < rounds; round++) {
    for (const which of round % 2 ? ["bare", "program"] : ["program", "bare"]) {
      const paint = await firstPaint(which);
      results.firstPaint[which].push(paint.first);
      if (which === "program") results.bytes.push(paint.bytes);
      for (const ratio of [1, 2]) results.move[ratio][which].push(await movePerformance(which, ratio));
    }
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify({
  rounds, moves,
  bytes: median(results.bytes),
  firstPaint: { program: median(results.firstPaint.program), bare: median(results.firstPaint.bare) },
  move: Object.fromEntries([1, 2].map((r) => [r, { program: median(results.move[r].program), bare: median(results.move[r].bare) }])),
  firstVisit: results.firstVisit,
  schoolLine: { 1: median(results.schoolLine[1]), 4: median(results.schoolLine[4]) },
  raw: results,
}));
