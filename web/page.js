// The page around the program: it checks that the browser can run it, loads it (qtloader.js),
// and does for it what only the page can: the screen reader's elements of Qt's switched on from the
// start and named where Qt leaves them unnamed, one polite live region for the program's
// announcements; the whole Japanese face, fetched while the name box is open; the notice that the
// program has ended; the service worker that keeps it usable offline.
"use strict";

const exteriorAngles = (() => {
  const screen = document.getElementById("screen");
  const message = document.getElementById("message");
  const messageText = document.getElementById("message-text");
  const restart = document.getElementById("restart");
  const announcements = document.getElementById("announcements");
  let program = null; // the Emscripten module once it runs

  // What the tests and benchmarks read: the fitted scale, whether the program has ended, errors.
  const state = { running: false, scale: 0, factor: 0, fits: 0, ended: false, faceLoaded: false, boxOpen: false,
                  screenReader: false, announced: [], errors: [] };

  // Uncaught errors and unhandled rejections, for the tests to see in every engine (not all
  // drivers report them), each with the first lines of its stack: a fault in the program names its
  // wasm functions there (by index, in exterior-angles.js.symbols beside the build).
  const record = (text, error) => {
    const stack = error && typeof error.stack === "string" ? error.stack.split("\n").slice(0, 12) : [];
    state.errors.push([String(text), ...stack].join("\n"));
  };
  window.addEventListener("error", (event) => record(event.message, event.error));
  window.addEventListener("unhandledrejection", (event) => record(event.reason, event.reason));

  function say(text, offerRestart) {
    messageText.textContent = text;
    restart.hidden = !offerRestart;
    message.hidden = false;
    screen.classList.add("hidden");
  }

  // Whether the page can run at all here; if not, the reason in Japanese.
  function obstacle() {
    if (location.protocol === "file:") {
      return "このページは、ファイルを直接開いても動きません（ブラウザーが WebAssembly の" +
             "読み込みを止めるため）。Web サーバーに置いて、その URL（https://…）を開いてください。";
    }
    if (typeof WebAssembly === "undefined") {
      return "このブラウザーは WebAssembly を使えないため、このページを表示できません。" +
             "新しい Chrome、Edge、Safari、Firefox で開いてください。";
    }
    return null;
  }

  function start(name) {
    const reason = obstacle();
    if (reason) {
      say(reason, false);
      return;
    }
    restart.addEventListener("click", () => location.reload());
    quietClipboardQueries();
    say("読み込んでいます…", false);
    // Files go as downloads and come from the browser's file chooser in every browser, as the page
    // tells the pupil: Qt would otherwise use the file system pickers where a browser has them,
    // whose save picker some browsers refuse outside a click of the page's own.
    window.showSaveFilePicker = undefined;
    window.showOpenFilePicker = undefined;
    // Qt builds a program as a module whose entry function is named after it.
    const entryFunction = window[name.replace(/[^A-Za-z0-9_]/g, "_") + "_entry"];
    qtLoad({
      qt: {
        containerElements: [screen],
        entryFunction,
        onLoaded: () => {
          message.hidden = true;
          screen.classList.remove("hidden");
        },
        onExit: (exit) => {
          if (exit.crashed) {
            say("このページを開けませんでした（" + exit.text + "）。ページを読み込み直してください。", true);
          } else {
            programEnded();
          }
        },
      },
      // The module, for the calls into the program, before its main() runs.
      preRun: [(module) => { program = module; }],
    }).catch(() => {}); // a failure is shown by onExit
  }

  // Qt asks at its start how the clipboard's permissions stand and never looks at the answer;
  // WebKit, which knows no permission of that name, rejects the question, and the rejection would
  // go unhandled at every start. It is handled here; the caller still gets the same answer.
  function quietClipboardQueries() {
    const permissions = navigator.permissions;
    if (!permissions || typeof permissions.query !== "function") return;
    const query = permissions.query.bind(permissions);
    permissions.query = (descriptor) => {
      const answer = query(descriptor);
      if (descriptor && /^clipboard-/.test(descriptor.name)) answer.catch(() => {});
      return answer;
    };
  }

  // Once the program is on the screen: the service worker then stores the page's files for offline
  // use, the whole face among them, without taking the line from the program's first download.
  function keepForOffline() {
    if (!("serviceWorker" in navigator)) return;
    requestAnimationFrame(() => setTimeout(() => navigator.serviceWorker.register("sw.js").catch(() => {}), 0));
  }

  // ---- The screen reader's elements ----

  // Qt lays its elements for screen readers under the window only once its (visually hidden,
  // English) button for them is pressed. The page presses it as soon as the window stands, so that
  // a pupil who cannot see the page never has to find it; "?screen-reader=off" leaves it unpressed
  // (to measure what the elements cost).
  // Qt's screen: a shadow tree in a container Qt puts into ours.
  function qtRoot() {
    const shadowHost = screen.querySelector("#qt-shadow-container");
    return shadowHost ? shadowHost.shadowRoot : null;
  }

  // Qt sizes a window's canvas in whole CSS pixels and fills it with a picture in device pixels: at
  // a ratio such as 1.5 a window 641 CSS pixels high (961.5 device pixels) would show its 962 rows
  // squeezed, blurred. Each window's canvas is shown at its own device pixels instead; the fit puts
  // its corner on a whole device pixel. At ratios 1 and 2 the two sizes are the same.
  let watchingCanvases = null;
  function showCanvasesAtDevicePixels() {
    const root = qtRoot();
    if (!root) return;
    const fit = (canvas) => {
      for (const [side, pixels] of [["width", canvas.width], ["height", canvas.height]]) {
        const css = pixels / devicePixelRatio + "px";
        if (canvas.style[side] !== css) canvas.style[side] = css;
      }
    };
    root.querySelectorAll("canvas.qt-window-content").forEach(fit);
    if (watchingCanvases) return;
    watchingCanvases = new MutationObserver(() => root.querySelectorAll("canvas.qt-window-content").forEach(fit));
    watchingCanvases.observe(root, { childList: true, subtree: true, attributes: true,
                                     attributeFilter: ["width", "height"] });
  }

  let watchingForButton = null;
  function switchOnScreenReader() {
    if (state.screenReader || watchingForButton || new URLSearchParams(location.search).get("screen-reader") === "off") {
      return;
    }
    const root = qtRoot();
    if (!root) return;
    const press = () => {
      const button = root.querySelector("button.hidden-visually-read-by-screen-reader");
      if (!button) return false;
      state.screenReader = true;
      button.click();
      program.exteriorAnglesScreenReaderOn();
      return true;
    };
    // The window's elements join the page once it is shown, a little after its first fit.
    if (press()) return;
    watchingForButton = new MutationObserver(() => {
      if (press()) watchingForButton.disconnect();
    });
    watchingForButton.observe(root, { childList: true, subtree: true });
  }

  function setAttribute(element, name, value) {
    if (value === null || value === "" || value === false) {
      if (element.hasAttribute(name)) element.removeAttribute(name);
    } else if (element.getAttribute(name) !== String(value)) {
      element.setAttribute(name, value);
    }
  }

  // What the program says of each element (app/WebAccessibility.cpp): one list per window, in
  // reading order, each entry with Qt's element id, role, name, description, value, state and
  // rectangle in CSS pixels of the window it is drawn in (`container`, Qt's element for that
  // window: the window's own, or that of the view that shows it scaled). The elements go into that
  // window's container. Returns the ids of the entries that have no element yet.
  function describeElements(windows) {
    const root = qtRoot();
    const missing = [];
    if (!root) return missing;
    for (const { container: windowId, entries } of windows) {
      const shown = root.getElementById(windowId);
      const container = shown && shown.querySelector(".qt-window-a11y-container");
      if (!container) continue;
      const order = [];
      for (const entry of entries) {
        const element = root.getElementById(entry.id);
        if (!element) {
          missing.push(entry.id);
          continue;
        }
        if (!element.parentElement || !element.parentElement.classList.contains("qt-window-a11y-container") ||
            order.includes(element)) {
          continue;
        }
        order.push(element);
        describeElement(element, entry);
      }
      // The reading order is the tree's; Qt appends an element again whenever its widget is shown,
      // into the container of the widget's own window, which a view may keep off the screen.
      const now = [...container.children].filter((child) => order.includes(child));
      if (now.length !== order.length || now.some((child, index) => child !== order[index])) {
        const focused = root.activeElement;
        for (const element of order) container.appendChild(element);
        if (focused && order.includes(focused)) focused.focus();
      }
    }
    return missing;
  }

  function describeElement(element, entry) {
    setAttribute(element, "role", entry.role);
    setAttribute(element, "aria-level", entry.role === "heading" ? 1 : null);
    setAttribute(element, "aria-label", entry.name);
    setAttribute(element, "aria-description", entry.description);
    if (entry.role === "combobox") {
      // What the box shows is read as its value, which the browser gives only a box that can take
      // the focus (as the desktop's can); Qt writes the name into it and leaves it unfocusable.
      if (element.textContent !== entry.value) element.textContent = entry.value;
      if (!element.hasAttribute("tabindex")) element.setAttribute("tabindex", "-1");
    }
    if (element.type === "checkbox" || element.type === "radio") {
      element.checked = entry.checked;
    } else {
      setAttribute(element, "aria-pressed", entry.checkable ? String(entry.checked) : null);
    }
    setAttribute(element, "aria-disabled", entry.disabled ? "true" : null);
    setAttribute(element, "aria-hidden", entry.hidden ? "true" : null);
    // Over the control as drawn, so that a finger exploring the screen finds it there.
    const style = element.style;
    for (const side of ["left", "top", "width", "height"]) {
      const css = entry[side].toFixed(2) + "px";
      if (style[side] !== css) style[side] = css;
    }
  }

  // ---- Calls from the program ----

  function fitted(scale, factor) {
    state.running = true;
    state.scale = scale;
    state.factor = factor;
    state.fits += 1;
    if (state.fits === 1) keepForOffline();
    showCanvasesAtDevicePixels();
    switchOnScreenReader();
  }

  // The viewport is too small to show the window legibly (the program's text says so), or, with
  // no text, large enough again.
  let tooSmall = false;
  function viewportTooSmall(text) {
    if (text) {
      tooSmall = true;
      say(text, false);
    } else if (tooSmall && !state.ended) {
      tooSmall = false;
      message.hidden = true;
      screen.classList.remove("hidden");
    }
  }

  // Qt's own input element, which takes the browser's keys and input method for a text field.
  function qtInput() {
    return [...document.body.querySelectorAll("input")].find((element) => "data-qinputcontext" in element) || null;
  }

  // The name box has opened (or closed): `name` is its field's accessible name. Qt's input element
  // is named as the field, which a reader then reads out, and handed back for the program to
  // focus while the gesture that opened the box is still being handled (null if there is none).
  function textBox(open, name) {
    state.boxOpen = open;
    const input = qtInput();
    if (!input) return null;
    setAttribute(input, "aria-label", open ? name : null);
    return input;
  }

  // A picture for the clipboard (PNG bytes in the program's memory), written at once, inside the
  // pupil's gesture, as some browsers require; the program hears afterwards whether the browser
  // took it (a browser may refuse it, or have no clipboard for a page served without https).
  function copyPicture(bytes, copy) {
    const answer = (written) => program.exteriorAnglesCopied(copy, written);
    const clipboard = navigator.clipboard;
    if (!clipboard || typeof clipboard.write !== "function" || typeof ClipboardItem !== "function") {
      Promise.resolve(false).then(answer);
      return;
    }
    let written;
    try {
      written = clipboard.write([new ClipboardItem({ "image/png": new Blob([bytes.slice()], { type: "image/png" }) })]);
    } catch (error) {
      written = Promise.reject(error);
    }
    Promise.resolve(written).then(() => answer(true), () => answer(false));
  }

  // A sentence the program announces, read once by the screen reader: the region's text is
  // replaced, and a sentence the same as the last is told apart by a space of no width, so that
  // the region changes and it is read again.
  function announce(sentence) {
    const last = state.announced[state.announced.length - 1];
    announcements.textContent = sentence === last && announcements.textContent === sentence ? sentence + "\u200b"
                                                                                              : sentence;
    state.announced.push(sentence);
  }

  // The whole gothic face, for a pupil's name in any kanji: fetched once, handed to the program.
  let facePromise = null;
  function fetchWholeFace() {
    facePromise = facePromise || fetch("fonts/ipagp.ttf").then((response) => {
      if (!response.ok) throw new Error(response.status);
      return response.arrayBuffer();
    });
    facePromise.then((bytes) => {
      state.faceLoaded = true;
      program.exteriorAnglesFaceArrived(new Uint8Array(bytes));
    }, () => {
      facePromise = null;
      program.exteriorAnglesFaceFailed();
    });
  }

  function programEnded() {
    if (state.ended) return;
    state.ended = true;
    say("「多角形の外角」を終了しました。", true);
    restart.focus();
  }

  // A pointer the system takes away (iPadOS's swipes from the screen's edge) ends with a cancel,
  // not a release; Qt's wasm platform ends a touch point only at its release, and the program
  // would never hear the end of the drag, memo stroke or carry. The cancel reaches Qt as a release
  // where the pointer was last seen (a cancel's own position is not reliable in every engine), so
  // that the gesture ends as a lifted finger ends it: the figure stays where it was dragged and the
  // move is announced. It is taken before it reaches Qt's elements, deep in their shadow tree.
  const lastSeen = new Map(); // pointerId -> the last pointer event
  const seen = (event) => lastSeen.set(event.pointerId, event);
  window.addEventListener("pointerdown", seen, true);
  window.addEventListener("pointermove", seen, true);
  window.addEventListener("pointerup", (event) => lastSeen.delete(event.pointerId), true);
  window.addEventListener("pointercancel", (event) => {
    const target = event.composedPath()[0];
    if (!screen.contains(event.target) || !(target instanceof Element)) return;
    event.stopImmediatePropagation();
    const last = lastSeen.get(event.pointerId) || event;
    lastSeen.delete(event.pointerId);
    target.dispatchEvent(new PointerEvent("pointerup", {
      bubbles: true, composed: true, cancelable: true, pointerId: event.pointerId, pointerType: event.pointerType,
      isPrimary: event.isPrimary, clientX: last.clientX, clientY: last.clientY, screenX: last.screenX,
      screenY: last.screenY, button: 0, buttons: 0, width: last.width, height: last.height, pressure: 0,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey, metaKey: event.metaKey,
    }));
  }, true);

  // The right button is the program's (it clears the drawing area), not the browser's menu.
  screen.addEventListener("contextmenu", (event) => event.preventDefault());

  // A finger on the page outside the window neither scrolls nor zooms it.
  document.addEventListener("touchmove", (event) => event.preventDefault(), { passive: false });
  document.addEventListener("gesturestart", (event) => event.preventDefault());

  // The program's memory now, in bytes: a WebAssembly memory only grows, so this is its peak.
  const memoryBytes = () => (program && program.HEAP8 ? program.HEAP8.buffer.byteLength : 0);

  return { start, fitted, viewportTooSmall, textBox, copyPicture, announce, describeElements, fetchWholeFace,
           programEnded, memoryBytes, state };
})();
window.exteriorAngles = exteriorAngles;
