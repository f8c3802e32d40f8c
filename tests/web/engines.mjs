// The lesson in the engines other than chromium's (firefox.test.mjs, webkit.test.mjs): one browser
// start per engine and language, the same tests for each. An engine is
//   { name, launch(language, downloads) -> browser, open(browser, viewport) -> page,
//     touchDrag(page, x, y, dx, dy, moves), ratios, touchNote, coreRowsTodo }
// where a page is puppeteer's or webdriver.mjs's, and `ratios` are the device pixel ratios it
// can be run at; `coreRowsTodo` (optional) names, by ratio, why the table's core rows do not pass
// there yet: they run and report, without failing. Headful, on the X server run.sh gives them
// (ENGINES_DISPLAY).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { WINDOW, AREA, sleep, waitRunning, settle, readPng, differing, save, windowPlace, click,
         assertDrawingAreaLikeDesktop, desktopPicture, steps, checkLesson, printWithName,
         waitStoredForOffline } from "./lesson.mjs";
import { viewportRowFailures } from "./table.mjs";

const siteUrl = process.env.SITE_URL;
const core = JSON.parse(fs.readFileSync(process.env.VIEWPORTS, "utf-8")).core;
const scratch = process.env.SCRATCH || os.tmpdir();

// The page served by a server of the test's own, which it can stop: the school's server gone.
async function startServer() {
  const server = spawn("/usr/bin/python3", [path.join(process.env.REPO, "web/serve.py"), process.env.SITE_DIR, "0"],
                       { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  server.stdout.on("data", (data) => { output += data; });
  server.stderr.on("data", (data) => { output += data; });
  for (let attempt = 0; attempt < 100; attempt++) {
    const match = output.match(/^serving .* on (http:\S*)$/m);
    if (match) return { url: match[1], stop: () => server.kill() };
    if (server.exitCode !== null) break;
    await sleep(100);
  }
  server.kill();
  throw new Error(`the web server gave no address: ${output}`);
}

// What the page itself recorded of uncaught errors and unhandled promise rejections.
const pageErrors = (page) => page.evaluate(() => exteriorAngles.state.errors);

export function lessonTests(engine) {
  let browser;
  const downloads = fs.mkdtempSync(path.join(scratch, `${engine.name}-downloads-`));

  before(async () => {
    const started = Date.now();
    browser = await engine.launch("ja", downloads);
    console.log(`${engine.name}: started in ${Date.now() - started} ms`);
  });
  after(async () => {
    if (browser) await browser.close();
  });

  const open = (viewport = {}) =>
    engine.open(browser, { width: WINDOW.width, height: WINDOW.height, ratio: 1, url: siteUrl, ...viewport });

  for (const ratio of engine.ratios) {
    test(`${engine.name}: at ratio ${ratio}, each step of a lesson looks as on the desktop, the start free of errors`,
         async () => {
      const page = await open({ ratio });
      assert.equal(await page.evaluate(() => navigator.language.slice(0, 2)), "ja");
      assert.equal((await page.evaluate(() => exteriorAngles.state)).scale, ratio);
      assert.deepEqual(await pageErrors(page), [], "errors at the start");
      await checkLesson(page, ratio, engine.name);
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });
  }

  // The viewport table's core rows: a Chromebook's browser window, a portrait tablet and a wide
  // screen, each refitted from the design size and checked whole at the start and after a drag.
  for (const ratio of engine.ratios.filter((r) => core.ratios.includes(r))) {
    test(`${engine.name}: at ratio ${ratio}, the table's core viewports refit the whole window as the desktop draws it`,
         { todo: engine.coreRowsTodo?.[ratio] }, async () => {
      const failures = [];
      for (const [width, height] of core.viewports) {
        const page = await open({ ratio });
        failures.push(...await viewportRowFailures(
          page, width, height, ratio, ["start", "drag"],
          (p, w, h) => p.setViewport({ width: w, height: h, deviceScaleFactor: ratio }), `${engine.name}: `));
        assert.deepEqual(await pageErrors(page), []);
        await page.close();
      }
      assert.deepEqual(failures, []);
    });
  }

  test(`${engine.name}: a finger drags a vertex as the left button does`, async () => {
    const page = await open();
    console.log(`${engine.name}: ${engine.touchNote}`);
    await engine.touchDrag(page, ...steps.find((step) => step.name === "drag").drag);
    assertDrawingAreaLikeDesktop(await settle(page), desktopPicture(1, "drag"), 1, `${engine.name}: touch drag`);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
    await page.close();
  });

  // The viewports of a Chromebook's browser window, a portrait tablet and a wide screen, each
  // refitted in the running page, repainted and held against the desktop's window at that scale.
  test(`${engine.name}: a resized or turned viewport refits the window, drawn as the desktop's at that scale`,
       async () => {
    const page = await open();
    for (const [width, height, scale] of [[1366, 768, 1.1], [810, 1080, 0.75], [1366, 655, 0.95]]) {
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await page.waitForFunction((s) => exteriorAngles.state.scale === s, { timeout: 10000 }, scale);
      await settle(page);
      await click(page, 500, 200, "right");
      const shot = await settle(page);
      save(shot, `${engine.name}-fit-${width}x${height}.png`);
      const place = await windowPlace(page);
      const corner = [Math.round(place.left), Math.round(place.top)];
      // The same pixel as in chromium at 1.1 (browser.test.mjs names it).
      const known = scale === 1.1 ? [[235, 470]] : [];
      assertDrawingAreaLikeDesktop(shot, readPng(path.join(process.env.DESKTOP_PICTURES, String(scale), "start.png")),
                                   scale, `${engine.name}: fitted to ${width} x ${height}`, corner, known);
      assert.ok(corner[0] + WINDOW.width * scale <= width + 1 && corner[1] + WINDOW.height * scale <= height + 1,
                `${width} x ${height}: the window runs out of the viewport`);
    }
    assert.deepEqual(await pageErrors(page), []);
    await page.close();
  });

  test(`${engine.name}: 印刷 downloads a landscape PDF with a Japanese name`, async () => {
    const page = await open();
    // No input method can be driven here: the name's characters are typed as keys.
    const { text, pages, width, height } =
      await printWithName(page, downloads, () => page.keyboard.type("テスト髙太郎"));
    assert.ok(text.includes("名前：テスト髙太郎"), `the PDF's text: ${text.slice(0, 200)}`);
    assert.equal(pages, 1);
    assert.ok(width > height, `the page is not landscape: ${width} x ${height}`);
    assert.deepEqual(await pageErrors(page), []);
    await page.close();
  });

  test(`${engine.name}: 終了 ends the program, and the page starts it again`, async () => {
    const page = await open();
    await click(page, 964, 656); // 終了
    await page.waitForFunction(() => exteriorAngles.state.ended, { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.getElementById("message-text").textContent),
                 "「多角形の外角」を終了しました。");
    const button = await page.evaluate(() => {
      const r = document.getElementById("restart").getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.mouse.click(...button);
    await page.waitForFunction(() => !!window.exteriorAngles && !exteriorAngles.state.ended && exteriorAngles.state.running,
                               { timeout: 60000 });
    assertDrawingAreaLikeDesktop(await settle(page), desktopPicture(1, "start"), 1, `${engine.name}: restarted`);
    await page.close();
  });

  test(`${engine.name}: after the first visit the page starts with its server gone`, async () => {
    const server = await startServer();
    let page;
    try {
      page = await open({ url: server.url });
      await waitStoredForOffline(page);
    } finally {
      server.stop();
    }
    await page.reload();
    await waitRunning(page);
    assertDrawingAreaLikeDesktop(await settle(page), desktopPicture(1, "start"), 1, `${engine.name}: offline start`);
    await page.close();
  });

  test(`${engine.name}: in an English browser the page is in English, the figure the same`, async () => {
    const japanese = await settle(await open());
    const english = await engine.launch("en", downloads);
    try {
      const page = await engine.open(english, { width: WINDOW.width, height: WINDOW.height, ratio: 1, url: siteUrl });
      assert.equal(await page.evaluate(() => navigator.language.slice(0, 2)), "en");
      const shot = await settle(page);
      const title = { left: 8, top: 8, width: 180, height: 29 };
      assert.ok(differing(shot, japanese, title).length > 200, "the title reads the same in an English browser");
      assert.equal(differing(shot, japanese, AREA).length, 0, "the figure differs");
    } finally {
      await english.close();
    }
  });
}

