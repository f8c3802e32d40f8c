// The page in Debian's chromium at every viewport and device pixel ratio of viewports.json: started at
// the design size and refitted to the row's viewport, the whole window (every control's place as
// text shapes, the drawing area pixel for pixel) against the desktop's window at the same scale
// (QT_SCALE_FACTOR, captured by run.sh into DESKTOP_PICTURES/table/SCALE/), at the start, after a
// drag, after a memo stroke and after a refit to a larger viewport and back.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { WINDOW, waitRunning, launchChromium } from "./lesson.mjs";
import { viewportRowFailures } from "./table.mjs";

const scratch = process.env.SCRATCH || os.tmpdir();
const table = JSON.parse(fs.readFileSync(process.env.VIEWPORTS, "utf-8"));

let browser;
let profile;
before(async () => {
  profile = fs.mkdtempSync(path.join(scratch, "chromium-table-"));
  browser = await launchChromium(profile, "ja");
});
after(async () => {
  if (browser) await browser.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
});

for (const ratio of table.ratios) {
  test(`at ratio ${ratio}, every viewport of the table refits the whole window as the desktop draws it`, async () => {
    const failures = [];
    for (const [width, height] of table.viewports) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await page.setViewport({ width: WINDOW.width, height: WINDOW.height, deviceScaleFactor: ratio });
      await page.goto(process.env.SITE_URL, { waitUntil: "load" });
      await waitRunning(page);
      failures.push(...await viewportRowFailures(page, width, height, ratio, [...table.steps, "refit"],
                                                 (p, w, h) => p.setViewport({ width: w, height: h, deviceScaleFactor: ratio })));
      assert.deepEqual(errors, []);
      await context.close();
    }
    assert.deepEqual(failures, []);
  });
}
