'use strict';
// Seeks in a replay through the page, with real keys: HOME goes back to the start, and every
// picture from there is the one a straight playback shows.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { playingSuite } = require('./game_look');
const { engines, gameShown } = require('./engines');
const { reportFrom } = require('./page_calls');
const contract = require('../../src/web/page/contract.js');

const LONG = { timeout: 300000 };
const REPLAYS = contract.globals.replays;
const PAGE = contract.globals.page;
const DESKTOP_GAME = path.join(__dirname, 'data', 'desktop-game.wbreplay');
const HASHES = 'replay_hashes.js';
const PROBE = 'hold_probe.js';

// The pictures of the page's next replay, from its start to its end.
async function replayPictures(tab, seen) {
  await tab.waitUntil((replays, n) => window[replays].ends.length > n, 120, 'the replay played to its end', REPLAYS, seen);
  await tab.waitUntil((page) => window[page].reports.some((r) => 'ended' in r), 10, 'the replay\'s pictures', PAGE);
  return tab.evaluate((page) => window[page].reports.find((r) => 'ended' in r).ended, PAGE);
}

for (const engine of engines()) describe(engine.name, () => {
  const the = playingSuite(engine, { extra: { [HASHES]: path.join(__dirname, HASHES), [PROBE]: path.join(__dirname, PROBE) } });
  const place = engine.places[0];
  const link = `#replay=${fs.readFileSync(DESKTOP_GAME).toString('base64url')}`;

  const watchLink = async (keys) => {
    const server = the.servers.get(place);
    const game = await the.browser.open(server.url, { server });
    await gameShown(game, place);
    await reportFrom(game, HASHES, 'hashing', 30);
    await game.evaluate((hash) => { location.hash = hash; }, link);
    await game.waitUntil((replays) => window[replays].started() === 1, 30, 'the replay started', REPLAYS);
    await keys(game);
    const pictures = await replayPictures(game, 0);
    await game.close();
    return pictures;
  };

  test('HOME in a replay goes back to its start; every picture from there is a straight playback\'s', LONG, async () => {
    const straight = await watchLink(async () => {});
    const sought = await watchLink(async (game) => {
      const frames = async () => (await reportFrom(game, PROBE, 'hold', 30)).frames;
      const started = await frames();
      let now = started;
      while (now < started + 120) now = await frames();
      await game.press('Home');
    });
    assert.ok(sought.length > straight.length, `the seek showed the start again (${sought.length} pictures, ` +
              `${straight.length} straight)`);
    const tail = sought.slice(sought.length - straight.length);
    const first = tail.findIndex((hash, i) => hash !== straight[i]);
    assert.strictEqual(first, -1, `picture ${first} of ${straight.length} after the seek differs from the straight playback's`);
  });
});
