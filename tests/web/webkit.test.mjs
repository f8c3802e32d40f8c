// The lesson in WebKitGTK, the engine of the iPads: MiniBrowser --automation driven by
// WebKitWebDriver through selenium-webdriver, on the X server run.sh gives it. The driver emulates
// no device pixel ratio: the lesson runs at 1.
import path from "node:path";
import { createRequire } from "node:module";
import { waitRunning, windowPlace } from "./lesson.mjs";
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
