// The lesson in firefox-esr, driven over WebDriver BiDi by puppeteer-core, headful (headless
// Firefox gets no WebGL) on the X server run.sh gives it.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { waitRunning, sleep, windowPlace } from "./lesson.mjs";
import { lessonTests } from "./engines.mjs";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const puppeteer = require("puppeteer-core");
const scratch = process.env.SCRATCH || os.tmpdir();

lessonTests({
  name: "firefox",
  ratios: [1, 2],
  touchNote: "a finger's drag as WebDriver's touch actions",
  coreRowsTodo: { 2: "6 single pixels of the wedges' fill at the start at scale 1.6 (820 x 1180), as in chromium; " +
                     "at 2.8 (1920 x 970) 2 other pixels, letter shading in 13 clusters and the window's text" },
  async launch(language, downloads) {
    const browser = await puppeteer.launch({
      browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: false, protocolTimeout: 60000,
      userDataDir: fs.mkdtempSync(path.join(scratch, "firefox-")),
      env: { ...process.env, DISPLAY: process.env.ENGINES_DISPLAY },
      args: ["--width=2000", "--height=1500"],
      extraPrefsFirefox: {
        "intl.accept_languages": language,
        // A download goes into `downloads` without asking.
        "browser.download.dir": downloads, "browser.download.folderList": 2, "browser.download.useDownloadDir": true,
        "browser.download.always_ask_before_handling_new_types": false, "pdfjs.disabled": true,
        "browser.download.open_pdf_attachments_inline": false,
      },
    });
    return browser;
  },
  async open(browser, { width, height, ratio, url }) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    await page.goto(url, { waitUntil: "load" });
    await waitRunning(page);
    return page;
  },
  async touchDrag(page, x, y, dx, dy, moves) {
    const place = await windowPlace(page);
    const at = (wx, wy) => [place.left + wx * place.scale, place.top + wy * place.scale];
    await page.touchscreen.touchStart(...at(x, y));
    for (let move = 1; move <= moves; move++) {
      await page.touchscreen.touchMove(...at(x + move * dx, y + move * dy));
      await sleep(20);
    }
    await page.touchscreen.touchEnd();
  },
});
