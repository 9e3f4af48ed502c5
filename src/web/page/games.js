'use strict';
// Every recent game the game keeps (its names under games/, and games/kept.list that names them,
// src/replay/game_list.cpp), in IndexedDB: the page keeps what the game hands it, and lists it
// under "Your games". Storage that lasts is asked for once a game the player started is kept.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const element = (id) => document.getElementById(id);
  const LIST = 'games/kept.list';
  const games = new Map();
  let acted = false;
  let persistAsked = false;
  // What the player does starts a game: only then may the page ask for storage that lasts.
  for (const type of ['keydown', 'pointerdown']) document.addEventListener(type, () => { acted = true; }, true);

  function opened() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('wobbleboom', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('games');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  const database = typeof indexedDB === 'undefined' ? Promise.reject(new Error('no IndexedDB')) : opened();
  function change(write) {
    return database.then((db) => new Promise((resolve, reject) => {
      const transaction = db.transaction('games', 'readwrite');
      write(transaction.objectStore('games'));
      transaction.oncomplete = resolve;
      transaction.onabort = transaction.onerror = () => reject(transaction.error);
    }));
  }
  const loaded = database.then((db) => new Promise((resolve) => {
    const request = db.transaction('games').objectStore('games').openCursor();
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return resolve();
      games.set(cursor.key, new Uint8Array(cursor.value));
      cursor.continue();
    };
    request.onerror = () => resolve();
  })).catch(() => {});

  // The list as the game keeps it: date, score, level, frames, name.
  function listed() {
    const text = games.has(LIST) ? new TextDecoder().decode(games.get(LIST)) : '';
    return text.split('\n').map((line) => line.split(' ')).filter((f) => f.length === 5 && games.has(f[4]))
      .map(([date, score, level, frames, name]) => ({ date, score: +score, level: +level, frames: +frames, name }));
  }
  const listText = (rows) => new TextEncoder().encode(rows.map((g) => `${g.date} ${g.score} ${g.level} ${g.frames} ${g.name}\n`).join(''));
  function playTime(frames) {
    const seconds = Math.round(frames * 16 / 1000);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  }

  // One change after another: after a game refused (a full quota), neither the list that would
  // name it nor the pruning that follows it is kept, so the games kept before stay whole.
  let queue = Promise.resolve();
  let held = false;
  function keep(name, bytes, say) {
    games.set(name, bytes);
    queue = queue.then(() => {
      if (name !== LIST) held = false;
      else if (held) return undefined;
      return change((store) => store.put(bytes, name)).catch((error) => {
        held = true;
        say(`No room to keep this game (${error && error.name}); the games kept before are whole`);
      });
    });
    if (acted && !persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().catch(() => {});
    }
  }
  function unkeep(name) {
    games.delete(name);
    queue = queue.then(() => (held ? undefined : change((store) => store.delete(name)).catch(() => {})));
  }

  // WebKit browsers let a site's storage go after 7 days without a visit, unless it is on the
  // home screen.
  const webkit = /AppleWebKit/.test(navigator.userAgent) && !/Chrome|Chromium|Edg/.test(navigator.userAgent);
  element('storage-note').hidden = !(webkit && !matchMedia('(display-mode: standalone)').matches);

  element('show-games').addEventListener('click', () => {
    element('games').hidden = false;
    element('close-games').focus();
  });
  const close = () => {
    element('games').hidden = true;
    parts.canvas.focus();
  };
  element('close-games').addEventListener('click', close);
  element('games').addEventListener('keydown', (e) => {
    if (e.key === 'Escape') close();
  });

  function show(actions) {
    const list = element('your-games');
    const rows = listed().reverse();
    element('show-games').hidden = rows.length === 0;
    list.replaceChildren(...rows.map((game) => {
      const row = document.createElement('li');
      const label = document.createElement('span');
      label.textContent = `${game.date.slice(0, 10)} ${game.date.slice(11, 16)}: ${game.score} points, level ${game.level}, ${playTime(game.frames)}`;
      row.append(label);
      for (const [text, act] of Object.entries(actions)) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = text;
        button.addEventListener('click', () => act(games.get(game.name), game));
        row.append(button);
      }
      return row;
    }));
  }

  const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  const MAGIC = 'WBGAMES1';
  // docs/replays.md's Save all: the magic, the list, each game after its length, a CRC-32.
  function saveAll() {
    const rows = listed();
    const list = listText(rows);
    const pieces = [new TextEncoder().encode(MAGIC), list, ...rows.map((g) => games.get(g.name))];
    const size = pieces.reduce((sum, part, i) => sum + part.length + (i ? 4 : 0), 4);
    const out = new Uint8Array(size);
    const view = new DataView(out.buffer);
    let at = 0;
    pieces.forEach((part, i) => {
      if (i) { view.setUint32(at, part.length, true); at += 4; }
      out.set(part, at);
      at += part.length;
    });
    view.setUint32(at, crc32(out.subarray(0, at)), true);
    return out;
  }
  // The games of a Save all file, whole, or null.
  function readAll(bytes) {
    if (bytes.length < 16 || new TextDecoder().decode(bytes.subarray(0, 8)) !== MAGIC) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    if (view.getUint32(bytes.length - 4, true) !== crc32(bytes.subarray(0, bytes.length - 4))) return null;
    const items = new Map();
    let at = 8;
    const next = () => {
      if (at + 4 > bytes.length - 4) return null;
      const length = view.getUint32(at, true);
      if (at + 4 + length > bytes.length - 4) return null;
      at += 4 + length;
      return bytes.slice(at - length, at);
    };
    const list = next();
    if (!list) return null;
    items.set(LIST, list);
    for (const line of new TextDecoder().decode(list).split('\n').filter(Boolean)) {
      const game = next();
      const name = line.split(' ')[4];
      if (!game || !/^games\/[0-9-]+\.wbreplay$/.test(name || '')) return null;
      items.set(name, game);
    }
    return at === bytes.length - 4 ? items : null;
  }
  // A Save all file read back: every game in it kept, or none.
  function restore(items) {
    return change((store) => {
      for (const name of games.keys()) store.delete(name);
      for (const [name, bytes] of items) store.put(bytes, name);
    }).then(() => {
      games.clear();
      for (const [name, bytes] of items) games.set(name, bytes);
    });
  }

  // The player's own choice: the game goes, and the list without it.
  function remove(game) {
    const text = listText(listed().filter((g) => g.name !== game.name));
    unkeep(game.name);
    games.set(LIST, text);
    change((store) => store.put(text, LIST)).catch(() => {});
  }

  parts.games = { loaded, keep, unkeep, show, items: () => games, saveAll, readAll, restore, playTime, remove, persistAsked: () => persistAsked };
});
