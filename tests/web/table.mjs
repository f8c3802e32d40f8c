// A row of the viewport table, for every engine: a page started at the design size, refitted to a
// viewport at a device pixel ratio, and the whole window (every control's place as text shapes, the
// drawing area pixel for pixel) held against the desktop's window at the same scale
// (QT_SCALE_FACTOR, captured by run.sh into DESKTOP_PICTURES/table/SCALE/) after each of some steps.
import assert from "node:assert/strict";
import path from "node:path";
import { createRequire } from "node:module";
import { WINDOW, sleep, drag, settle, readPng, save, pixel, scaled, assertDrawingAreaLikeDesktop, shapeDifference,
         steps } from "./lesson.mjs";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const { PNG } = require("pngjs");

// The scale a viewport of width x height CSS pixels at `ratio` is fitted to.
export const fittedScale = (width, height, ratio) =>
  Math.min(Math.floor((Math.floor(width * ratio) * 20) / WINDOW.width),
           Math.floor((Math.floor(height * ratio) * 20) / WINDOW.height)) / 20;

// The window's part of the page's picture, from its top left corner in device pixels.
export function crop(image, [left, top], width, height) {
  const out = new PNG({ width, height });
  for (let y = 0; y < height; y++) {
    image.data.copy(out.data, y * width * 4, ((top + y) * image.width + left) * 4, ((top + y) * image.width + left + width) * 4);
  }
  return out;
}

// Where the window's top left corner is in the page's picture, in device pixels: the first pixel
// that is not the page's background, along the middle row and then down the column just inside.
export function findCorner(image) {
  const background = (x, y) => pixel(image, x, y).join() === "51,51,51";
  let left = 0;
  while (left < image.width - 1 && background(left, image.height >> 1)) left++;
  let top = 0;
  while (top < image.height - 1 && background(left + 5, top)) top++;
  return [left, top];
}

// The desktop is taken through a step in whole device pixels (desktop_steps.py rounds each of its
// window pixels times the scale); the page gets the same device pixels from the window's corner,
// in CSS pixels.
export const devicePixels = (corner, ratio, scale) => (x, y) =>
  [(corner[0] + Math.round(x * scale)) / ratio, (corner[1] + Math.round(y * scale)) / ratio];

// A step's left clicks and its drag, through `at`.
export async function performAt(page, step, at) {
  for (const [x, y] of step.clicks || []) {
    await page.mouse.click(...at(x, y));
    await sleep(100);
  }
  if (step.drag) await drag(page, ...step.drag, at);
}

// `page`, running at the design size at `ratio`, refitted to `width` x `height` and taken through
// the steps named in `names`: what differs from the desktop, one line per step (none when all is
// alike). `resize(page, width, height)` changes the viewport the engine's way. The name "refit"
// refits to a viewport a tenth larger (a larger scale) and back: what the step before it drew comes
// back as it was (a resampling to a finer grid and back gives the same pixels), the rest drawn anew.
export async function viewportRowFailures(page, width, height, ratio, names, resize, prefix = "") {
  const scale = fittedScale(width, height, ratio);
  await resize(page, width, height);
  await page.waitForFunction((s) => exteriorAngles.state.scale === s, { timeout: 10000 }, scale);
  // What was drawn at the design size is resampled by the refit; the right button draws it anew.
  await page.mouse.click(...devicePixels(findCorner(await settle(page)), ratio, scale)(500, 200), { button: "right" });
  const corner = findCorner(await settle(page));
  const desktopAt = (name) => readPng(path.join(process.env.DESKTOP_PICTURES, "table", String(scale), `${name}.png`));
  const start = desktopAt("start");
  const size = [start.width, start.height];
  assert.ok(corner[0] + size[0] <= Math.floor(width * ratio) + 1 && corner[1] + size[1] <= Math.floor(height * ratio) + 1,
            `${width} x ${height} at ${ratio}: the window runs out of the viewport`);
  const at = devicePixels(corner, ratio, scale);
  const refit = async () => {
    const [larger, taller] = [Math.round(width * 1.1), Math.round(height * 1.1)];
    await resize(page, larger, taller);
    await page.waitForFunction((s) => exteriorAngles.state.scale === s, { timeout: 10000 },
                               fittedScale(larger, taller, ratio));
    await settle(page);
    await resize(page, width, height);
    await page.waitForFunction((s) => exteriorAngles.state.scale === s, { timeout: 10000 }, scale);
  };
  const failures = [];
  let picture = "start";
  for (const name of names) {
    if (name === "refit") await refit();
    else {
      await performAt(page, steps.find((s) => s.name === name), at);
      picture = name;
    }
    const shot = crop(await settle(page), corner, ...size);
    const what = `${prefix}${width} x ${height} at ${ratio} (scale ${scale}), ${name}`;
    save(shot, `${prefix.replace(/\W/g, "")}table-${width}x${height}@${ratio}-${name}.png`);
    try {
      const desktop = desktopAt(picture);
      const known = scale === 1.1 ? [[235, 470]] : [];
      assertDrawingAreaLikeDesktop(shot, desktop, scale, what, [0, 0], known);
      const text = shapeDifference(shot, desktop, scaled({ left: 0, top: 0, ...WINDOW }, scale));
      console.log(`${what}: ${text} pixels of text shapes differ in the whole window`);
      assert.ok(text <= 40 * scale * scale, `${what}: the window's text differs (${text})`);
    } catch (error) {
      failures.push(error.message.split("\n")[0]);
    }
  }
  return failures;
}
