'use strict';
// The world's board from the pages, against the real wobbleboom-board on another origin than the
// game's page (told to allow it, as a static host's site would use it): in each engine a game
// played with real keys and the mouse is sent with initials typed and Enter, ranked, and watched from the
// board's own page through the game's replay viewer; a damaged game, sent by touch where the
// engine touches, is refused in the board's one line; a board that cannot be reached says so to a
// controller's button and the game stays kept; a desktop game's file sent
// through the board's page ranks with the score of its first 3 minutes, and is taken down there.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { playingSuite, pagePoint } = require('./game_look');
const { engines, serve, gameShown } = require('./engines');
const { startBoard, boardTable } = require('./board_server');
const { freePort } = require('./webdriver');
const { nativeCheck } = require('./native_replay');
const { STAND_IN_PAD } = require('./stand_in_pad');
const contract = require('../../src/web/page/contract.js');

const LONG = { timeout: 300000 };
const REPLAYS = contract.globals.replays;
const DESKTOP_GAME = path.join(__dirname, 'data', 'desktop-game.wbreplay');
const DESKTOP_GAME_PAST_THREE_MINUTES = path.join(__dirname, 'data', 'desktop-game-past-three-minutes.wbreplay');
// 3 minutes of play at the game's 62.5 frames a second.
const THREE_MINUTES = 11250;
const UNREACHABLE = 'The board cannot be reached; the game stays kept';
// The Gamepad API's "standard" top face button: Send to the board.
const PAD_SEND = 3;

const status = (tab) => tab.evaluate(() => {
  const line = document.getElementById('replay-status');
  return line.hidden ? '' : line.textContent;
});
// Waits for the replays' line to say something other than `before` and gives it.
async function nextStatus(tab, before, seconds, what) {
  await tab.waitUntil((b) => {
    const line = document.getElementById('replay-status');
    return !line.hidden && line.textContent !== b && !line.textContent.startsWith('Sending');
  }, seconds, what, before);
  return status(tab);
}
// The page's last game, the file the game handed it, and a file put in its place.
const lastKept = (tab) => tab.evaluate((key) => localStorage.getItem(key), contract.storage.lastReplay.key)
  .then((replay) => replay && Buffer.from(replay, 'base64url'));
const keepAsLast = (tab, bytes) => tab.evaluate((key, replay) => localStorage.setItem(key, replay),
                                                contract.storage.lastReplay.key, Buffer.from(bytes).toString('base64url'));
// Whose are the keys: the game's canvas, or the page control named.
const focused = (tab) => tab.evaluate(() => document.activeElement && document.activeElement.id);
const entryOf = async (board, initials) => (await boardTable(board, 3)).entries.filter((e) => e.initials === initials);

// A file holding `text`, served as the site's board.json.
function boardJson(dir, name, address) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, JSON.stringify({ board: address.replace(/\/$/, '') }));
  return file;
}

for (const engine of engines()) describe(engine.name, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-board-json-'));
  const here = boardJson(dir, 'here.json', 'http://127.0.0.1:1');
  const the = playingSuite(engine, { extra: { 'board.json': here }, top: STAND_IN_PAD });
  let board = null;
  before(async () => {
    board = await startBoard(process.env.WOBBLEBOOM_SITE,
                             { origins: [...the.servers.values()].map((server) => server.url.replace(/\/$/, '')) });
    boardJson(dir, 'here.json', board.url);
  });
  after(async () => {
    if (board) await board.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test('a game played is sent with the initials typed, ranked in both spans, refused when damaged, and watched from the board\'s page', LONG, async () => {
    const initials = `${engine.name[0].toUpperCase()}Q7`;
    const game = await the.openToCredits();
    await the.startPlaying(game);
    // A point scored: the mouse steers under a weight, SPACE fires.
    const point = async (x, y) => {
      const p = await pagePoint(game, x, y);
      await game.mouseMove(p.x, p.y);
    };
    await the.shootAWeight(game, { point, slack: 2 }, () => game.press(' '));
    await game.press('Escape');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the credits after ESC');
    await game.waitUntil(() => !document.getElementById('send').hidden, 20, 'Send to the board offered');
    const kept = await lastKept(game);
    const check = nativeCheck(kept);
    assert.strictEqual(check.status, 0, check.stderr);
    const { score } = check;
    assert.ok(score > 0, `a game with a score kept: ${score}`);

    // The keyboard: initials typed (small letters become capitals), Enter sends.
    await game.click('#initials');
    await game.type(initials.toLowerCase());
    await game.press('Enter');
    const said = await nextStatus(game, '', 60, 'the board\'s answer');
    assert.strictEqual(await focused(game), 'screen', 'the keys the game\'s again once Enter has sent');
    const ranked = /^Sent: (\w{3}) on the board: #(\d+) in 3 minutes \((\d+)\), #(\d+) in 10 minutes \((\d+)\)$/.exec(said);
    assert.ok(ranked, `the answer: ${said}`);
    const [entry] = await entryOf(board, initials);
    assert.ok(entry, `${initials} on the board's table`);
    const tenMinutes = (await boardTable(board, 10)).entries.find((e) => e.id === entry.id);
    assert.deepStrictEqual(ranked.slice(1).map(String),
                           [initials, entry.rank, entry.three_minutes, tenMinutes.rank, tenMinutes.ten_minutes].map(String));
    assert.strictEqual(entry.three_minutes, score, 'the score the game reached (a game shorter than 3 minutes)');
    assert.strictEqual(await game.evaluate((key) => localStorage.getItem(key), contract.boardStorage.initials), initials);
    const tokens = await game.evaluate((key) => JSON.parse(localStorage.getItem(key)), contract.boardStorage.tokens);
    assert.match(tokens[entry.id], /^[0-9a-f]{64}$/, 'the take-down token kept in this browser');

    // Sent again: the same entry, and the line says so.
    await game.click('#send-game');
    assert.match(await nextStatus(game, said, 60, 'the answer to the same game'), new RegExp(`^Sent before: ${initials} on the board: #${entry.rank} in 3 minutes`));
    assert.strictEqual((await entryOf(board, initials)).length, 1, 'one entry for the game sent twice');

    // A damaged game: the board's one line, and nothing more on the board.
    const damaged = Buffer.from(kept);
    damaged[damaged.length >> 1] ^= 0x10;
    await keepAsLast(game, damaged);
    const before = await status(game);
    const entries = (await boardTable(board, 3)).entries.length;
    if (engine.touch) await game.tap('#send-game'); else await game.click('#send-game');
    assert.match(await nextStatus(game, before, 60, 'the refusal'), /^Not on the board: [^\n]+$/);
    assert.strictEqual((await boardTable(board, 3)).entries.length, entries, 'nothing more on the board');
    assert.deepStrictEqual((await entryOf(board, initials)).map((e) => e.id), [entry.id], 'the refusal stored nothing');
    await game.close();

    // The board's own page lists it; its Watch plays it through the game's replay viewer.
    const page = await the.browser.open(`${board.url}board`);
    await page.waitUntil((id) => Boolean(document.querySelector(`tr[data-id="${id}"]`)), 30, 'the entry on the board\'s page', entry.id);
    const row = await page.evaluate((id) => {
      const line = document.querySelector(`tr[data-id="${id}"]`);
      return { cells: [...line.cells].slice(0, 6).map((c) => c.textContent), takeDown: !line.querySelector('.take-down').hidden };
    }, entry.id);
    assert.deepStrictEqual(row, { cells: [entry.rank, initials, entry.three_minutes, entry.ten_minutes, entry.length, entry.sent].map(String),
                                  takeDown: false }, 'no Take down where this origin holds no token for it');
    await page.click(`tr[data-id="${entry.id}"] .watch`);
    await page.waitUntil((replays) => window[replays] && window[replays].ends.length > 0, 120, 'the replay watched to its end', REPLAYS);
    const [end] = await page.evaluate((replays) => window[replays].ends, REPLAYS);
    assert.deepStrictEqual({ matched: end.matched, score: end.score }, { matched: true, score });
    await page.close();
  });

  test('a board that cannot be reached says so when a controller sends, and the game stays kept', LONG, async () => {
    const place = engine.places[0];
    const nowhere = await serve(engine, place, { top: STAND_IN_PAD,
                                                 extra: { 'board.json': boardJson(dir, 'nowhere.json', `http://127.0.0.1:${await freePort()}`) } });
    try {
      const game = await the.browser.open(nowhere.url, { server: nowhere });
      await gameShown(game, place);
      const desktop = fs.readFileSync(DESKTOP_GAME);
      await keepAsLast(game, desktop);
      await game.evaluate(() => { window.beforeReload = true; location.reload(); });
      await game.waitUntil(() => !window.beforeReload && !document.getElementById('send').hidden, 60, 'Send offered after the reload');
      await game.click('#initials');
      await game.type('NOB');
      // A controller sends: its Y button, pressed and let go.
      await game.evaluate(() => window.testPad.plug());
      await game.evaluate((b) => window.testPad.button(b, true), PAD_SEND);
      await game.waitUntil(() => document.getElementById('replay-status').textContent !== '', 20, 'Y pressed on the pad');
      await game.evaluate((b) => window.testPad.button(b, false), PAD_SEND);
      assert.strictEqual(await nextStatus(game, '', 60, 'the line of a board away'), UNREACHABLE);
      assert.deepStrictEqual(await lastKept(game), desktop, 'the game stays kept');
      await game.close();
    } finally {
      await nowhere.close();
    }
  });

  // One game ends within its first 3 minutes, so its final score is its 3 minutes'; the other
  // scores on after them, so the board must count only what it had at 3:00.
  for (const game of [
    { file: DESKTOP_GAME, initials: 'DSK', pastThreeMinutes: false },
    { file: DESKTOP_GAME_PAST_THREE_MINUTES, initials: 'DS3', pastThreeMinutes: true },
  ]) test(`a desktop game's file of ${game.pastThreeMinutes ? 'more' : 'less'} than 3 minutes chosen in the board's page ranks with the score of its first 3 minutes, and Take down takes it off`, LONG, async () => {
    const desktop = nativeCheck(fs.readFileSync(game.file));
    assert.strictEqual(desktop.status, 0, desktop.stderr);
    assert.strictEqual(desktop.frames > THREE_MINUTES, game.pastThreeMinutes, `the game's length, ${desktop.frames} frames`);
    const page = await the.browser.open(`${board.url}board`);
    await page.waitUntil(() => document.getElementById('page-number').textContent !== '', 30, 'the table shown');
    await page.chooseFile('#replay-file', game.file);
    await page.click('#initials');
    await page.evaluate(() => { document.getElementById('initials').value = ''; });
    await page.type(game.initials);
    await page.click('#send-file');
    await page.waitUntil(() => /^(Sent|Not)/.test(document.getElementById('send-status').textContent), 60, 'the board\'s answer');
    const said = await page.evaluate(() => document.getElementById('send-status').textContent);
    const [entry] = (await entryOf(board, game.initials));
    assert.ok(entry, `${game.initials} on the board`);
    assert.deepStrictEqual([entry.frames, entry.ten_minutes], [desktop.frames, desktop.score]);
    if (game.pastThreeMinutes) {
      assert.ok(entry.three_minutes < desktop.score, `the score at 3:00, ${entry.three_minutes}, below the final ${desktop.score}`);
    } else {
      assert.strictEqual(entry.three_minutes, desktop.score);
    }
    assert.match(said, new RegExp(`^Sent( before)?: ${game.initials} is #\\d+ in 3 minutes \\(${entry.three_minutes}\\)`));
    await page.waitUntil((id, score) => {
      const row = document.querySelector(`tr[data-id="${id}"]`);
      return row && row.classList.contains('sent') && row.querySelector('.three').textContent === String(score);
    }, 30, 'the entry marked on the board\'s page with its score', entry.id, entry.three_minutes);
    // Sent from this page, it can be taken down from it: the token kept in the browser, nowhere else.
    await page.click(`tr[data-id="${entry.id}"] .take-down`);
    await page.waitUntil((initials) => document.getElementById('table-status').textContent === `${initials}'s game is off the board.`,
                         30, 'the entry taken down', game.initials);
    assert.deepStrictEqual(await entryOf(board, game.initials), [], `${game.initials} off the board`);
    assert.strictEqual(await page.evaluate((id) => document.querySelector(`tr[data-id="${id}"]`), entry.id), null);
    if (!engine.keepOutput) {
      const { lines, failures } = await page.output();
      assert.deepStrictEqual([lines.filter((l) => l.type === 'error' || l.type === 'pageerror'), failures], [[], []],
                             'nothing refused by the page\'s Content-Security-Policy, nothing failed');
    }
    await page.close();
  });
});
