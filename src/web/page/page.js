'use strict';
// The page around the game: scaling, input, the game's output and what happens when it quits.
// The game itself runs in game.js (wobbleboom.js and wobbleboom.wasm beside it), in a worker
// where the browser allows; the two speak in the messages of contract.js.
(function () {
  const contract = window.wobbleboomContract;
  const { toGame, toPage } = contract;
  const { width: WIDTH, height: HEIGHT } = contract.screen;
  const canvas = document.getElementById('screen');
  const errorLines = [];
  let firstFrameShown = false;
  // The game takes messages until it ends, stops or fails to load.
  let gameLive = false;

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

  // The game runs in a worker drawing into this canvas where the browser can draw from one
  // (OffscreenCanvas with a 2D context); elsewhere in this page (game.js says how). Every WebKit
  // browser (Safari, WebKitGTK; not Chromium, whose user agent names AppleWebKit too) plays in
  // the page even where it could draw from a worker: WebKitGTK's web process crashed again and
  // again with the game drawing from a worker while the mouse moved over it, and never with the
  // game in the page.
  function gameGoesInWorker() {
    const webKit = /AppleWebKit\//.test(navigator.userAgent) && !/(Chrome|Chromium)\//.test(navigator.userAgent);
    try {
      return !webKit && typeof Worker === 'function' && typeof canvas.transferControlToOffscreen === 'function' &&
             typeof OffscreenCanvas === 'function' && Boolean(new OffscreenCanvas(1, 1).getContext('2d'));
    } catch (error) {
      return false;
    }
  }

  let send = () => {};
  // What scripts imported into the game (tests, benchmarks) report, for the page's own scripts.
  const reports = [];
  const pageGlobal = window[contract.globals.page] = { send: (message) => send(message), reports, worker: false };

  function heard(message) {
    switch (message.type) {
      case toPage.print: console.log(message.text); break;
      case toPage.printErr: errorLines.push(message.text); console.log(message.text); break;
      case toPage.shown:
        firstFrameShown = true;
        document.body.dataset[contract.firstFrameKey] = String(performance.now());
        canvas.focus();
        break;
      case toPage.ended: gameEnded(); break;
      case toPage.abort:
        gameLive = false;
        showMessage('Wobbleboom stopped', message.what, true);
        break;
      case toPage.missing: couldNotLoad('wobbleboom.js'); break;
      case toPage.report: reports.push(message.data); break;
      case toPage.kept:
      case toPage.replayRefused:
      case toPage.replayStarted:
      case toPage.replayEnded:
        window[contract.globals.replays].heard(message);
        break;
    }
  }

  function couldNotLoad(file) {
    gameLive = false;
    showMessage('Wobbleboom could not be loaded', `${file} is missing from the site.`, true);
  }

  function gameEnded() {
    gameLive = false;
    // The game's error message, without the warnings it printed on its way there.
    const error = errorLines.findIndex((line) => line.startsWith('Error:'));
    if (!firstFrameShown && errorLines.length)
      showMessage('Wobbleboom could not start', errorLines.slice(Math.max(error, 0)).join('\n'), true);
    else
      showMessage('Wobbleboom has quit', '', true);
  }

  function gamePoint(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((clientX - box.left) * WIDTH / box.width),
            Math.floor((clientY - box.top) * HEIGHT / box.height)];
  }
  function sendWhileLive(message) {
    if (gameLive) send(message);
  }

  // Keys the game reads; the browser's own use of them (scrolling, buttons) stops while the
  // game has focus.
  const GAME_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Enter',
                             'NumpadEnter', 'Escape']);
  const held = new Set();
  function sendKey(code, down, alt) {
    if (down) held.add(code); else held.delete(code);
    sendWhileLive({ type: toGame.key, code, down, alt });
  }
  canvas.addEventListener('keydown', (e) => {
    if (GAME_KEYS.has(e.code)) e.preventDefault();
    if (!e.repeat) sendKey(e.code, true, e.altKey);
  });
  canvas.addEventListener('keyup', (e) => {
    if (GAME_KEYS.has(e.code)) e.preventDefault();
    sendKey(e.code, false, e.altKey);
  });
  // What each pad holds, by the pad's index; its keys are in `held` as well.
  const padHeld = new Map();
  function releaseAll() {
    for (const code of [...held]) sendKey(code, false, false);
    padHeld.clear();
  }
  // A key let go while the game had no focus would otherwise stay held.
  canvas.addEventListener('blur', releaseAll);

  // Game controllers: only the page has the Gamepad API (a worker has none), so the page reads
  // the pads every animation frame while one is connected and sends what they press as keys.
  const { padKeys } = window[contract.globals.gamepad];
  let padsPolled = false;
  function pollPads() {
    const pads = [...navigator.getGamepads()].filter(Boolean);
    for (const index of new Set([...padHeld.keys(), ...pads.map((pad) => pad.index)])) {
      const { press, release, held: nowHeld } =
        padKeys(pads.find((pad) => pad.index === index) || null, padHeld.get(index) || new Set());
      for (const code of release) sendKey(code, false, false);
      for (const code of press) sendKey(code, true, false);
      if (nowHeld.size) padHeld.set(index, nowHeld); else padHeld.delete(index);
    }
    padsPolled = pads.length > 0 || padHeld.size > 0;
    if (padsPolled) requestAnimationFrame(pollPads);
  }
  function pollPadsFromNow() {
    if (padsPolled) return;
    padsPolled = true;
    requestAnimationFrame(pollPads);
  }
  if (typeof navigator.getGamepads === 'function') {
    window.addEventListener('gamepadconnected', pollPadsFromNow);
    if ([...navigator.getGamepads()].some(Boolean)) pollPadsFromNow();
  }

  const motion = (x, y) => sendWhileLive({ type: toGame.motion, x, y });
  const button = (x, y, down) => sendWhileLive({ type: toGame.button, x, y, down });
  canvas.addEventListener('mousemove', (e) => motion(...gamePoint(e.clientX, e.clientY)));
  canvas.addEventListener('mousedown', (e) => {
    canvas.focus();
    button(...gamePoint(e.clientX, e.clientY), true);
  });
  canvas.addEventListener('mouseup', (e) => button(...gamePoint(e.clientX, e.clientY), false));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // A touch steers and fires as the mouse does.
  function touch(e, down) {
    e.preventDefault();
    const t = e.changedTouches[0];
    const point = gamePoint(t.clientX, t.clientY);
    motion(...point);
    if (down !== null) button(...point, down);
  }
  canvas.addEventListener('touchstart', (e) => { canvas.focus(); touch(e, true); }, { passive: false });
  canvas.addEventListener('touchmove', (e) => touch(e, null), { passive: false });
  canvas.addEventListener('touchend', (e) => touch(e, false), { passive: false });
  canvas.addEventListener('touchcancel', (e) => touch(e, false), { passive: false });

  for (const touchKey of document.querySelectorAll('#touch-keys button')) {
    touchKey.addEventListener('click', () => {
      sendKey(touchKey.dataset.key, true, false);
      sendKey(touchKey.dataset.key, false, false);
      canvas.focus();
    });
  }

  // Out of sight the game holds until shown again (game.js); what the player held is let go,
  // for they may let go of it unseen.
  function tellVisibility() {
    if (document.hidden) releaseAll();
    sendWhileLive({ type: document.hidden ? toGame.hidden : toGame.visible });
  }
  document.addEventListener('visibilitychange', tellVisibility);

  gameLive = true;
  if (gameGoesInWorker()) {
    const worker = new Worker('game.js');
    const offscreen = canvas.transferControlToOffscreen();
    let heardAny = false;
    worker.onmessage = (event) => {
      heardAny = true;
      heard(event.data);
    };
    // A worker whose script never loaded says nothing before its error; a game that stopped has
    // said so already.
    worker.onerror = (event) => {
      event.preventDefault();
      if (!gameLive) return;
      if (!heardAny) couldNotLoad('game.js');
      else heard({ type: toPage.abort, what: event.message || '' });
    };
    worker.postMessage({ type: toGame.start, canvas: offscreen }, [offscreen]);
    send = (message) => worker.postMessage(message);
    pageGlobal.worker = true;
  } else {
    // Messages sent before game.js has loaded go to the game once it has.
    const early = [];
    send = (message) => early.push(message);
    const script = document.createElement('script');
    script.src = 'game.js';
    script.onerror = () => couldNotLoad('game.js');
    script.onload = () => {
      send = window[contract.globals.host](canvas, heard);
      for (const message of early) send(message);
    };
    document.body.appendChild(script);
  }
  if (document.hidden) tellVisibility();
})();
