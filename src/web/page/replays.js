'use strict';
// Every game kept as a replay: the last and the best in the page's storage, there after a reload
// and offline, offered beside the picture (watch again, copy link, save, open) and played when a
// link (#replay=, the file in base64url), a chosen or dropped .wbreplay file or a button asks.
// The game plays it through its own viewer (the desktop's keys) and goes back to the titles.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { toGame, toPage, storage } = contract;
  const { canvas } = parts;
  const element = (id) => document.getElementById(id);
  const status = element('replay-status');
  const LINK = /^#replay=(.*)$/;
  // What the game said of the replays it played, for the page's scripts (tests).
  const heardEnds = [];
  let started = 0;

  function toBase64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  function say(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // {score, replay: base64url}, or null where nothing (or nothing readable) is kept.
  function kept(name) {
    try {
      const game = JSON.parse(localStorage.getItem(storage[name]));
      return game && typeof game.replay === 'string' && fromBase64url(game.replay) ? game : null;
    } catch (error) {
      return null;
    }
  }
  function keep(name, bytes, score) {
    try {
      localStorage.setItem(storage[name], JSON.stringify({ score, replay: toBase64url(bytes) }));
    } catch (error) {
      say(`The game could not be kept: ${error.message}`);
    }
  }

  function offer() {
    const last = kept('lastReplay');
    for (const id of ['watch-again', 'copy-link', 'save-replay']) element(id).hidden = !last;
    element('watch-best').hidden = !kept('bestReplay');
  }

  function play(bytes) {
    say('');
    parts.sendWhileLive({ type: toGame.replay, bytes });
    canvas.focus();
  }
  function playKept(name) {
    const game = kept(name);
    if (game) play(fromBase64url(game.replay));
  }

  function playLink() {
    const link = LINK.exec(location.hash);
    if (!link) return;
    const bytes = fromBase64url(link[1]);
    if (bytes) play(bytes);
    else say('No replay played: the link is damaged (not base64url)');
  }

  function playFile(file) {
    if (!file) return;
    if (file.size > contract.maxReplayBytes) {
      say(`No replay played: ${file.name} is too large to be a replay`);
      return;
    }
    file.arrayBuffer().then((data) => play(new Uint8Array(data)),
                            (error) => say(`No replay played: ${file.name}: ${error.message}`));
  }

  function linkOf(game) {
    return location.href.split('#')[0] + '#replay=' + game.replay;
  }

  element('watch-again').addEventListener('click', () => playKept('lastReplay'));
  element('watch-best').addEventListener('click', () => playKept('bestReplay'));
  element('copy-link').addEventListener('click', () => {
    const game = kept('lastReplay');
    if (!game) return;
    const link = linkOf(game);
    // Shown either way: where the clipboard is refused, to copy by hand.
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error());
    copied.then(() => say(`Link copied: ${link}`), () => say(`Copy this link: ${link}`));
  });
  element('save-replay').addEventListener('click', () => {
    const game = kept('lastReplay');
    if (!game) return;
    const save = document.createElement('a');
    save.href = URL.createObjectURL(new Blob([fromBase64url(game.replay)], { type: 'application/octet-stream' }));
    save.download = 'last.wbreplay';
    document.body.appendChild(save);
    save.click();
    save.remove();
    setTimeout(() => URL.revokeObjectURL(save.href), 10000);
  });
  const chooser = element('replay-file');
  element('open-replay').addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    playFile(chooser.files[0]);
    chooser.value = '';
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    playFile(e.dataTransfer.files[0]);
  });
  window.addEventListener('hashchange', playLink);

  function heard(message) {
    switch (message.type) {
      case toPage.kept: {
        keep('lastReplay', message.bytes, message.score);
        const best = kept('bestReplay');
        if (!best || message.score > best.score) keep('bestReplay', message.bytes, message.score);
        offer();
        break;
      }
      case toPage.replayRefused: say(`No replay played: ${message.why}`); break;
      case toPage.replayStarted:
        ++started;
        say('Replay: SPACE pauses, RIGHT and LEFT change the speed, ESC leaves');
        break;
      case toPage.replayEnded:
        heardEnds.push(message);
        if (message.viewerLeft) say('');
        else if (message.matched) say(`The replay ended as recorded: score ${message.score}, level ${message.level}`);
        else say(`The replay left the recorded game at frame ${message.leftAt}`);
        break;
    }
  }

  window[contract.globals.replays] = { heard, ends: heardEnds, started: () => started };
  // For send.js: the replays' line, the viewer, and the last game's bytes.
  Object.assign(parts, { say, playReplay: play, lastKept: () => { const game = kept('lastReplay'); return game && fromBase64url(game.replay); } });
  offer();
  playLink();
});
