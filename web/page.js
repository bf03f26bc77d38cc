// The page side of the browser game: downloads the build with a real progress bar, starts the
// program with the page's URL as its arguments, keeps one tab the writer of the progress, tells
// the game when the page goes to the background, opens the audio on the first touch, and
// exposes window.island for people and tests.
'use strict';

(function () {
  const island = (window.island = window.island || {});
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const barFill = document.getElementById('bar-fill');
  const loadingStatus = document.getElementById('loading-status');
  const notice = document.getElementById('notice');

  // ---------------------------------------------------------------------------------------
  // Messages

  let noticeTimer = 0;
  // Shows one line over the game; an error stays, anything else fades after a while.
  function showNotice(text, { error = false, seconds = 6 } = {}) {
    notice.textContent = text;
    notice.classList.toggle('error', error);
    notice.hidden = false;
    clearTimeout(noticeTimer);
    if (!error) noticeTimer = setTimeout(() => (notice.hidden = true), seconds * 1000);
  }
  island.showNotice = showNotice;

  let failed = false;
  function fail(text) {
    if (failed) return;
    failed = true;
    island.error = text;
    loadingStatus.textContent = text;
    showNotice(text, { error: true });
    console.error('island: ' + text);
  }

  // ---------------------------------------------------------------------------------------
  // The URL's parameters are the program's flags: ?scene=words is --scene words. Only these
  // keys become flags, each value its own argument, so a URL cannot make up other flags; the
  // program checks the values as it checks its command line. Other parameters (a link's
  // tracking tags) are none of the game's business and are left alone.
  const URL_FLAGS = {
    scene: 'value',
    seed: 'value',
    seconds: 'value',
    autopilot: 'switch',
    fps: 'switch',
  };

  function argumentsFromUrl(search) {
    const params = new URLSearchParams(search);
    const args = [];
    for (const [key, kind] of Object.entries(URL_FLAGS)) {
      if (!params.has(key)) continue;
      const value = params.get(key);
      if (kind === 'switch') {
        if (value === '' || value === '1' || value === 'true') args.push('--' + key);
        else if (value !== '0' && value !== 'false')
          throw new Error(`?${key}= takes 1 or 0, not "${value}"`);
      } else {
        if (value === '') throw new Error(`?${key}= needs a value`);
        args.push('--' + key, value);
      }
    }
    return args;
  }
  island.argumentsFromUrl = argumentsFromUrl;

  // ---------------------------------------------------------------------------------------
  // One writer: the progress lives in this browser's storage for every tab of the game, and
  // two tabs writing it would each overwrite the other's gold. The first tab holds a Web Lock
  // as long as it lives; a second one plays from what was saved but writes nothing.
  function acquireWriterLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks
        .request('island-progress', { ifAvailable: true }, (lock) => {
          if (!lock) {
            resolve(false);
            return undefined;
          }
          resolve(true);
          // Held until the page goes away.
          return new Promise(() => {});
        })
        .catch(() => resolve(true));
    });
  }

  // ---------------------------------------------------------------------------------------
  // Downloads. build.json (written with the build) names every file and its size, so the bar
  // is right even when the server sends the files compressed.

  const progress = {
    expected: new Map(), // file -> bytes
    received: new Map(),
    started: false, // the program is running: the last part of the bar
    stage: 0, // 0 downloading, 1 compiled, 2 running, 3 first frame
    expect(file, bytes) {
      if (bytes > 0) this.expected.set(file, bytes);
    },
    add(file, bytes) {
      this.received.set(file, (this.received.get(file) || 0) + bytes);
      this.draw();
    },
    fraction() {
      let expected = 0;
      let received = 0;
      for (const [file, bytes] of this.expected) {
        expected += bytes;
        received += Math.min(bytes, this.received.get(file) || 0);
      }
      const download = expected > 0 ? received / expected : 0;
      // The download is most of the wait; compiling, starting and the first frame the rest.
      return 0.85 * download + 0.05 * Math.min(this.stage, 3);
    },
    draw() {
      const percent = Math.round(100 * Math.min(1, this.fraction()));
      barFill.style.width = percent + '%';
      loading.setAttribute('aria-valuenow', String(percent));
      island.loadProgress = percent;
      if (this.stage === 0) {
        let received = 0;
        for (const bytes of this.received.values()) received += bytes;
        const expected = [...this.expected.values()].reduce((a, b) => a + b, 0);
        if (expected > 0)
          loadingStatus.textContent = `Loading… ${(received / 1048576).toFixed(1)} of ${(
            expected / 1048576
          ).toFixed(1)} MB`;
      }
    },
    setStage(stage, text) {
      this.stage = Math.max(this.stage, stage);
      if (text) loadingStatus.textContent = text;
      this.draw();
    },
  };

  async function fetchOk(file) {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`cannot download ${file}: ${response.status} ${response.statusText}`);
    return response;
  }

  // A response body that counts its bytes as they arrive.
  function counted(file, response) {
    if (!response.body || !window.ReadableStream) return response;
    const reader = response.body.getReader();
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        progress.add(file, value.byteLength);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(stream, { headers: response.headers });
  }

  async function downloadBuffer(file) {
    const response = counted(file, await fetchOk(file));
    const buffer = await response.arrayBuffer();
    if (!response.body) progress.add(file, buffer.byteLength);
    return buffer;
  }

  // Compiles the module while it downloads.
  async function compileWasm(file) {
    const response = counted(file, await fetchOk(file));
    if (WebAssembly.compileStreaming && /wasm/.test(response.headers.get('Content-Type') || '')) {
      return WebAssembly.compileStreaming(response);
    }
    return WebAssembly.compile(await response.arrayBuffer());
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.async = true;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${src}`));
      document.body.appendChild(script);
    });
  }

  // ---------------------------------------------------------------------------------------
  // The canvas: the whole layout viewport, at the device's pixel ratio, but never more
  // pixels than a 1080 x 1920 phone screen and never more than 2 pixels to a CSS pixel: past
  // that a phone's GPU pays in frames for detail nobody sees. The program reads this size
  // every frame and lays the game out again when it changes (rotation, a resized window).
  const MAX_PIXEL_RATIO = 2;
  const MAX_PIXELS = 1080 * 1920;

  function canvasSize() {
    const rect = canvas.getBoundingClientRect();
    const cssWidth = Math.max(1, rect.width || window.innerWidth);
    const cssHeight = Math.max(1, rect.height || window.innerHeight);
    let ratio = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO);
    ratio = Math.min(ratio, Math.sqrt(MAX_PIXELS / (cssWidth * cssHeight)));
    ratio = Math.max(ratio, 0.25);
    return {
      width: Math.max(1, Math.round(cssWidth * ratio)),
      height: Math.max(1, Math.round(cssHeight * ratio)),
      cssWidth,
      cssHeight,
    };
  }
  island.canvasSize = canvasSize;

  // ---------------------------------------------------------------------------------------
  // The phone's keyboard. The program focuses the hidden field while one of its text fields
  // is edited (web/text-entry in the program's glue); the keyboard's height is what it hides
  // of the layout viewport, as the visual viewport says.
  function keyboardHeightCss() {
    const vv = window.visualViewport;
    if (!vv) return 0;
    const hidden = window.innerHeight - (vv.height + vv.offsetTop);
    return hidden > 1 ? hidden : 0;
  }
  island.keyboardHeightCss = keyboardHeightCss;

  // ---------------------------------------------------------------------------------------
  // Sound: browsers keep audio closed until the player touches the page. Every touch, click
  // or key tries to open it until it is running; the game's sound device may open after the
  // first touch, so one try is not enough.
  function audioContext() {
    const sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }
  let audioHeldForBackground = false;
  function unlockAudio() {
    const context = audioContext();
    if (context && context.state === 'suspended' && !audioHeldForBackground) {
      context.resume().catch(() => {});
    }
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }

  // ---------------------------------------------------------------------------------------
  // A page never scrolls, zooms or shows a menu under a long press while playing.
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'gesturechange']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  document.addEventListener(
    'touchmove',
    (e) => {
      if (e.touches.length > 1 || e.target === canvas) e.preventDefault();
    },
    { passive: false }
  );
  // A double tap zooms on some browsers despite the viewport; a quick second tap is the
  // game's, not the browser's.
  let lastTouchEnd = 0;
  document.addEventListener(
    'touchend',
    (e) => {
      const now = performance.now();
      if (now - lastTouchEnd < 350 && e.target === canvas) e.preventDefault();
      lastTouchEnd = now;
    },
    { passive: false }
  );
  window.addEventListener('wheel', (e) => e.ctrlKey && e.preventDefault(), { passive: false });

  // ---------------------------------------------------------------------------------------
  // The life cycle. A hidden page (a tab switched, the phone locked, another app) is the
  // game's background: it saves and holds its time, sound and haptics; `pagehide` saves too,
  // since a phone may end a page without saying more. The calls go straight to the program,
  // not through its frames: a hidden page gets no frames.
  function call(name, ...args) {
    const Module = window.Module;
    if (!island.running || !Module || typeof Module[name] !== 'function') return;
    try {
      Module[name](...args);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) console.error(e);
    }
  }

  function setBackground(background) {
    call('_island_set_background', background ? 1 : 0);
    const context = audioContext();
    if (!context) return;
    // The mixer is held by the game; the context itself is suspended too, so a hidden page
    // costs no audio thread.
    if (background && context.state === 'running') {
      audioHeldForBackground = true;
      context.suspend().catch(() => {});
    } else if (!background && audioHeldForBackground) {
      audioHeldForBackground = false;
      context.resume().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', () => setBackground(document.hidden));
  window.addEventListener('pagehide', () => {
    call('_island_page_hide');
    setBackground(true);
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) setBackground(document.hidden);
  });
  document.addEventListener('freeze', () => call('_island_page_hide'));

  // ---------------------------------------------------------------------------------------
  // window.island: what people and tests can ask.

  // The run report, as `--report` writes it (an object; null before the program runs).
  island.report = function () {
    const Module = window.Module;
    if (!island.running || !Module || typeof Module._island_report !== 'function') return null;
    const text = Module.UTF8ToString(Module._island_report());
    return JSON.parse(text);
  };

  // Called by the program once its first frame is on the screen.
  island.firstFrame = function () {
    if (island.startMs !== undefined) return;
    island.startMs = performance.now();
    progress.setStage(3, 'Ready');
    loading.classList.add('done');
    setTimeout(() => (loading.hidden = true), 300);
    const storageError = window.Module && window.Module.islandStorageError;
    if (storageError)
      showNotice(`This browser does not let the game keep its progress (${storageError}): it plays, but saves nothing.`, {
        error: true,
      });
    else if (island.writer === false)
      showNotice('Island is open in another tab: this one plays, but saves nothing.', { seconds: 10 });
    registerServiceWorker();
  };

  // Called by the program when it cannot write the progress (another tab holds it, or
  // the storage refuses): one line the player reads.
  island.say = function (text, error) {
    showNotice(text, { error: !!error, seconds: 8 });
  };

  // ---------------------------------------------------------------------------------------
  // Offline: once the game runs, a service worker keeps every file of this build, so the next
  // visit starts without the network.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(
      (registration) => (island.serviceWorker = registration),
      (e) => console.warn('island: no offline copy: ' + e.message)
    );
  }

  // ---------------------------------------------------------------------------------------
  // Start.

  async function buildInfo() {
    try {
      const response = await fetch('build.json', { cache: 'no-cache' });
      if (response.ok) return await response.json();
    } catch (e) {
      // Offline without a service worker: the downloads below say what is missing.
    }
    return { version: '', files: {} };
  }

  async function start() {
    let args;
    try {
      args = argumentsFromUrl(location.search);
    } catch (e) {
      fail(e.message);
      return;
    }
    island.arguments = args;
    const [info, writer] = await Promise.all([buildInfo(), acquireWriterLock()]);
    island.version = info.version;
    island.writer = writer;
    const files = info.files || {};
    for (const file of ['island.js', 'island.wasm', 'island.data']) progress.expect(file, files[file] || 0);
    progress.draw();

    const wasm = compileWasm('island.wasm');
    const data = downloadBuffer('island.data');
    const script = downloadBuffer('island.js');
    let wasmModule;
    let dataBuffer;
    let scriptBuffer;
    try {
      [wasmModule, dataBuffer, scriptBuffer] = await Promise.all([wasm, data, script]);
    } catch (e) {
      fail(navigator.onLine === false ? 'You are offline and the game is not saved on this device yet.' : e.message);
      return;
    }
    progress.setStage(1, 'Starting…');

    const size = canvasSize();
    let lastError = '';
    window.Module = {
      canvas,
      arguments: args,
      // Read by the program: whether this tab may write the progress.
      islandWriter: writer,
      // The canvas size the program should draw at, in pixels (see canvasSize).
      islandCanvasSize: canvasSize,
      islandKeyboardHeightCss: keyboardHeightCss,
      islandInitialSize: size,
      print: (text) => console.log(text),
      printErr: (text) => {
        lastError = text;
        console.info(text);
      },
      locateFile: (path) => path,
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(wasmModule, imports).then(
          (instance) => receiveInstance(instance, wasmModule),
          (e) => fail('cannot start the game: ' + e.message)
        );
        return {};
      },
      getPreloadedPackage(name) {
        if (!/island\.data$/.test(name) || !dataBuffer) return null;
        const buffer = dataBuffer;
        dataBuffer = null; // handed over once; the program keeps its own copy
        return buffer;
      },
      onRuntimeInitialized() {
        island.running = true;
        progress.setStage(2, 'Starting…');
      },
      onExit(code) {
        island.running = false;
        island.exitCode = code;
        if (code !== 0) fail(lastError.replace(/^island: /, '') || `the game stopped (code ${code})`);
      },
      onAbort(what) {
        island.running = false;
        fail('the game stopped: ' + (lastError || what));
      },
    };
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      showNotice('The graphics were reset by the browser: reload the page to go on.', { error: true });
    });
    // The script was downloaded with the rest (and counted); it runs from that copy.
    const url = URL.createObjectURL(new Blob([scriptBuffer], { type: 'text/javascript' }));
    try {
      await addScript(url);
    } catch (e) {
      fail('cannot start the game: island.js does not load');
    }
  }

  window.addEventListener('error', (e) => {
    if (e.error && e.error.name === 'ExitStatus') return;
    if (!island.running && island.startMs === undefined) fail(e.message || 'the game could not start');
  });

  start();
})();
