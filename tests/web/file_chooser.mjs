// A lesson opened in the page through the browser's own file chooser, as a pupil opens one:
// Debian's chromium headful on the X server file_chooser.sh starts, its page driven over the
// DevTools protocol only to watch it, every key going in through the X server (xdotool), the
// chooser left to the browser (no interception). The lesson is saved as a download, the figure
// changed, the file picked in the chooser and its 開く pressed; the program must say that it
// opened the file and show the figure as saved. Run by file_chooser.sh (WINDOW_TITLE, DOWNLOADS,
// SITE_URL, PROFILE, SCRATCH, and lesson.mjs's STEPS).
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { sleep, settle, differing } from "./lesson.mjs";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const puppeteer = require("puppeteer-core");
const siteUrl = process.env.SITE_URL;
const downloads = process.env.DOWNLOADS;

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();
// The first visible window whose name matches `pattern`, within `seconds`; null when none came.
async function windowNamed(pattern, seconds) {
  for (let attempt = 0; attempt < seconds * 5; attempt++) {
    let found = "";
    try {
      found = xdotool("search", "--onlyvisible", "--name", pattern).split("\n")[0];
    } catch {} // none yet: xdotool says so by its status
    if (found) return found;
    await sleep(200);
  }
  return null;
}

let browser;
after(async () => {
  if (browser) await browser.close().catch(() => {});
});

const whole = (image) => ({ left: 0, top: 0, width: image.width, height: image.height });

test("a lesson picked in the browser's file chooser opens, said and shown as saved", async () => {
  const args = ["--test-type", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--accept-lang=ja", `--user-data-dir=${process.env.PROFILE}`,
                "--window-position=0,0", "--window-size=1100,800", `--app=${siteUrl}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", ignoreDefaultArgs: true, pipe: true, args,
                                     headless: false, defaultViewport: null, protocolTimeout: 60000 });
  let page = null;
  for (let attempt = 0; attempt < 100 && !page; attempt++) {
    page = (await browser.pages()).find((candidate) => candidate.url().startsWith(siteUrl)) || null;
    if (!page) await sleep(200);
  }
  assert.ok(page, "the page did not open");
  await page.waitForFunction(() => window.exteriorAngles && exteriorAngles.state.running, { timeout: 60000 });
  const window = await windowNamed(process.env.WINDOW_TITLE, 30);
  assert.ok(window, "the page's window did not show");
  xdotool("windowactivate", "--sync", window);
  const heard = [];
  await page.exposeFunction("sentencesRegionChanged", (text) => heard.push(text.replace(/\u200b$/, "")));
  await page.evaluate(() => new MutationObserver(() => sentencesRegionChanged(document.getElementById("announcements").textContent))
    .observe(document.getElementById("announcements"), { childList: true, characterData: true, subtree: true }));

  // The lesson saved as the page saves it, a download; copied to a name of letters, which xdotool
  // types into the chooser reliably (its kana it maps onto spare key codes, which GTK loses at times).
  xdotool("key", "--window", window, "ctrl+shift+s");
  let saved = null;
  for (let attempt = 0; attempt < 100 && !saved; attempt++) {
    saved = fs.readdirSync(downloads).find((name) => name.endsWith(".gaikaku")) || null;
    if (!saved) await sleep(200);
  }
  assert.ok(saved, "the lesson was not downloaded");
  const lesson = path.join(downloads, "lesson.gaikaku");
  fs.copyFileSync(path.join(downloads, saved), lesson);
  const asSaved = await settle(page);

  // The figure changed (正多角形にする), so that opening has something to put back.
  xdotool("key", "--window", window, "ctrl+e");
  await sleep(500);
  const changed = await settle(page);
  assert.ok(differing(asSaved, changed, whole(asSaved)).length > 0, "正多角形にする did not change the figure");

  const before = await page.evaluate(() => exteriorAngles.state.announced.length);
  const heardBefore = heard.length;
  xdotool("key", "--window", window, "ctrl+o");
  // Chromium's GTK chooser; its title is the browser's own.
  const chooser = await windowNamed("^(Open File|ファイルを開く)$", 20);
  assert.ok(chooser, "Ctrl+O showed no file chooser");
  xdotool("windowactivate", "--sync", chooser);
  await sleep(500);
  xdotool("key", "--clearmodifiers", "ctrl+l");
  await sleep(300);
  xdotool("type", "--delay", "30", lesson);
  await sleep(800);
  // 開く by its mnemonic. Return in the location field would take the chooser's キャンセル in this
  // chooser, and the page would be told of no file at all.
  xdotool("key", "--clearmodifiers", "alt+o");

  await page.waitForFunction((n) => exteriorAngles.state.announced.length > n, { timeout: 15000 }, before);
  const opened = await settle(page);
  const announced = (await page.evaluate(() => exteriorAngles.state.announced)).slice(before);
  assert.equal(announced.length, 1, JSON.stringify(announced));
  assert.match(announced[0], /^lesson を開いた。五角形、頂点 5 個$/);
  assert.deepEqual(heard.slice(heardBefore), announced, "the live region did not say the sentence once");
  const off = differing(asSaved, opened, whole(asSaved));
  assert.equal(off.length, 0, `the opened figure differs from the saved one in ${off.length} pixels, from ${off[0]}`);
});
