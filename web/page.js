// The page around the program: it checks that the browser can run it, loads it (qtloader.js),
// and does for it what only the page can: a text field of its own over the name box, so that the
// browser's input method reaches it; the whole Japanese face, fetched while the box is open; the
// notice that the program has ended; the service worker that keeps it usable offline.
"use strict";

const exteriorAngles = (() => {
  const canvas = document.getElementById("qtcanvas");
  const message = document.getElementById("message");
  const messageText = document.getElementById("message-text");
  const restart = document.getElementById("restart");
  const field = document.getElementById("textfield");
  let program = null; // the Emscripten module once it runs
  let composing = false;

  // What the tests and benchmarks read: the fitted scale, and whether the program has ended.
  const state = { running: false, scale: 0, factor: 0, fits: 0, ended: false, faceLoaded: false };

  function say(text, offerRestart) {
    messageText.textContent = text;
    restart.hidden = !offerRestart;
    message.hidden = false;
    canvas.classList.add("hidden");
  }

  function webGLAvailable() {
    try {
      const probe = document.createElement("canvas");
      return !!(window.WebGLRenderingContext &&
                (probe.getContext("webgl") || probe.getContext("experimental-webgl")));
    } catch (e) {
      return false;
    }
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
    if (!webGLAvailable()) {
      return "このブラウザーでは WebGL（画面を描く機能）が使えないため、このページを表示できません。" +
             "ブラウザーの設定でハードウェア アクセラレーション（グラフィック アクセラレーション）を" +
             "有効にするか、別のブラウザーで開いてください。";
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
    const loader = QtLoader({
      canvasElements: [canvas],
      showLoader: () => say("読み込んでいます…", false),
      showError: (text) => say("このページを開けませんでした（" + text + "）。" +
                               "ページを読み込み直してください。", true),
      showExit: () => programEnded(),
      showCanvas: () => {
        message.hidden = true;
        canvas.classList.remove("hidden");
      },
    });
    // qtloader.js adds its own start-up step to this list; ours keeps the module for the calls
    // into the program.
    window.moduleConfig.preRun = [(module) => { program = module; }];
    loader.loadEmscriptenModule(name);
  }

  // Once the program is on the screen: the service worker then stores the page's files for offline
  // use, the whole face among them, without taking the line from the program's first download.
  function keepForOffline() {
    if (!("serviceWorker" in navigator)) return;
    requestAnimationFrame(() => setTimeout(() => navigator.serviceWorker.register("sw.js").catch(() => {}), 0));
  }

  // ---- Calls from the program ----

  function fitted(scale, factor) {
    state.running = true;
    state.scale = scale;
    state.factor = factor;
    state.fits += 1;
    if (state.fits === 1) keepForOffline();
  }

  // The viewport is too small to show the window legibly (the program's text says so), or, with
  // no text, large enough again.
  let tooSmall = false;
  function viewportTooSmall(text) {
    if (text) {
      tooSmall = true;
      field.hidden = true;
      say(text, false);
    } else if (tooSmall && !state.ended) {
      tooSmall = false;
      message.hidden = true;
      canvas.classList.remove("hidden");
    }
  }

  // Lays the page's field over the box's: (x, y, width, height) in the window's pixels, `device`
  // device pixels to one of them.
  function placeTextField(x, y, width, height, device, maxLength, text) {
    const box = canvas.getBoundingClientRect();
    const css = device / window.devicePixelRatio;
    field.style.left = box.left + x * css + "px";
    field.style.top = box.top + y * css + "px";
    field.style.width = width * css + "px";
    field.style.height = height * css + "px";
    field.style.fontSize = Math.max(8, Math.round(height * css * 0.6)) + "px";
    field.maxLength = maxLength;
    field.value = text;
    field.hidden = false;
    field.focus();
  }

  function removeTextField() {
    field.hidden = true;
    field.blur();
    canvas.focus();
  }

  function send() {
    if (program) program.exteriorAnglesTextTyped(field.value);
  }
  // Typed text goes in at once; composed text once the input method has committed it.
  field.addEventListener("compositionstart", () => { composing = true; });
  field.addEventListener("compositionend", () => { composing = false; send(); });
  field.addEventListener("input", (event) => { if (!event.isComposing && !composing) send(); });
  for (const type of ["keydown", "keyup", "keypress"]) {
    field.addEventListener(type, (event) => {
      event.stopPropagation(); // the program's keys are the canvas's
      if (type !== "keydown" || event.isComposing || composing || !program) return;
      if (event.key === "Enter") {
        event.preventDefault();
        send();
        program.exteriorAnglesTextFinished(true);
      } else if (event.key === "Escape") {
        event.preventDefault();
        program.exteriorAnglesTextFinished(false);
      }
    });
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
    field.hidden = true;
    say("「多角形の外角」を終了しました。", true);
    restart.focus();
  }

  // The right button is the program's (it clears the drawing area), not the browser's menu.
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  // A finger on the page outside the canvas neither scrolls nor zooms it.
  document.addEventListener("touchmove", (event) => {
    if (event.target !== field) event.preventDefault();
  }, { passive: false });
  document.addEventListener("gesturestart", (event) => event.preventDefault());

  return { start, fitted, viewportTooSmall, placeTextField, removeTextField, fetchWholeFace, programEnded, state };
})();
window.exteriorAngles = exteriorAngles;
