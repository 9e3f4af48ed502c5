'use strict';
// What the page says when the game cannot run, could not load, stopped or quit; and what the
// page's scripts share. Each script after this one is a part (contract.js's globals.pagePart),
// run only where the game can run.
(function () {
  const contract = window.wobbleboomContract;
  let parts = null;
  window[contract.globals.pagePart] = (part) => {
    if (parts) part(contract, parts);
  };
  const errorLines = [];
  let firstFrameShown = false;

  function showMessage(title, text, offerRestart) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text || '';
    document.getElementById('again').hidden = !offerRestart;
    document.getElementById('message').hidden = false;
    // No replay plays once the game has stopped, nor where it cannot run.
    for (const id of ['replays', 'replay-status', 'confirm']) document.getElementById(id).hidden = true;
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

  parts = {
    canvas: document.getElementById('screen'),
    // The game takes messages until it ends, stops or fails to load; page.js sets `send`.
    live: false,
    send: () => {},
    sendWhileLive: (message) => {
      if (parts.live) parts.send(message);
    },
    errorLine: (text) => errorLines.push(text),
    // A game just kept (send.js offers it to the board).
    gameKept: () => {},
    firstFrameShown: () => { firstFrameShown = true; },
    stopped: (what) => {
      parts.live = false;
      showMessage('Wobbleboom stopped', what, true);
    },
    couldNotLoad: (file) => {
      parts.live = false;
      showMessage('Wobbleboom could not be loaded', `${file} is missing from the site.`, true);
    },
    ended: () => {
      parts.live = false;
      // The game's error message, without the warnings it printed on its way there.
      const error = errorLines.findIndex((line) => line.startsWith('Error:'));
      if (!firstFrameShown && errorLines.length)
        showMessage('Wobbleboom could not start', errorLines.slice(Math.max(error, 0)).join('\n'), true);
      else
        showMessage('Wobbleboom has quit', '', true);
    },
  };
})();
