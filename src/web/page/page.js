'use strict';
// The page around the game: scaling, input, the game's output and what happens when it quits.
// The game itself is wobbleboom.js and wobbleboom.wasm beside this file.
(function () {
  const WIDTH = 640, HEIGHT = 480;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  let frame = null;
  const errorLines = [];
  let framesShown = 0;
  let running = false;

  function showMessage(title, text, offerRestart) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text || '';
    document.getElementById('again').hidden = !offerRestart;
    document.getElementById('message').hidden = false;
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  if (location.protocol === 'file:') {
    showMessage('Wobbleboom needs a web server',
      'Browsers do not load WebAssembly from a page opened as a file.\n' +
      'Serve this folder with any static web server (./scripts/web does) and open its address.', false);
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('This browser cannot run Wobbleboom',
      'Wobbleboom runs as WebAssembly, which this browser does not offer or has turned off.', false);
    return;
  }

  // Whole multiples of 640 by 480, so every game pixel is a square of screen pixels; a window
  // smaller than the game gets the largest size that fits.
  function fit() {
    const stage = document.getElementById('stage');
    const fitScale = Math.min(stage.clientWidth / WIDTH, stage.clientHeight / HEIGHT);
    const scale = fitScale >= 1 ? Math.floor(fitScale) : fitScale;
    canvas.style.width = Math.floor(WIDTH * scale) + 'px';
    canvas.style.height = Math.floor(HEIGHT * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // index.html shows it only where the browser can go full screen.
  const fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });

  function gameEnded() {
    running = false;
    // The game's error message, without the warnings it printed on its way there.
    const error = errorLines.findIndex((line) => line.startsWith('Error:'));
    if (framesShown === 0 && errorLines.length)
      showMessage('Wobbleboom could not start', errorLines.slice(Math.max(error, 0)).join('\n'), true);
    else
      showMessage('Wobbleboom has quit', '', true);
  }

  // Straight calls into the game: ccall would take a call made while the game sleeps for an
  // asynchronous one and steal the promise of main.
  function call(name, ...args) {
    if (running) Module['_' + name](...args);
  }
  function gamePoint(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((clientX - box.left) * WIDTH / box.width),
            Math.floor((clientY - box.top) * HEIGHT / box.height)];
  }

  // Keys the game reads; the browser's own use of them (scrolling, buttons) stops while the
  // game has focus.
  const GAME_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Enter',
                             'NumpadEnter', 'Escape']);
  const held = new Set();
  function key(code, down, alt) {
    if (down) held.add(code); else held.delete(code);
    if (!running) return;
    const buffer = Module._web_key_code();
    const length = Math.min(code.length, 31);
    for (let i = 0; i < length; ++i) Module.HEAPU8[buffer + i] = code.charCodeAt(i) & 0x7f;
    Module.HEAPU8[buffer + length] = 0;
    call('web_push_key', down ? 1 : 0, alt ? 1 : 0);
  }
  canvas.addEventListener('keydown', (e) => {
    if (GAME_KEYS.has(e.code)) e.preventDefault();
    if (!e.repeat) key(e.code, true, e.altKey);
  });
  canvas.addEventListener('keyup', (e) => {
    if (GAME_KEYS.has(e.code)) e.preventDefault();
    key(e.code, false, e.altKey);
  });
  // A key let go while the game had no focus would otherwise stay held.
  canvas.addEventListener('blur', () => { for (const code of [...held]) key(code, false, false); });

  canvas.addEventListener('mousemove', (e) => call('web_push_mouse_motion', ...gamePoint(e.clientX, e.clientY)));
  canvas.addEventListener('mousedown', (e) => {
    canvas.focus();
    call('web_push_mouse_button', ...gamePoint(e.clientX, e.clientY), 1);
  });
  canvas.addEventListener('mouseup', (e) => call('web_push_mouse_button', ...gamePoint(e.clientX, e.clientY), 0));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // A touch steers and fires as the mouse does.
  function touch(e, down) {
    e.preventDefault();
    const t = e.changedTouches[0];
    const point = gamePoint(t.clientX, t.clientY);
    call('web_push_mouse_motion', ...point);
    if (down !== null) call('web_push_mouse_button', ...point, down ? 1 : 0);
  }
  canvas.addEventListener('touchstart', (e) => { canvas.focus(); touch(e, true); }, { passive: false });
  canvas.addEventListener('touchmove', (e) => touch(e, null), { passive: false });
  canvas.addEventListener('touchend', (e) => touch(e, false), { passive: false });
  canvas.addEventListener('touchcancel', (e) => touch(e, false), { passive: false });

  for (const button of document.querySelectorAll('#touch-keys button')) {
    button.addEventListener('click', () => {
      key(button.dataset.key, true, false);
      key(button.dataset.key, false, false);
      canvas.focus();
    });
  }

  // The sprites download beside the game's code; a missing one is left out, and the game says
  // which it could not load.
  const sprites = fetch('data/images/list.txt')
    .then((r) => (r.ok ? r.text() : ''))
    .then((list) => Promise.all(list.split('\n').filter((n) => n).map((name) =>
      fetch('data/images/' + name)
        .then((r) => (r.ok ? r.arrayBuffer() : null))
        .then((data) => [name, data]))))
    .catch(() => []);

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

  window.Module = {
    canvas: canvas,
    // main is started by hand: with ASYNCIFY its return comes long after the first sleep gave
    // way to the browser, and only an async call hears of it.
    noInitialRun: true,
    onRuntimeInitialized: () => {
      running = true;
      Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(gameEnded);
    },
    preRun: [() => {
      Module.ENV.SDL_VIDEODRIVER = 'dummy';
      installSprites();
    }],
    print: (text) => console.log(text),
    printErr: (text) => { errorLines.push(text); console.log(text); },
    // Rectangles of the game's picture (RGBA, converted by the game) into the canvas.
    presentRects: (picture, rects, count) => {
      const heap = Module.HEAPU8.buffer;
      if (!frame || frame.data.buffer !== heap)
        frame = new ImageData(new Uint8ClampedArray(heap, picture, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
      const halves = new Uint16Array(heap, rects, 4 * count);
      for (let i = 0; i < count; ++i) {
        const x = halves[4 * i] << 16 >> 16, y = halves[4 * i + 1] << 16 >> 16;
        const w = halves[4 * i + 2], h = halves[4 * i + 3];
        if (w > 0 && h > 0) context.putImageData(frame, 0, 0, x, y, w, h);
      }
      ++framesShown;
      if (framesShown === 1) {
        document.body.dataset.firstFrame = String(performance.now());
        canvas.focus();
      }
    },
    onAbort: (what) => {
      running = false;
      showMessage('Wobbleboom stopped', String(what || ''), true);
    },
  };

  const script = document.createElement('script');
  script.src = 'wobbleboom.js';
  script.onerror = () => showMessage('Wobbleboom could not be loaded', 'wobbleboom.js is missing from the site.', true);
  document.body.appendChild(script);
})();
