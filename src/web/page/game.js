'use strict';
// Where the game runs: wobbleboom.js and .wasm with the canvas they draw into. In a worker, with
// the page's canvas handed over as an OffscreenCanvas, the page's own work (painting, layout,
// its scripts) never delays a frame; where the browser cannot draw from a worker, page.js calls
// the host itself. Either way the page and the game speak only in the messages of contract.js.
(function (scope) {
  if (typeof scope.wobbleboomContract === 'undefined') scope.importScripts('contract.js');
  const contract = scope.wobbleboomContract;
  const { toGame, toPage, hooks, rect } = contract;
  const { width: WIDTH, height: HEIGHT } = contract.screen;
  const { x: RECT_X, y: RECT_Y, w: RECT_W, h: RECT_H } = rect.fields;
  const rectField = (memory, at, field) =>
    (field.signed ? memory.getInt16(at + field.at, true) : memory.getUint16(at + field.at, true));

  // The sprites download beside the game's code; a missing one is left out, and the game says
  // which it could not load.
  function fetchSprites() {
    return fetch('data/images/list.txt')
      .then((r) => (r.ok ? r.text() : ''))
      .then((list) => Promise.all(list.split('\n').filter((n) => n).map((name) =>
        fetch('data/images/' + name)
          .then((r) => (r.ok ? r.arrayBuffer() : null))
          .then((data) => [name, data]))))
      .catch(() => []);
  }

  function host(canvas, post, load) {
    // A canvas kept in memory, not on the graphics card: the game only ever puts rectangles of its
    // picture into it, a copy each, where an accelerated canvas uploads a texture for every one.
    // WebKitGTK's accelerated canvas corrupted its texture cache under that stream of uploads and
    // killed the tab (docs/browser-engines.md).
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const sprites = fetchSprites();
    let frame = null;
    let presents = 0;
    let mainRunning = false;
    // Run after each present, for scripts brought in by an import message (tests, benchmarks).
    const afterPresent = [];
    // While the page is out of sight the game waits at its next sleep (web_platform.cpp) for
    // the page to be shown again: no frame and no timer of its own.
    let pageHidden = false;
    const whenShown = [];

    // Straight calls into the game: ccall would take a call made while the game sleeps for an
    // asynchronous one and steal the promise of main.
    function callExport(name, ...args) {
      if (mainRunning) Module['_' + name](...args);
    }
    function pushKey(code, down, alt, shift) {
      if (!mainRunning) return;
      const buffer = Module._web_key_code();
      const length = Math.min(code.length, contract.keyCodeBytes - 1);
      for (let i = 0; i < length; ++i) Module.HEAPU8[buffer + i] = code.charCodeAt(i) & 0x7f;
      Module.HEAPU8[buffer + length] = 0;
      callExport('web_push_key', down ? 1 : 0, (alt ? 1 : 0) | (shift ? 2 : 0));
    }

    // What the page keeps for the game (storage), by the game's names: the page's copy at start,
    // and every write since, which goes to the page at once.
    const stored = new Map();
    function storedWrite(name, bytes) {
      stored.set(name, bytes);
      post({ type: toPage.store, name, bytes });
    }
    function storedRemove(name) {
      stored.delete(name);
      post({ type: toPage.unstore, name });
    }
    // How a replay asked for ended: contract.js's fields, from the game's integers in their order.
    const replayEnd = (fields) => Object.fromEntries(Object.entries(contract.replayEnd).map(([field, type], index) =>
      [field, type === 'boolean' ? Boolean(fields[index]) : fields[index]]));

    // A replay asked for before the titles show waits for them: the game ends them to play it.
    const replaysBeforeShown = [];
    function wantReplay(bytes) {
      if (!mainRunning || presents === 0) {
        replaysBeforeShown.push(bytes);
        return;
      }
      const at = Module._web_replay_buffer(bytes.length);
      if (at) Module.HEAPU8.set(bytes, at);
      Module._web_want_replay();
    }

    function installSprites() {
      const FS = Module.FS;
      Module.addRunDependency('sprites');
      FS.mkdirTree('/data/images');
      sprites.then((files) => {
        for (const [name, data] of files)
          if (data) FS.writeFile('/data/images/' + name, new Uint8Array(data));
        Module.removeRunDependency('sprites');
      });
    }

    const Module = scope.Module = {
      // main is started by hand: with ASYNCIFY its return comes long after the first sleep gave
      // way to the browser, and only an async call hears of it.
      noInitialRun: true,
      onRuntimeInitialized: () => {
        mainRunning = true;
        Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(() => {
          mainRunning = false;
          post({ type: toPage.ended });
        });
      },
      preRun: [() => {
        Module.ENV.SDL_VIDEODRIVER = 'dummy';
        installSprites();
      }],
      [hooks.pageHidden]: () => pageHidden,
      [hooks.untilPageShown]: () => new Promise((resolve) => whenShown.push(resolve)),
      print: (text) => post({ type: toPage.print, text }),
      printErr: (text) => post({ type: toPage.printErr, text }),
      // Rectangles of the game's picture (RGBA, converted by the game) into the canvas.
      [hooks.presentRects]: (picture, rects, count) => {
        const heap = Module.HEAPU8.buffer;
        if (!frame || frame.data.buffer !== heap)
          frame = new ImageData(new Uint8ClampedArray(heap, picture, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
        const memory = new DataView(heap, rects, rect.bytes * count);
        for (let at = 0; at < rect.bytes * count; at += rect.bytes) {
          const w = rectField(memory, at, RECT_W), h = rectField(memory, at, RECT_H);
          if (w > 0 && h > 0)
            context.putImageData(frame, 0, 0, rectField(memory, at, RECT_X), rectField(memory, at, RECT_Y), w, h);
        }
        if (++presents === 1) {
          post({ type: toPage.shown });
          for (const bytes of replaysBeforeShown.splice(0)) wantReplay(bytes);
        }
        for (const hook of afterPresent) hook();
      },
      [hooks.storedSize]: (name) => (stored.has(name) ? stored.get(name).length : -1),
      [hooks.storedCopy]: (name, at) => Module.HEAPU8.set(stored.get(name), at),
      [hooks.storedWrite]: storedWrite,
      [hooks.storedRemove]: storedRemove,
      [hooks.nowPlaying]: (what) => post({ type: toPage.playing, what: contract.playing[what] }),
      [hooks.replayRefused]: (why) => post({ type: toPage.replayRefused, why }),
      [hooks.replayStarted]: (keys) => post({ type: toPage.replayStarted, keys }),
      [hooks.replayEnded]: (fields) => post({ type: toPage.replayEnded, ...replayEnd(fields) }),
      [hooks.replayAt]: (frame, total, paused, speed) =>
        post({ type: toPage.replayAt, frame, total, paused: Boolean(paused), speed }),
      onAbort: (what) => {
        mainRunning = false;
        post({ type: toPage.abort, what: String(what || '') });
      },
    };
    scope[contract.globals.game] = {
      Module, context, afterPresent,
      report: (data) => post({ type: toPage.report, data }),
      frameLog: () => contract.frameLog(Module),
    };
    load('wobbleboom.js', () => post({ type: toPage.missing }));

    // Any script in the page can send an import: only one of the page's own origin is run, so
    // that nothing from elsewhere is brought in beside the game through it.
    function importScript(url) {
      if (new URL(url, scope.location.href).origin !== scope.location.origin)
        post({ type: toPage.report, data: { refused: url } });
      else
        load(url, () => post({ type: toPage.report, data: { failed: url } }));
    }

    return (message) => {
      switch (message.type) {
        case toGame.key: pushKey(message.code, message.down, message.alt, message.shift); break;
        case toGame.motion: callExport('web_push_mouse_motion', message.x, message.y); break;
        case toGame.button: callExport('web_push_mouse_button', message.x, message.y, message.down ? 1 : 0); break;
        case toGame.import: importScript(message.url); break;
        case toGame.replay: wantReplay(new Uint8Array(message.bytes)); break;
        case toGame.seek: callExport('web_seek_replay', message.frame); break;
        case toGame.stored:
          stored.clear();
          for (const [name, bytes] of Object.entries(message.items)) stored.set(name, new Uint8Array(bytes));
          break;
        case toGame.hidden: pageHidden = true; break;
        case toGame.visible:
          pageHidden = false;
          for (const resolve of whenShown.splice(0)) resolve();
          break;
      }
    };
  }

  if (typeof WorkerGlobalScope !== 'undefined' && scope instanceof WorkerGlobalScope) {
    const load = (url, failed) => {
      try {
        scope.importScripts(url);
      } catch (error) {
        failed();
      }
    };
    let receive = null;
    scope.onmessage = (event) => {
      if (event.data.type === toGame.start) receive = host(event.data.canvas, (m) => scope.postMessage(m), load);
      else if (receive) receive(event.data);
    };
  } else {
    scope[contract.globals.host] = (canvas, post) => host(canvas, post, (url, failed) => {
      const script = document.createElement('script');
      script.src = url;
      script.onerror = failed;
      document.body.appendChild(script);
    });
  }
})(self);
