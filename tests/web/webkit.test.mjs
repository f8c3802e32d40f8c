// The lesson in WebKitGTK, the engine of the iPads: MiniBrowser --automation driven by
// WebKitWebDriver through selenium-webdriver, on the X server run.sh gives it. The driver emulates
// no device pixel ratio: the lesson runs at 1.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { AREA, waitRunning, windowPlace, click, settle, sleep, decode, differing, save } from "./lesson.mjs";
import { lessonTests } from "./engines.mjs";
import { launchWebKit } from "./webdriver.mjs";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const input = require("selenium-webdriver/lib/input");

lessonTests({
  name: "webkit",
  ratios: [1],
  touchNote: "WebKitWebDriver delivers touch actions as the mouse's: the drag is the nearest it can do",
  launch(language, downloads) {
    return launchWebKit(language === "ja" ? "ja_JP.UTF-8" : "en_US.UTF-8", downloads,
                        { DISPLAY: process.env.ENGINES_DISPLAY });
  },
  async open(browser, { width, height, url }) {
    const page = browser.page;
    await page.setViewport({ width, height });
    await page.goto(url);
    await waitRunning(page);
    return page;
  },
  // One touch pointer's actions, in one sequence.
  async touchDrag(page, x, y, dx, dy, moves) {
    const place = await windowPlace(page);
    const finger = new input.Pointer("finger", input.Pointer.Type.TOUCH);
    const at = (wx, wy, duration) => finger.move({ x: Math.round(place.left + wx * place.scale),
                                                 y: Math.round(place.top + wy * place.scale), duration });
    const actions = [at(x, y, 0), finger.press()];
    for (let move = 1; move <= moves; move++) actions.push(at(x + move * dx, y + move * dy, 20));
    actions.push(finger.release());
    await page.driver.actions({ async: true }).insert(finger, ...actions).perform();
  },
});

// 図をコピー (Ctrl+Shift+C) inside the key's handler: WebKit takes the write of an image/png item
// only during the user's gesture. What arrives is read back from the X server's clipboard, which
// the browser hands it to: the drawing area as the page shows it.
test("webkit: 図をコピー puts the drawing area on the clipboard as a PNG image", async () => {
  const downloads = fs.mkdtempSync(path.join(process.env.SCRATCH, "webkit-copy-"));
  const browser = await launchWebKit("ja_JP.UTF-8", downloads, { DISPLAY: process.env.ENGINES_DISPLAY });
  try {
    const page = browser.page;
    await page.setViewport({ width: 1024, height: 687 });
    await page.goto(process.env.SITE_URL);
    await waitRunning(page);
    await page.evaluate(() => {
      window.clipboardWrites = [];
      const write = navigator.clipboard.write.bind(navigator.clipboard);
      navigator.clipboard.write = (items) => {
        const entry = { types: items.flatMap((item) => [...item.types]), outcome: "pending" };
        window.clipboardWrites.push(entry);
        const written = write(items);
        written.then(() => { entry.outcome = "written"; }, (error) => { entry.outcome = String(error); });
        return written;
      };
    });
    await click(page, 500, 200);
    const shown = await settle(page);
    for (const key of ["Control", "Shift"]) await page.keyboard.down(key);
    await page.keyboard.press("KeyC");
    for (const key of ["Shift", "Control"]) await page.keyboard.up(key);
    await page.waitForFunction(() => window.clipboardWrites.length > 0 && window.clipboardWrites[0].outcome !== "pending",
                               { timeout: 10000 });
    const state = await page.evaluate(() => ({ writes: window.clipboardWrites, errors: exteriorAngles.state.errors,
                                               said: exteriorAngles.state.announced.slice(-1) }));
    assert.deepEqual(state.writes, [{ types: ["image/png"], outcome: "written" }]);
    assert.deepEqual(state.said, ["図をコピーした"]);
    assert.deepEqual(state.errors, []);
    const env = { ...process.env, DISPLAY: process.env.ENGINES_DISPLAY };
    const targets = execFileSync("xclip", ["-selection", "clipboard", "-t", "TARGETS", "-o"], { env, encoding: "utf-8" });
    assert.match(targets, /^image\/png$/m);
    const copied = decode(execFileSync("xclip", ["-selection", "clipboard", "-t", "image/png", "-o"], { env }));
    save(copied, "webkit-copied.png");
    assert.deepEqual([copied.width, copied.height], [AREA.width, AREA.height]);
    const place = await windowPlace(page);
    const corner = [Math.round(place.left + AREA.left), Math.round(place.top + AREA.top)];
    assert.equal(differing(shown, copied, { left: 0, top: 0, width: AREA.width, height: AREA.height },
                           { offsetA: corner }).length, 0, "the copied picture is not the drawing area shown");
  } finally {
    await browser.close();
  }
});
