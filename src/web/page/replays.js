'use strict';
// Every game kept as a replay: the last and the best, as the game hands them over, in the
// page's storage, there after a reload and offline, offered beside the picture (watch again,
// copy link, save, open) and played when a link (#replay=, the file in base64url), a chosen or
// dropped .wbreplay file or a button asks.
// The game plays it through its own viewer (the desktop's keys) and goes back to the titles.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { toGame, toPage, storage } = contract;
  const { canvas, games } = parts;
  const element = (id) => document.getElementById(id);
  const status = element('replay-status');
  const LINK = /^#replay=(.*)$/;
  // What the game said of the replays it played, for the page's scripts (tests).
  const heardEnds = [];
  let started = 0;
  // What the game plays now: a replay asked for during a game ends it only once the player agrees.
  let playing = 'titles';
  const confirm = element('confirm');
  let confirmed = null;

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

  // The kept file in base64url, or null where nothing (or nothing readable) is kept. An older
  // page kept {score, replay}.
  function kept(name) {
    const text = localStorage.getItem(storage[name].key);
    try {
      const replay = text && text.startsWith('{') ? JSON.parse(text).replay : text;
      return typeof replay === 'string' && fromBase64url(replay) ? replay : null;
    } catch (error) {
      return null;
    }
  }
  // What the game hands over is kept as it is, under the game's name for it.
  function keep(gameName, bytes) {
    const entry = Object.values(storage).find(({ name }) => name === gameName);
    if (!entry) return;
    try {
      localStorage.setItem(entry.key, toBase64url(bytes));
    } catch (error) {
      say(`The game could not be kept: ${error.message}`);
    }
  }

  // "9 points, 2:02": the score and frames a replay file holds (docs/replays.md).
  function named(replay) {
    const bytes = fromBase64url(replay);
    let at = 15;
    const varint = () => {
      let value = 0;
      for (let shift = 0; at < bytes.length && shift < 35; shift += 7) {
        const b = bytes[at++];
        value += (b & 0x7f) * 2 ** shift;
        if (!(b & 0x80)) break;
      }
      return value;
    };
    const frames = varint();
    const score = varint();
    return `${score} ${score === 1 ? 'point' : 'points'}, ${games.playTime(frames)}`;
  }
  function offer() {
    const last = kept('lastReplay');
    const best = kept('bestReplay');
    for (const id of ['watch-again', 'copy-link', 'save-replay']) element(id).hidden = !last;
    element('watch-best').hidden = !best;
    if (last) element('watch-again').textContent = `Watch last: ${named(last)}`;
    if (best) element('watch-best').textContent = `Watch best: ${named(best)}`;
    games.show({
      Watch: (bytes) => {
        element('games').hidden = true;
        play(bytes);
      },
      'Copy link': (bytes) => copyLink(toBase64url(bytes)),
      Save: (bytes, game) => saveFile(bytes, game.name.slice(6)),
      Delete: (bytes, game) => {
        games.remove(game);
        tellGame();
        offer();
      },
    });
  }

  function send(bytes) {
    say('');
    parts.sendWhileLive({ type: toGame.replay, bytes });
    canvas.focus();
  }
  function play(bytes) {
    if (playing !== 'game') {
      send(bytes);
      return;
    }
    confirmed = () => send(bytes);
    confirm.hidden = false;
    element('confirm-keep').focus();
  }
  function answer(end) {
    if (confirm.hidden) return;
    const then = confirmed;
    confirmed = null;
    confirm.hidden = true;
    canvas.focus();
    if (end && then) then();
  }
  element('confirm-end').addEventListener('click', () => answer(true));
  element('confirm-keep').addEventListener('click', () => answer(false));
  confirm.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') answer(false);
  });
  function playKept(name) {
    const replay = kept(name);
    if (replay) play(fromBase64url(replay));
  }

  function playLink() {
    const link = LINK.exec(location.hash);
    if (!link) return;
    const bytes = fromBase64url(link[1]);
    if (bytes) play(bytes);
    else if (/^[A-Za-z0-9_-]*$/.test(link[1])) say('No replay played: this link was cut short when it was copied');
    else say('No replay played: this link was changed when it was copied (it holds signs a replay link never has)');
  }

  function playFile(file) {
    if (!file) return;
    if (file.size > contract.maxReplayBytes) {
      say(`No replay played: ${file.name} is too large to be a replay`);
      return;
    }
    file.arrayBuffer().then((data) => {
      const bytes = new Uint8Array(data);
      if (!/\.wbgames$/.test(file.name)) return play(bytes);
      const items = games.readAll(bytes);
      if (!items) return say(`No games opened: ${file.name} is not whole`);
      games.restore(items).then(() => {
        tellGame();
        offer();
        say(`Opened ${items.size - 1} games from ${file.name}`);
      }, (error) => say(`No games opened: no room (${error && error.name}); the games kept before are whole`));
    },
                            (error) => say(`No replay played: ${file.name}: ${error.message}`));
  }

  function linkOf(replay) {
    return location.href.split('#')[0] + '#replay=' + replay;
  }

  element('watch-again').addEventListener('click', () => playKept('lastReplay'));
  element('watch-best').addEventListener('click', () => playKept('bestReplay'));
  function copyLink(replay) {
    const link = linkOf(replay);
    // Shown either way: where the clipboard is refused, to copy by hand.
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error());
    copied.then(() => say(`Link copied: ${link}`), () => say(`Copy this link: ${link}`));
  }
  function saveFile(bytes, name) {
    const save = document.createElement('a');
    save.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    save.download = name;
    document.body.appendChild(save);
    save.click();
    save.remove();
    setTimeout(() => URL.revokeObjectURL(save.href), 10000);
  }
  element('copy-link').addEventListener('click', () => {
    const replay = kept('lastReplay');
    if (replay) copyLink(replay);
  });
  element('save-replay').addEventListener('click', () => {
    const replay = kept('lastReplay');
    if (replay) saveFile(fromBase64url(replay), 'last.wbreplay');
  });
  element('save-all').addEventListener('click', () => saveFile(games.saveAll(), 'wobbleboom-games.wbgames'));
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
      case toPage.store:
        if (message.name.startsWith('games/')) games.keep(message.name, message.bytes, say);
        else keep(message.name, message.bytes);
        offer();
        break;
      case toPage.unstore:
        games.unkeep(message.name);
        break;
      case toPage.playing:
        playing = message.what;
        if (playing !== 'game') answer(false);
        if (playing !== 'replay') parts.timeline.ended();
        break;
      case toPage.replayRefused: say(`No replay played: ${message.why}`); break;
      case toPage.replayStarted:
        ++started;
        parts.timeline.started();
        say(`Replay: ${message.keys}`);
        break;
      case toPage.replayAt: parts.timeline.at(message); break;
      case toPage.replayEnded:
        heardEnds.push(message);
        // Under the card at the end the kept games' buttons are back, to watch another.
        parts.timeline.ended();
        if (message.viewerLeft) say('');
        else if (message.matched) say(`The replay ended as recorded: score ${message.score}, level ${message.level}`);
        else say(`The replay left the recorded game at frame ${message.leftAt}`);
        break;
    }
  }

  window[contract.globals.replays] = { heard, ends: heardEnds, started: () => started, games };
  // For send.js: the replays' line, the viewer, and the last game's bytes.
  Object.assign(parts, { say, playReplay: play, lastKept: () => { const replay = kept('lastReplay'); return replay && fromBase64url(replay); } });
  // The game reads what is kept from its own copy: sent at start, and again when another of the
  // site's pages has kept a game.
  function tellGame() {
    const items = {};
    for (const [what, { name }] of Object.entries(storage)) {
      const replay = kept(what);
      if (replay) items[name] = fromBase64url(replay);
    }
    for (const [name, bytes] of games.items()) items[name] = bytes;
    parts.sendWhileLive({ type: toGame.stored, items });
  }
  window.addEventListener('storage', () => {
    tellGame();
    offer();
    parts.gameKept();
  });
  tellGame();
  offer();
  playLink();
  games.loaded.then(() => {
    tellGame();
    offer();
  });
});
