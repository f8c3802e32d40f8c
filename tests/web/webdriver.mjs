// WebKitGTK (MiniBrowser --automation, driven by WebKitWebDriver through selenium-webdriver) as a page
// of the shape lesson.mjs takes from puppeteer: evaluate, waitForFunction, screenshot, viewport,
// mouse, keyboard. Only what the tests use, at a device pixel ratio of 1 (the driver emulates no
// other).
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.NODE_PATH, "/"));
const { Builder, Capabilities, Key, Button, Origin } = require("selenium-webdriver");

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// Puppeteer's key names, as the lesson's steps use them, in WebDriver's characters.
const KEYS = { ArrowRight: Key.ARROW_RIGHT, ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
               Space: " ", Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Control: Key.CONTROL, Shift: Key.SHIFT, Alt: Key.ALT };
const keyOf = (name) => KEYS[name] || (/^Key[A-Z]$/.test(name) ? name.slice(3).toLowerCase() : name);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A WebKitWebDriver of its own and one MiniBrowser session (its page, and close() to end both),
// whose locale (and so navigator.language) is `locale` and whose downloads go into `downloads`
// (the user's download folder of GLib's, in a home of its own). The driver hands its environment
// on to the browser.
//
// The browser's script engine runs without its baseline WebAssembly compiler (JSC_useBBQJIT=0; the
// interpreter and the optimising tier remain). With it, this WebKitGTK faults now and then in the
// page's first seconds, at random places in Qt's painting code, through pointers read as garbage:
// a build of the page with its memory checks on faulted or never ran in 17 of 192 starts with three
// browsers side by side (27 with only the optimising tier off), and in 0 of 192 each with that
// compiler off, with only the interpreter, or with the compilers not running beside the page
// (the page is single-threaded); chromium never faulted. The fault follows the engine's baseline
// compiler, not the page, and must not make this suite's verdicts random.
// EXTERIOR_ANGLES_WEBKIT_DEFAULT_JIT=1 keeps the engine's default, to look at it.
export async function launchWebKit(locale, downloads, env = {}) {
  const home = fs.mkdtempSync(path.join(downloads, "..", "webkit-home-"));
  fs.mkdirSync(path.join(home, ".config"));
  fs.writeFileSync(path.join(home, ".config", "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  const engine = process.env.EXTERIOR_ANGLES_WEBKIT_DEFAULT_JIT === "1" ? {} : { JSC_useBBQJIT: "0" };
  env = { HOME: home, XDG_CONFIG_HOME: path.join(home, ".config"), XDG_DATA_HOME: path.join(home, ".local/share"),
          XDG_CACHE_HOME: path.join(home, ".cache"), ...engine, ...env };
  const port = await freePort();
  const driverProcess = spawn("/usr/bin/WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"],
                              { stdio: "ignore", detached: true,
                                env: { ...process.env, LANG: locale, LC_ALL: "", ...env } });
  // The driver and the browser it started, as one process group.
  const stop = () => {
    try {
      process.kill(-driverProcess.pid, "SIGKILL");
    } catch {}
  };
  process.on("exit", stop);
  const capabilities = new Capabilities({ browserName: "MiniBrowser",
                                          "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } });
  let driver = null;
  for (let attempt = 0; attempt < 50 && !driver; attempt++) {
    try {
      driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
    } catch (error) {
      if (attempt === 49 || driverProcess.exitCode !== null) throw error;
      await sleep(100);
    }
  }
  // One session, one page: a test's page.close() leaves it to the next test.
  return {
    page: new WebDriverPage(driver),
    close: async () => {
      await Promise.race([driver.quit().catch(() => {}), sleep(5000)]);
      stop();
    },
  };
}

class WebDriverPage {
  constructor(driver) {
    this.driver = driver;
    this.size = { width: 0, height: 0, deviceScaleFactor: 1 };
    this.mouse = {
      move: (x, y) => {
        this.pointer = [Math.round(x), Math.round(y)];
        return this.actions((a) => a.move({ x: this.pointer[0], y: this.pointer[1], origin: Origin.VIEWPORT }));
      },
      down: ({ button = "left" } = {}) =>
        button === "right" ? this.rightButton("pointerdown") : this.actions((a) => a.press(Button.LEFT)),
      up: ({ button = "left" } = {}) =>
        button === "right" ? this.rightButton("pointerup") : this.actions((a) => a.release(Button.LEFT)),
      click: async (x, y, { button = "left" } = {}) => {
        await this.mouse.move(x, y);
        await this.mouse.down({ button });
        await this.mouse.up({ button });
      },
    };
    this.keyboard = {
      down: (name) => this.actions((a) => a.keyDown(keyOf(name))),
      up: (name) => this.actions((a) => a.keyUp(keyOf(name))),
      press: (name) => this.actions((a) => a.keyDown(keyOf(name)).keyUp(keyOf(name))),
      type: (text) => this.actions((a) => a.sendKeys(text)),
    };
  }

  // After WebKitWebDriver's right button press, which brings the context menu's event (the page
  // keeps the menu from the browser), the driver delivers no pointer event any more. The right
  // button's press and release are dispatched to the element under the pointer instead, the
  // nearest this driver can do.
  async rightButton(type) {
    await this.evaluate((type, x, y) => {
      const host = document.querySelector("#qt-shadow-container");
      const target = (host && host.shadowRoot.elementFromPoint(x, y)) || document.elementFromPoint(x, y);
      target.dispatchEvent(new PointerEvent(type, { bubbles: true, composed: true, cancelable: true, clientX: x,
                                                    clientY: y, button: 2, buttons: type === "pointerdown" ? 2 : 0,
                                                    pointerId: 1, pointerType: "mouse", isPrimary: true }));
    }, type, this.pointer[0], this.pointer[1]);
  }

  actions(build) {
    return build(this.driver.actions({ async: true })).perform();
  }

  evaluate(fn, ...args) {
    return this.driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
  }

  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args).catch(() => null);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await sleep(polling);
    }
  }

  async screenshot() {
    return Buffer.from(await this.driver.takeScreenshot(), "base64");
  }

  viewport() {
    return this.size;
  }

  // The window's outer size is what WebDriver sets: the browser's own frame (which grows by a bar
  // after a download) is measured and added, so that the page gets the viewport asked for. The
  // window takes its new size some time after setRect returns (on a busy machine, long after), so
  // each attempt waits for the page's size to settle before it measures the frame again.
  async setViewport({ width, height }) {
    const innerSize = () => this.evaluate(() => [innerWidth, innerHeight]);
    let inner = await innerSize();
    for (let attempt = 0; attempt < 5 && (inner[0] !== width || inner[1] !== height); attempt++) {
      const rect = await this.driver.manage().window().getRect();
      await this.driver.manage().window().setRect({ width: width + rect.width - inner[0],
                                                    height: height + rect.height - inner[1] });
      let settled = 0;
      for (const end = Date.now() + 3000; Date.now() < end && settled < 3;) {
        await sleep(100);
        const now = await innerSize();
        settled = now[0] === inner[0] && now[1] === inner[1] ? settled + 1 : 0;
        inner = now;
        if (inner[0] === width && inner[1] === height) break;
      }
    }
    if (inner[0] !== width || inner[1] !== height) throw new Error(`the viewport is ${inner}, not ${width} x ${height}`);
    this.size = { width, height, deviceScaleFactor: 1 };
  }

  async close() {}

  goto(url) {
    return this.driver.get(url);
  }

  reload() {
    return this.driver.navigate().refresh();
  }
}
