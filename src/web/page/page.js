'use strict';
// The game's start: where it runs, and what the page hears from it. The game itself runs in
// game.js (wobbleboom.js and wobbleboom.wasm beside it), in a worker where the browser allows;
// the two speak in the messages of contract.js. The page's other jobs are in scripts of their
// own loaded before this one (index.html): messages.js, layout.js, keys.js, pads.js, pointer.js
// and visibility.js.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { toGame, toPage } = contract;
  const { canvas } = parts;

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

  // What scripts imported into the game (tests, benchmarks) report, for the page's own scripts.
  const reports = [];
  const pageGlobal = window[contract.globals.page] = { send: (message) => parts.send(message), reports, worker: false };

  function heard(message) {
    switch (message.type) {
      case toPage.print: console.log(message.text); break;
      case toPage.printErr: parts.errorLine(message.text); console.log(message.text); break;
      case toPage.shown:
        parts.firstFrameShown();
        document.body.dataset[contract.firstFrameKey] = String(performance.now());
        // The keys go to the game, unless the player is already typing elsewhere (the initials).
        if (!document.activeElement || document.activeElement === document.body) canvas.focus();
        break;
      case toPage.ended: parts.ended(); break;
      case toPage.abort: parts.stopped(message.what); break;
      case toPage.missing: parts.couldNotLoad('wobbleboom.js'); break;
      case toPage.report: reports.push(message.data); break;
      case toPage.store:
        window[contract.globals.replays].heard(message);
        parts.gameKept();
        break;
      case toPage.unstore:
      case toPage.playing:
      case toPage.replayRefused:
      case toPage.replayStarted:
      case toPage.replayEnded:
      case toPage.replayAt:
        window[contract.globals.replays].heard(message);
        break;
    }
  }

  parts.live = true;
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
      if (!parts.live) return;
      if (!heardAny) parts.couldNotLoad('game.js');
      else heard({ type: toPage.abort, what: event.message || '' });
    };
    worker.postMessage({ type: toGame.start, canvas: offscreen }, [offscreen]);
    parts.send = (message) => worker.postMessage(message);
    pageGlobal.worker = true;
  } else {
    // Messages sent before game.js has loaded go to the game once it has.
    const early = [];
    parts.send = (message) => early.push(message);
    const script = document.createElement('script');
    script.src = 'game.js';
    script.onerror = () => parts.couldNotLoad('game.js');
    script.onload = () => {
      parts.send = window[contract.globals.host](canvas, heard);
      for (const message of early) parts.send(message);
    };
    document.body.appendChild(script);
  }
  if (document.hidden) parts.tellVisibility();
});
