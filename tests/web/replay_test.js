'use strict';
// Every game kept as a replay, in each engine and each place the game runs: a game played with
// real keys and the mouse is kept in the page's storage, checks natively (wobbleboom-replay
// --check), plays again to the same end and the same pictures after a reload, a desktop
// recording's link (held while the page is hidden) and another engine's recording play to their
// recorded ends, and a bad link or file shows one line while the titles play on.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { playingSuite, pagePoint } = require('./game_look');
const { engines, gameShown } = require('./engines');
const { FIRST_FRAME, firstFrameIn, reportFrom } = require('./page_calls');
const { nativeCheck, nativeLink } = require('./native_replay');
const contract = require('../../src/web/page/contract.js');

const LONG = { timeout: 300000 };
const REPLAYS = contract.globals.replays;
const PAGE = contract.globals.page;
// A game played on the desktop (classic SDL in Xvfb, keys and mouse through XTEST).
const DESKTOP_GAME = path.join(__dirname, 'data', 'desktop-game.wbreplay');
const HASHES = 'replay_hashes.js';
const PROBE = 'hold_probe.js';
const HIDDEN_MS = 3000;

// The page's kept games: {bytes} by storage entry.
const keptGames = (tab) => tab.evaluate((storage) => Object.fromEntries(Object.entries(storage).map(([what, { key }]) =>
  [what, localStorage.getItem(key)])), contract.storage)
  .then((games) => Object.fromEntries(Object.entries(games).map(([what, replay]) =>
    [what, replay && { bytes: Buffer.from(replay, 'base64url') }])));

const replayEnds = (tab) => tab.evaluate((replays) => window[replays].ends, REPLAYS);
const replayStatus = (tab) => tab.evaluate(() => {
  const status = document.getElementById('replay-status');
  return status.hidden ? '' : status.textContent;
});

// Waits for the replay after the `seen` first ends and gives its end.
async function nextEnd(tab, seen, seconds) {
  await tab.waitUntil((replays, n) => window[replays].ends.length > n, seconds, 'the replay played to its end',
                      REPLAYS, seen);
  return (await replayEnds(tab))[seen];
}

// replay_hashes.js beside the game, in place before anything it must see.
const hashing = (game) => reportFrom(game, HASHES, 'hashing', 30);

// The pieces of hashes replay_hashes.js reported under `piece`, in order.
const hashPieces = (tab, piece) => tab.evaluate((page, p) => window[page].reports.filter((r) => p in r).map((r) => r[p]),
                                                PAGE, piece);
async function waitForPiece(tab, piece, count, seconds) {
  await tab.waitUntil((page, p, n) => window[page].reports.filter((r) => p in r).length >= n, seconds,
                      `the hashes up to the ${piece} report`, PAGE, piece, count);
  return (await hashPieces(tab, piece))[count - 1];
}

// A replay's pictures are the last ones of the live game it recorded, every one.
function assertSamePictures(live, replayed, what) {
  assert.ok(replayed.length > 30, `${what}: only ${replayed.length} pictures in the replay`);
  const tail = live.slice(live.length - replayed.length);
  const first = replayed.findIndex((hash, i) => hash !== tail[i]);
  const unlike = replayed.filter((hash, i) => hash !== tail[i]).length;
  assert.strictEqual(first, -1, `${what}: picture ${first} of ${replayed.length} differs from the live game's ` +
                     `(${unlike} differ; the live game's last ${replayed.length + 3}: ${live.slice(-replayed.length - 3, -replayed.length + 3)}; ` +
                     `the replay's first: ${replayed.slice(0, 3)})`);
}

const pick = ({ score, level, frames }) => ({ score, level, frames });
// The game's frame count and screen, read beside it.
const probe = (game) => reportFrom(game, PROBE, 'hold', 30);

// Each engine's and place's live game: its file and its pictures, for the others to play.
const recordings = [];

for (const engine of engines()) describe(engine.name, () => {
  const the = playingSuite(engine, { extra: { [HASHES]: path.join(__dirname, HASHES), [PROBE]: path.join(__dirname, PROBE) } });

  const openAt = async (place, url) => {
    const server = the.servers.get(place);
    const game = await the.browser.open(url, { server });
    await gameShown(game, place);
    return game;
  };

  for (const place of engine.places) test(`with the game ${place.name}, a game played is kept, checks natively and plays again to the same end and pictures after a reload`, LONG, async () => {
    const game = await the.openToCredits({ place });
    await hashing(game);
    await the.startPlaying(game);
    // The mouse steers and fires, then the keys.
    const point = async (x, y) => {
      const p = await pagePoint(game, x, y);
      await game.mouseMove(p.x, p.y);
    };
    const steered = await the.steer(game, { point, slack: 2 }, 200, 300, 'the cannon under the pointer');
    const fire = await pagePoint(game, 200, 300);
    await game.mouseClick(fire.x, fire.y);
    await game.press(' ');
    await game.keyDown('ArrowRight');
    await the.eyes.waitFor(game, (s) => s.cannon && s.cannon.x > steered.cannon.x + 40, 15, 'the cannon driven right');
    await game.keyUp('ArrowRight');
    await game.press('Escape');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 10, 'the credits after ESC');
    const live = await waitForPiece(game, 'kept', 1, 20);

    const { lastReplay, bestReplay } = await keptGames(game);
    assert.ok(lastReplay, 'the last game kept');
    assert.ok(bestReplay && bestReplay.bytes.equals(lastReplay.bytes), 'the only game kept is the best too');
    const native = nativeCheck(lastReplay.bytes);
    assert.strictEqual(native.status, 0, `--check: ${native.stderr}`);

    // The storage outlives the page: after a reload Watch again plays the same game.
    await game.evaluate(() => { window.beforeReload = true; location.reload(); });
    await game.waitUntil((key) => !window.beforeReload && document.body.dataset[key], 60, 'the page reloaded', FIRST_FRAME);
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the credits after the reload');
    assert.ok(await game.evaluate(() => !document.getElementById('watch-again').hidden), 'Watch again offered');
    await hashing(game);
    await game.click('#watch-again');
    const end = await nextEnd(game, 0, 120);
    assertSamePictures(live, await waitForPiece(game, 'ended', 1, 10), 'Watch again');
    assert.deepStrictEqual({ matched: end.matched, viewerLeft: end.viewerLeft, ...pick(end) },
                           { matched: true, viewerLeft: false, ...pick(native) });
    assert.strictEqual(await replayStatus(game), `The replay ended as recorded: score ${native.score}, level ${native.level}`);
    // The card at the end stays until a key; ESC leaves it at once.
    await the.eyes.waitFor(game, (s) => s.card === 'REPLAY OVER', 30, 'the card at the replay\'s end');
    await game.press('Escape');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the titles after the replay');

    // The desktop's keys: at 16 times the speed the replay still plays every frame to its end;
    // ESC leaves one before its end.
    await game.click('#watch-best');
    await game.waitUntil((replays) => window[replays].started() === 2, 30, 'the best game replayed', REPLAYS);
    for (let i = 0; i < 4; ++i) await game.press('ArrowRight');
    const fast = await nextEnd(game, 1, 60);
    assert.deepStrictEqual({ matched: fast.matched, ...pick(fast) }, { matched: true, ...pick(native) }, 'at 16x');
    await game.click('#watch-again');
    await game.waitUntil((replays) => window[replays].started() === 3, 30, 'the last game replayed', REPLAYS);
    await game.press('Escape');
    const left = await nextEnd(game, 2, 30);
    assert.strictEqual(left.viewerLeft, true, 'ESC left the replay');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the titles after ESC');

    // Copy link gives this page's address with the kept game in its fragment, and shows it
    // (to copy by hand where the clipboard is refused).
    await game.click('#copy-link');
    await game.waitUntil(() => /^(Link copied|Copy this link): /.test(document.getElementById('replay-status').textContent),
                         10, 'the link copied');
    const link = (await replayStatus(game)).replace(/^[^:]*: /, '');
    assert.strictEqual(link, `${the.servers.get(place).url.split('#')[0]}#replay=${lastReplay.bytes.toString('base64url')}`);
    recordings.push({ engine, place, bytes: lastReplay.bytes, live, end: pick(native) });
    await game.close();
  });

  for (const place of engine.places) test(`with the game ${place.name}, a desktop game's link, held while hidden, and another browser's game play to their recorded ends`, LONG, async () => {
    const server = the.servers.get(place);
    const desktop = nativeCheck(fs.readFileSync(DESKTOP_GAME));
    assert.strictEqual(desktop.status, 0, desktop.stderr);
    let game = await openAt(place, nativeLink(DESKTOP_GAME, server.url));
    // Out of sight the replay holds as a game does, and plays on to the same end once shown.
    await game.waitUntil((replays) => window[replays].started() === 1, 30, 'the replay started', REPLAYS);
    const show = await game.hide();
    await game.waitUntil(() => document.visibilityState === 'hidden', 30, 'the page hidden');
    const held = await probe(game);
    // A fixed time out of sight: nothing may happen in it.
    await new Promise((resolve) => setTimeout(resolve, HIDDEN_MS));
    assert.deepStrictEqual(await probe(game), held, `no frame of the replay over ${HIDDEN_MS} ms hidden`);
    assert.deepStrictEqual(await replayEnds(game), [], 'the replay still playing');
    await show();
    const end = await nextEnd(game, 0, 240);
    assert.deepStrictEqual({ matched: end.matched, ...pick(end) }, { matched: true, ...pick(desktop) });
    await the.eyes.waitFor(game, (s) => s.card === 'REPLAY OVER', 30, 'the card at the replay\'s end');
    await game.press('Escape');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the titles after the replay');

    // Another engine's game first, else another place's: picture for picture as it was played,
    // its link followed once the pictures are watched from the titles on.
    const other = recordings.find((r) => r.engine !== engine) || recordings.find((r) => r.place !== place) ||
                  recordings[0];
    assert.ok(other, 'a game recorded in a browser by the test before');
    await game.close();
    game = await openAt(place, server.url);
    await hashing(game);
    await game.evaluate((hash) => { location.hash = hash; }, `#replay=${other.bytes.toString('base64url')}`);
    const played = await nextEnd(game, 0, 120);
    assertSamePictures(other.live, await waitForPiece(game, 'ended', 1, 10),
                       `${other.engine.name}'s game ${other.place.name} played ${place.name} in ${engine.name}`);
    assert.deepStrictEqual({ matched: played.matched, ...pick(played) }, { matched: true, ...other.end });
    await game.close();
  });

  test('after a page button the keys are the game\'s; Watch again in a game asks first and keeps the last game; ESC leaves a paused replay; once the game quits no replay button is left', LONG, async () => {
    const place = engine.places[0];
    const desktop = fs.readFileSync(DESKTOP_GAME);
    const game = await openAt(place, the.servers.get(place).url);
    await game.evaluate((storage, replay) => {
      localStorage.setItem(storage.lastReplay.key, replay);
      localStorage.setItem(storage.bestReplay.key, replay);
      window.beforeReload = true;
      location.reload();
    }, contract.storage, desktop.toString('base64url'));
    await game.waitUntil((key) => !window.beforeReload && document.body.dataset[key], 60, 'the page reloaded', FIRST_FRAME);
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the credits');
    const shown = (id) => game.evaluate((i) => document.getElementById(i).getClientRects().length > 0, id);

    // SPACE after Copy link starts a game, and copies nothing again.
    await game.click('#copy-link');
    await game.waitUntil(() => /^(Link copied|Copy this link): /.test(document.getElementById('replay-status').textContent),
                         10, 'the link copied');
    await game.press(' ');
    await the.eyes.waitFor(game, (s) => s.screen === 'play', 20, 'a game started by SPACE after Copy link');

    // Watch again in the game asks first. Kept playing, the game's keys are the game's again.
    const asked = () => game.waitUntil(() => !document.getElementById('confirm').hidden, 10, 'the question before the game ends');
    await game.click('#watch-again');
    await asked();
    await game.click('#confirm-keep');
    assert.strictEqual(await shown('confirm'), false, 'the question gone');
    const before = await the.eyes.waitFor(game, (s) => s.cannon, 10, 'the cannon');
    await game.keyDown('ArrowRight');
    await the.eyes.waitFor(game, (s) => s.cannon && s.cannon.x > before.cannon.x + 40, 15, 'the cannon driven right after Keep playing');
    await game.keyUp('ArrowRight');
    assert.strictEqual(await game.evaluate((replays) => window[replays].started(), REPLAYS), 0, 'no replay while asking');
    // Ended for the replay, the game does not take the last game's place.
    await game.click('#watch-again');
    await asked();
    await game.click('#confirm-end');
    await game.waitUntil((replays) => window[replays].started() === 1, 30, 'the replay after the game ended', REPLAYS);
    const { lastReplay } = await keptGames(game);
    assert.ok(lastReplay.bytes.equals(desktop), 'the last game kept is still the one before');

    // SPACE pauses the replay; ESC then leaves it.
    await game.press(' ');
    await the.eyes.waitFor(game, (s) => s.label === '   PAUSED', 20, 'the replay paused');
    await game.press('Escape');
    const left = await nextEnd(game, 0, 30);
    assert.strictEqual(left.viewerLeft, true, 'ESC left the paused replay');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the titles after ESC');

    // ESC on the titles quits the game: no replay button is left.
    await game.press('Escape');
    await game.waitUntil(() => !document.getElementById('message').hidden, 30, 'the game quit');
    for (const id of ['watch-again', 'watch-best', 'copy-link', 'save-replay', 'open-replay'])
      assert.strictEqual(await shown(id), false, `${id} still on the page once the game quit`);
    await game.close();
  });

  // Each refused in one line on the page, the titles playing on.
  const BAD = [
    { what: 'a link with signs no replay link has', link: '#replay=not*a*replay', says: /: this link was changed when it was copied/ },
    { what: 'a link cut one sign after a whole group', link: () => '#replay=' + fs.readFileSync(DESKTOP_GAME).toString('base64url').slice(0, 53),
      says: /: this link was cut short when it was copied$/ },
    { what: 'a link to three bytes', link: '#replay=AAAA' },
    { what: 'a link of five characters, which no bytes give', link: '#replay=AAAAA', says: /: this link was cut short when it was copied$/ },
    { what: 'a link to the desktop game cut short', link: () => '#replay=' + fs.readFileSync(DESKTOP_GAME).subarray(0, 40).toString('base64url'),
      says: /: changed or cut short since it was saved$/ },
    { what: 'a dropped file of text', drop: Buffer.from('not a replay at all\n') },
    { what: 'a chosen file of script', choose: __filename },
    { what: 'a dropped desktop game with one byte changed', drop: (() => {
      const bytes = Buffer.from(fs.readFileSync(DESKTOP_GAME));
      bytes[bytes.length >> 1] ^= 0x10;
      return bytes;
    })() },
  ];
  test('a bad link or a bad dropped or chosen file shows one line and the titles play on; a good file chosen plays', LONG, async () => {
    const place = engine.places[0];
    const server = the.servers.get(place);
    const game = await openAt(place, server.url);
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the credits');
    for (const bad of BAD) {
      await game.evaluate(() => { document.getElementById('replay-status').textContent = ''; });
      if (bad.link) {
        await game.evaluate((hash) => { location.hash = hash; }, typeof bad.link === 'function' ? bad.link() : bad.link);
      } else if (bad.choose) {
        await game.chooseFile('#replay-file', bad.choose);
      } else {
        await game.evaluate((bytes) => {
          const files = new DataTransfer();
          files.items.add(new File([new Uint8Array(bytes)], 'bad.wbreplay'));
          document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
        }, [...bad.drop]);
      }
      await game.waitUntil(() => document.getElementById('replay-status').textContent !== '', 20, `the message for ${bad.what}`);
      const said = await replayStatus(game);
      assert.match(said, /^No replay played: [^\n]+$/, bad.what);
      if (bad.says) assert.match(said, bad.says, bad.what);
    }
    assert.strictEqual(await game.evaluate((replays) => window[replays].started(), REPLAYS), 0, 'no replay played');
    // The titles play on: RIGHT steps them.
    await game.evaluate(() => document.getElementById('screen').focus());
    await game.press('ArrowRight');
    await the.eyes.waitFor(game, (s) => s.screen === 'instructions', 10, 'the instructions after RIGHT');
    assert.ok(await game.evaluate(firstFrameIn, FIRST_FRAME));

    // A good file chosen after them plays.
    await game.chooseFile('#replay-file', DESKTOP_GAME);
    const end = await nextEnd(game, 0, 120);
    assert.strictEqual(end.matched, true, 'the desktop game chosen played to its recorded end');
    await game.close();
  });
});
