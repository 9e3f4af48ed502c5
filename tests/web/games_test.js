'use strict';
// Every recent game kept in the page, in each engine: 26 games played with real keys leave the
// last 20 and the best 5 in IndexedDB, listed under "Your games", there after a reload; storage
// that lasts is asked for only once a player's game is kept; a Save all file opens whole, and
// one cut short or changed opens nothing.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const { playingSuite } = require('./game_look');
const contract = require('../../src/web/page/contract.js');

const LONG = { timeout: 600000 };
const REPLAYS = contract.globals.replays;
const GAMES = 26;

// The list the page holds, as the game wrote it, and how many rows "Your games" shows.
const keptList = (tab) => tab.evaluate((replays) => {
  const items = window[replays].games.items();
  const list = items.get('games/kept.list');
  return {
    lines: list ? new TextDecoder().decode(list).split('\n').filter(Boolean) : [],
    names: [...items.keys()].sort(),
    rows: document.querySelectorAll('#your-games li').length,
  };
}, REPLAYS);

for (const engine of [...require('./engines').engines()]) describe(engine.name, () => {
  const the = playingSuite(engine);

  test('the last 20 games and the best 5 are kept in IndexedDB, and a Save all file opens whole', LONG, async () => {
    const game = await the.openToCredits();
    assert.strictEqual(await game.evaluate((r) => window[r].games.persistAsked(), REPLAYS), false,
                       'storage that lasts is asked for before any game');
    for (let i = 1; i <= GAMES; ++i) {
      await the.startPlaying(game);
      await game.press('Escape');
      await the.eyes.waitFor(game, (s) => s.screen === 'credits', 20, 'the credits after ESC');
      await game.waitUntil((r, n) => {
        const list = window[r].games.items().get('games/kept.list');
        return list && new TextDecoder().decode(list).split('\n').filter(Boolean).length === n;
      }, 20, `game ${i} listed`, REPLAYS, Math.min(i, 25));
      // WebKitGTK offers no persist(): there nothing is asked.
      if (i === 1)
        assert.strictEqual(await game.evaluate((r) => window[r].games.persistAsked(), REPLAYS),
                           await game.evaluate(() => Boolean(navigator.storage && navigator.storage.persist)),
                           'storage that lasts asked for once a game is kept');
    }
    // Every game scored 0: the best 5 are the first 5 (the earlier of equal scores), the sixth goes.
    const kept = await keptList(game);
    assert.strictEqual(kept.lines.length, 25);
    assert.strictEqual(kept.rows, 25, 'Your games lists them all');
    const listed = kept.lines.map((line) => line.split(' ')[4]);
    assert.deepStrictEqual(kept.names.filter((n) => n.startsWith('games/') && n !== 'games/kept.list'),
                           [...listed].sort(), 'the page holds exactly the games listed');
    assert.match(await game.evaluate(() => document.getElementById('watch-again').textContent),
                 /^Watch last: 0 points, 0:\d\d$/);

    await game.evaluate(() => { window.beforeReload = true; location.reload(); });
    await game.waitUntil(() => !window.beforeReload, 60, 'the page reloaded');
    await the.toCredits(game, engine.places[0]);
    await game.waitUntil(() => document.querySelectorAll('#your-games li').length === 25, 30, 'the games after a reload');

    const whole = await game.evaluate(async (r) => {
      const games = window[r].games;
      const file = games.saveAll();
      const changed = file.slice();
      changed[changed.length - 10] ^= 1;
      const cut = games.readAll(file.subarray(0, file.length - 1)) || games.readAll(changed);
      const items = games.readAll(file);
      await games.restore(new Map([...items].slice(0, 1)));
      await games.restore(items);
      return { cut: cut === null, opened: items.size };
    }, REPLAYS);
    assert.deepStrictEqual(whole, { cut: true, opened: 26 }, 'a Save all file opens whole, one cut short or changed not at all');
    assert.strictEqual((await keptList(game)).lines.length, 25);
    await game.close();
  });

  // A full quota: the game just played is refused, and what was kept before stays whole.
  test('a full quota leaves the games kept before whole, and says so', LONG, async () => {
    const game = await the.openToCredits();
    // One game of this page's kept, whatever an engine kept from the test before.
    const newest = async () => (await keptList(game)).lines.slice(-1)[0] || '';
    const first = await newest();
    await the.startPlaying(game);
    await game.press('Escape');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 20, 'the credits after ESC');
    await game.waitUntil((r, was) => {
      const list = window[r].games.items().get('games/kept.list');
      return list && new TextDecoder().decode(list).split('\n').filter(Boolean).slice(-1)[0] !== was;
    }, 20, 'the game kept', REPLAYS, first);
    const before = await keptList(game);
    await game.evaluate(() => {
      IDBObjectStore.prototype.put = function full() { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await the.startPlaying(game);
    await game.press('Escape');
    await game.waitUntil(() => /^No room to keep this game/.test(document.getElementById('replay-status').textContent),
                         20, 'the message that the game was not kept');
    await game.evaluate(() => { window.beforeReload = true; location.reload(); });
    await game.waitUntil(() => !window.beforeReload, 60, 'the page reloaded');
    await the.toCredits(game, engine.places[0]);
    await game.waitUntil((n) => document.querySelectorAll('#your-games li').length === n, 30, 'the games after a reload',
                         before.rows);
    assert.deepStrictEqual(await keptList(game), before, 'the games kept before, whole');
    await game.close();
  });
});
