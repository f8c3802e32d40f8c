// What the browser tests of every engine share: the lesson of steps.json taken through a page,
// the page's picture once it has settled, and the comparisons with the desktop program's pictures
// (DESKTOP_PICTURES/SCALE/STEP.png, captured by run.sh). `page` is puppeteer's page (chromium over
// the DevTools protocol, firefox over WebDriver BiDi) or webdriver.mjs's page of the same shape.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const { PNG } = require("pngjs");
const scratch = process.env.SCRATCH || os.tmpdir();

// The window's design size and where its drawing area lies in it.
export const WINDOW = { width: 1024, height: 687 };
export const AREA = { left: 8, top: 48, width: 846, height: 630 };
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export async function waitRunning(page) {
  try {
    await page.waitForFunction(() => window.exteriorAngles && exteriorAngles.state.running, { timeout: 60000 });
  } catch (error) {
    // What the page got to, and the errors it recorded, say more than the timeout.
    const seen = await Promise.race([
      page.evaluate(() => JSON.stringify({ readyState: document.readyState,
                                           state: window.exteriorAngles ? exteriorAngles.state : null }))
        .catch((reason) => `the page did not answer: ${reason}`),
      sleep(5000).then(() => "the page did not answer within 5 s"),
    ]);
    throw new Error(`${error.message}; the page: ${seen}`);
  }
  await settle(page);
}

// The page's picture once two screenshots in a row are alike.
export async function settle(page) {
  let previous = null;
  for (let attempt = 0; attempt < 40; attempt++) {
    await sleep(150);
    const shot = await page.screenshot({ type: "png" });
    if (previous && shot.equals(previous)) return decode(shot);
    previous = shot;
  }
  throw new Error("the page's picture did not settle");
}

export function decode(buffer) {
  return PNG.sync.read(buffer);
}

export function readPng(file) {
  return decode(fs.readFileSync(file));
}

export function pixel(image, x, y) {
  const i = (y * image.width + x) * 4;
  return [image.data[i], image.data[i + 1], image.data[i + 2]];
}

// The pixels of `rect` (x, y, width, height in each image's own pixels, after `scale`) that differ.
export function differing(a, b, rect, { offsetA = [0, 0], offsetB = [0, 0] } = {}) {
  const points = [];
  for (let y = rect.top; y < rect.top + rect.height; y++) {
    for (let x = rect.left; x < rect.left + rect.width; x++) {
      const p = pixel(a, x + offsetA[0], y + offsetA[1]);
      const q = pixel(b, x + offsetB[0], y + offsetB[1]);
      if (p[0] !== q[0] || p[1] !== q[1] || p[2] !== q[2]) points.push([x, y]);
    }
  }
  return points;
}

export function save(image, name) {
  fs.mkdirSync(path.join(scratch, "web"), { recursive: true });
  fs.writeFileSync(path.join(scratch, "web", name), PNG.sync.write(image));
}

// Where the window stands in the viewport, in CSS pixels, and its scale.
export async function windowPlace(page) {
  const state = await page.evaluate(() => exteriorAngles.state);
  const viewport = page.viewport();
  const scale = state.scale / viewport.deviceScaleFactor; // CSS pixels per window pixel
  return {
    scale,
    left: Math.floor(Math.max(0, (viewport.width / scale - WINDOW.width) / 2)) * scale,
    top: Math.floor(Math.max(0, (viewport.height / scale - WINDOW.height) / 2)) * scale,
  };
}

// Drags with the left button from (x, y) through `moves` moves of (dx, dy), in window pixels, which
// `at` maps to the page's CSS pixels (by default through windowPlace()).
export async function drag(page, x, y, dx, dy, moves = 10, at = null) {
  if (!at) {
    const place = await windowPlace(page);
    at = (wx, wy) => [place.left + wx * place.scale, place.top + wy * place.scale];
  }
  await page.mouse.move(...at(x, y));
  await page.mouse.down();
  for (let move = 1; move <= moves; move++) {
    await page.mouse.move(...at(x + move * dx, y + move * dy));
    await sleep(20);
  }
  await page.mouse.up();
}

export async function click(page, x, y, button = "left") {
  const place = await windowPlace(page);
  await page.mouse.click(place.left + x * place.scale, place.top + y * place.scale, { button });
}

// A rectangle of window pixels in device pixels at `ratio`: the device pixels it covers wholly.
export const scaled = (rect, ratio) => {
  const left = Math.ceil(rect.left * ratio);
  const top = Math.ceil(rect.top * ratio);
  return { left, top, width: Math.floor((rect.left + rect.width) * ratio) - left,
           height: Math.floor((rect.top + rect.height) * ratio) - top };
};

// The drawing area of the page's picture against the desktop's, both with the window at the top
// left corner at `ratio` device pixels per window pixel. The picture itself (wedges, lines, grid,
// memo strokes) is drawn by the same code into the same kind of image and must be equal pixel for
// pixel. The vertex letters are text over it: the page's FreeType shades a glyph's edges without
// the desktop's fontconfig settings, so their edge pixels may differ in grey level, and only
// there. A differing pixel therefore must be grey in both pictures and a half-tone in at least one
// (a glyph's edge, never a line's or a wedge's pixel), and the differing pixels must lie in
// clusters no larger than a letter.
// `corner` is where the window's top left corner is in the page's picture, in device pixels.
export function compareDrawingArea(web, desktop, ratio, corner = [0, 0]) {
  const hard = [];
  const shading = [];
  const grey = (c) => c[0] === c[1] && c[1] === c[2];
  const halfTone = (c) => c[0] !== 0 && c[0] !== 255;
  for (const [x, y] of differing(web, desktop, scaled(AREA, ratio), { offsetA: corner })) {
    const p = pixel(web, x + corner[0], y + corner[1]);
    const q = pixel(desktop, x, y);
    if (grey(p) && grey(q) && (halfTone(p) || halfTone(q))) shading.push([x, y]);
    else hard.push({ x, y, web: p, desktop: q });
  }
  // Clusters of shading differences: pixels within 3 window pixels of each other, in whole device
  // pixels (a reach of a fraction would join none).
  const reach = Math.round(3 * ratio);
  const left = new Set(shading.map(([x, y]) => `${x},${y}`));
  const clusters = [];
  for (const [x0, y0] of shading) {
    if (!left.delete(`${x0},${y0}`)) continue;
    const queue = [[x0, y0]];
    const box = { left: x0, top: y0, right: x0, bottom: y0 };
    while (queue.length) {
      const [x, y] = queue.pop();
      for (let dy = -reach; dy <= reach; dy++) {
        for (let dx = -reach; dx <= reach; dx++) {
          if (left.delete(`${x + dx},${y + dy}`)) {
            queue.push([x + dx, y + dy]);
            box.left = Math.min(box.left, x + dx);
            box.right = Math.max(box.right, x + dx);
            box.top = Math.min(box.top, y + dy);
            box.bottom = Math.max(box.bottom, y + dy);
          }
        }
      }
    }
    clusters.push(box);
  }
  const letter = 40 * ratio;
  const large = clusters.filter((b) => b.right - b.left >= letter || b.bottom - b.top >= letter);
  return { hard, shading: shading.length, clusters: clusters.length, large };
}

// `known` lists pixels (device pixels of the desktop's picture) known to differ, each named where it
// is passed; any other differing pixel fails.
export function assertDrawingAreaLikeDesktop(web, desktop, ratio, what, corner = [0, 0], known = []) {
  const result = compareDrawingArea(web, desktop, ratio, corner);
  console.log(`${what}: drawing area: ${result.shading} pixels of letter shading differ in ${result.clusters} ` +
              `clusters, ${result.hard.length} other pixels`);
  const unknown = result.hard.filter((p) => !known.some(([x, y]) => p.x === x && p.y === y));
  assert.deepEqual(unknown.slice(0, 5), [], `${what}: pixels of the picture differ from the desktop's`);
  assert.deepEqual(result.large, [], `${what}: shading differences larger than a letter`);
}

// Text elsewhere in the window (readouts, buttons, labels) compared as shapes: both pictures cut at
// half brightness, and a dark pixel of one counts as differing only when the other has no dark pixel
// within one pixel of it (the two rasterizers move a glyph's edge by a pixel here and there). A
// readout showing another number leaves hundreds of such pixels.
export function shapeDifference(web, desktop, rect) {
  const darkMap = (image) => {
    const map = new Uint8Array(image.width * image.height);
    for (let i = 0; i < map.length; i++) {
      const [r, g, b] = [image.data[i * 4], image.data[i * 4 + 1], image.data[i * 4 + 2]];
      map[i] = r * 0.299 + g * 0.587 + b * 0.114 < 128 ? 1 : 0;
    }
    return map;
  };
  const a = darkMap(web);
  const b = darkMap(desktop);
  const width = web.width;
  const near = (map, x, y) => {
    for (let dy = -1; dy <= 1; dy++) {
      for (let dx = -1; dx <= 1; dx++) {
        if (map[(y + dy) * width + x + dx]) return true;
      }
    }
    return false;
  };
  let count = 0;
  for (let y = rect.top + 1; y < rect.top + rect.height - 1; y++) {
    for (let x = rect.left + 1; x < rect.left + rect.width - 1; x++) {
      const i = y * width + x;
      if ((a[i] && !near(b, x, y)) || (b[i] && !near(a, x, y))) count++;
    }
  }
  return count;
}

export const steps = JSON.parse(fs.readFileSync(process.env.STEPS, "utf-8")).steps;
export const desktopPicture = (ratio, name) =>
  readPng(path.join(process.env.DESKTOP_PICTURES, String(ratio), `${name}.png`));

export async function perform(page, step) {
  for (const [x, y] of step.clicks || []) {
    await click(page, x, y);
    await sleep(100);
  }
  for (const [x, y] of step.rightClicks || []) {
    await click(page, x, y, "right");
    await sleep(100);
  }
  // The browser's names of the X11 keys steps.json uses.
  const keyNames = { Right: "ArrowRight", Left: "ArrowLeft", Up: "ArrowUp", Down: "ArrowDown", space: " " };
  const modifierNames = { ctrl: "Control", shift: "Shift", alt: "Alt" };
  for (const key of step.keys || []) {
    // "ctrl+i": the modifiers held while the last key is pressed.
    const parts = key.split("+");
    const last = parts.pop();
    const modifiers = parts.map((name) => modifierNames[name]);
    for (const modifier of modifiers) await page.keyboard.down(modifier);
    const single = /^[0-9]$/.test(last) ? `Digit${last}` : `Key${last.toUpperCase()}`;
    await page.keyboard.press(keyNames[last] || (last.length === 1 ? single : last));
    for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
    await sleep(100);
  }
  if (step.drag) await drag(page, ...step.drag);
}

// Each step of the lesson, performed on `page` (fitted at `ratio` device pixels per window pixel, the
// window at the viewport's top left corner), against the desktop's picture of it: the drawing area
// pixel for pixel, the rest of the window's text as shapes, and each step changing the picture.
export async function checkLesson(page, ratio, engine) {
  let previous = null;
  for (const step of steps) {
    await perform(page, step);
    const shot = await settle(page);
    save(shot, `${engine}-${step.name.replace(/ /g, "-")}@${ratio}.png`);
    const desktop = desktopPicture(ratio, step.name);
    const what = `${engine}: ${step.name} at ${ratio}`;
    assert.equal(shot.width, WINDOW.width * ratio);
    assertDrawingAreaLikeDesktop(shot, desktop, ratio, what);
    const text = shapeDifference(shot, desktop, scaled({ left: 0, top: 0, ...WINDOW }, ratio));
    console.log(`${what}: ${text} pixels of text shapes differ in the whole window`);
    assert.ok(text <= 40 * ratio * ratio, `${what}: the window's text differs (${text})`);
    const window = scaled({ left: 0, top: 0, ...WINDOW }, ratio);
    if (previous) assert.ok(differing(previous, shot, window).length > 0, `${what} changed nothing`);
    previous = shot;
  }
}

// 印刷 through the page: a memo stroke first (the printed picture keeps it as the background), then
// 印刷 pressed by `pressPrint(page)` (a click), the name box, the name entered by `enterName(page)`,
// Return, and the PDF the browser downloads into `downloads`. Gives the picture before 印刷 and the
// PDF's file, text, page count and page size.
export async function printWithName(page, downloads, enterName, pressPrint = (p) => click(p, 976, 608)) {
  await click(page, 572, 24); // メモ
  await drag(page, 300, 300, 10, 5, 12);
  await click(page, 572, 24);
  const beforePrint = await settle(page);
  await pressPrint(page); // 印刷
  await page.waitForFunction(() => exteriorAngles.state.boxOpen, { timeout: 10000 });
  await enterName(page);
  await page.waitForFunction(() => exteriorAngles.state.faceLoaded, { timeout: 30000 });
  await settle(page);
  await page.keyboard.press("Enter");
  let pdf = null;
  for (let attempt = 0; attempt < 100 && !pdf; attempt++) {
    await sleep(100);
    pdf = fs.readdirSync(downloads).find((name) => name.endsWith(".pdf"));
  }
  assert.ok(pdf, "no PDF was downloaded");
  // Whole once its size stays.
  const file = path.join(downloads, pdf);
  for (let size = -1; size !== fs.statSync(file).size;) {
    size = fs.statSync(file).size;
    await sleep(200);
  }
  const text = execFileSync("pdftotext", [file, "-"], { encoding: "utf-8" });
  const info = execFileSync("pdfinfo", [file], { encoding: "utf-8" });
  const [, width, height] = info.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m).map(Number);
  return { beforePrint, file, text, pages: Number(info.match(/^Pages:\s+(\d+)$/m)[1]), width, height };
}

// Until the service worker has stored every file of the page, the program and the whole face among
// them.
export async function waitStoredForOffline(page) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    const names = await caches.keys();
    if (!registration.active || names.length === 0) return false;
    const stored = await (await caches.open(names[0])).keys();
    return stored.some((request) => request.url.endsWith(".wasm")) &&
           stored.some((request) => request.url.endsWith("ipagp.ttf"));
  }, { timeout: 60000, polling: 500 });
}

// Debian's chromium as a pupil's browser set to `language` (the page follows it). Headless,
// chromium takes its preferred language from --accept-lang, not from --lang.
export async function launchChromium(profileDir, language) {
  const puppeteer = require("puppeteer-core");
  const args = ["--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--accept-lang=${language}`, `--user-data-dir=${profileDir}`, "about:blank"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: "/usr/bin/chromium", ignoreDefaultArgs: true, pipe: true,
                           args, protocolTimeout: 60000 });
}
