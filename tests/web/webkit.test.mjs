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

// What WebKitWebDriver allows checking of the name box's focus: it has no script that runs before
// the page's own (so Qt's handlers cannot be wrapped, as in chromium), and `window.event` is
// undefined in Qt's handlers, whose elements are in a shadow tree. What it can check: WebKit
// dispatches a click's pointerup, mouseup and click in one go, so a focus given inside the
// release's handling comes before the click event, and one deferred to a timer or a frame after
// it. Every focus() on Qt's input element from the click on must come before the click event, and
// the element must then have the focus, named as the field. A copy the browser refuses (its write
// rejected) is said as refused, in the same page.
test("webkit: 印刷's name box takes the focus inside the click, named; a refused copy is said as refused", async () => {
  const browser = await launchWebKit("ja_JP.UTF-8", fs.mkdtempSync(path.join(process.env.SCRATCH, "webkit-focus-")),
                                     { DISPLAY: process.env.ENGINES_DISPLAY });
  try {
    const page = browser.page;
    await page.setViewport({ width: 1024, height: 687 });
    await page.goto(process.env.SITE_URL);
    await waitRunning(page);
    await settle(page);
    await page.evaluate(() => {
      const input = [...document.body.querySelectorAll("input")].find((element) => "data-qinputcontext" in element);
      const focusIt = input.focus;
      window.nameBoxFocus = { input, clicked: false, calls: [] };
      window.addEventListener("click", () => { nameBoxFocus.clicked = true; }, true);
      input.focus = function (...rest) {
        nameBoxFocus.calls.push(nameBoxFocus.clicked ? "after the click" : "before the click");
        return focusIt.apply(this, rest);
      };
    });
    await click(page, 976, 608); // 印刷
    await page.waitForFunction(() => exteriorAngles.state.boxOpen, { timeout: 10000 });
    await sleep(500);
    const focus = await page.evaluate(() => ({ calls: nameBoxFocus.calls, clicked: nameBoxFocus.clicked,
                                               active: document.activeElement === nameBoxFocus.input,
                                               label: nameBoxFocus.input.getAttribute("aria-label") }));
    console.log(`webkit, 印刷: ${JSON.stringify(focus)}`);
    assert.ok(focus.clicked, "no click event came");
    assert.ok(focus.calls.length > 0 && focus.calls.every((when) => when === "before the click"),
              `focus() called after the click: ${JSON.stringify(focus.calls)}`);
    assert.ok(focus.active, "the name box does not have the browser's focus");
    assert.match(focus.label || "", /^名前を入力してください。/);
    await page.keyboard.press("Escape"); // the box closed, unprinted
    await page.waitForFunction(() => !exteriorAngles.state.boxOpen, { timeout: 10000 });

    assert.deepEqual(await copyRefused(page), [refusedCopy]);
    assert.deepEqual(await page.evaluate(() => exteriorAngles.state.errors), []);
  } finally {
    await browser.close();
  }
});

const refusedCopy = "ブラウザーがクリップボードへの書き込みを許可しなかったため、コピーできませんでした。";

// Ctrl+Shift+C, the window's shortcut for 図をコピー.
async function pressCopy(page) {
  for (const key of ["Control", "Shift"]) await page.keyboard.down(key);
  await page.keyboard.press("KeyC");
  for (const key of ["Shift", "Control"]) await page.keyboard.up(key);
}

// The browser's clipboard refuses every write (`pending`: holds each answer until
// window.answerWrites() gives it, a refusal).
function refuseWrites(page, pending = false) {
  return page.evaluate((pending) => {
    const refusal = () => new DOMException("Write permission denied.", "NotAllowedError");
    const held = (window.heldWrites = []);
    window.answerWrites = () => held.splice(0).forEach((reject) => reject(refusal()));
    navigator.clipboard.write = () => (pending ? new Promise((resolve, reject) => held.push(reject))
                                               : Promise.reject(refusal()));
  }, pending);
}

// 図をコピー on the drawing area with the write refused: what is said after it.
async function copyRefused(page) {
  await refuseWrites(page);
  await click(page, 500, 200);
  await settle(page);
  const before = await page.evaluate(() => exteriorAngles.state.announced.length);
  await pressCopy(page);
  await page.waitForFunction((n) => exteriorAngles.state.announced.length > n, { timeout: 10000 }, before);
  await sleep(300);
  return page.evaluate((n) => exteriorAngles.state.announced.slice(n), before);
}

// The page started twice in one browser, as a pupil reloads it, each time through 印刷's
// name box closed with Escape and a refused copy, then once a copy whose answer comes only after
// 終了: no start and no step may leave an error in the page (a memory fault in the program shows
// there as a RuntimeError), and nothing is said after the program has said that it ends.
test("webkit: started twice in one browser, 印刷, Escape and a refused copy leave no error; 終了 drops an answer still to come",
     async () => {
  const browser = await launchWebKit("ja_JP.UTF-8", fs.mkdtempSync(path.join(process.env.SCRATCH, "webkit-again-")),
                                     { DISPLAY: process.env.ENGINES_DISPLAY });
  try {
    const page = browser.page;
    await page.setViewport({ width: 1024, height: 687 });
    for (let start = 1; start <= 2; start++) {
      await page.goto(process.env.SITE_URL);
      await waitRunning(page);
      await click(page, 976, 608); // 印刷
      await page.waitForFunction(() => exteriorAngles.state.boxOpen, { timeout: 10000 });
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !exteriorAngles.state.boxOpen, { timeout: 10000 });
      assert.deepEqual(await copyRefused(page), [refusedCopy], `start ${start}`);
      assert.deepEqual(await page.evaluate(() => exteriorAngles.state.errors), [], `start ${start}`);
    }
    await refuseWrites(page, true);
    await click(page, 500, 200); // the window again, not the notice of the last refusal
    await pressCopy(page);
    await page.waitForFunction(() => window.heldWrites.length === 1, { timeout: 10000 });
    await click(page, 964, 656); // 終了
    await page.waitForFunction(() => exteriorAngles.state.ended, { timeout: 10000 });
    await page.evaluate(() => window.answerWrites());
    await sleep(500);
    const state = await page.evaluate(() => ({ said: exteriorAngles.state.announced, errors: exteriorAngles.state.errors }));
    assert.equal(state.said.at(-1), "終了します");
    assert.deepEqual(state.errors, []);
  } finally {
    await browser.close();
  }
});
