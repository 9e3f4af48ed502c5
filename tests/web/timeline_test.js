'use strict';
// The replay's own controls in the page, with real keys and a real pointer: a click on the
// timeline shows the exact picture of the frame it asks for, Step shows the next frame, the time
// shown is the frame's, ESC leaves while paused, and at the end the card says the replay is over.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { playingSuite } = require('./game_look');
const { engines, gameShown } = require('./engines');
const { PAGE, reportFrom } = require('./page_calls');
const { nativeKeysLine } = require('./native_replay');
const contract = require('../../src/web/page/contract.js');

const LONG = { timeout: 300000 };
const REPLAYS = contract.globals.replays;
const DESKTOP_GAME = path.join(__dirname, 'data', 'desktop-game.wbreplay');
const PROBE = 'timeline_probe.js';

// m:ss of `frames` 16 ms frames, to the nearest second, as the viewer's title gives it.
function playTime(frames) {
  const seconds = Math.round(frames * 16 / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// The probe's reports of `field`, from the first.
const reported = (tab, field) => tab.evaluate((page, f) => window[page].reports.filter((r) => f in r).map((r) => r[f]),
                                              PAGE, field);

// Waits for the picture of `frame` shown while paused, and gives its hash.
async function pausedAt(tab, frame) {
  const at = (page, f) => window[page].reports.find((r) => r.shown && r.shown.frame === f && r.shown.paused);
  await tab.waitUntil(at, 60, `the picture of frame ${frame}, paused`, PAGE, frame);
  return (await tab.evaluate(at, PAGE, frame)).shown.hash;
}

for (const engine of engines()) describe(engine.name, () => {
  const the = playingSuite(engine, { extra: { [PROBE]: path.join(__dirname, PROBE) } });
  const place = engine.places[0];
  const link = `#replay=${fs.readFileSync(DESKTOP_GAME).toString('base64url')}`;

  const watchLink = async () => {
    const server = the.servers.get(place);
    const game = await the.browser.open(server.url, { server });
    await gameShown(game, place);
    await reportFrom(game, PROBE, 'probing', 30);
    await game.evaluate((hash) => { location.hash = hash; }, link);
    await game.waitUntil((replays) => window[replays].started() === 1, 30, 'the replay started', REPLAYS);
    await game.waitUntil(() => document.getElementById('replay-controls').getClientRects().length > 0, 10,
                         'the replay\'s controls');
    assert.strictEqual(await game.evaluate(() => document.getElementById('replay-status').textContent),
                       `Replay: ${nativeKeysLine()}`, 'the help line gives the keys\' one table');
    return game;
  };

  // A straight playback's pictures, and the picture of each frame: one picture a frame at 1x,
  // which every place the viewer told bears out.
  let straight = null;
  const pictureOf = (frame) => straight.pictures[frame + straight.offset];

  test('played to its end, the replay holds its last picture under the card until a key, with the kept games\' buttons back', LONG, async () => {
    const game = await watchLink();
    await game.waitUntil((page) => window[page].reports.some((r) => 'ended' in r), 120, 'the replay\'s end', PAGE);
    const [{ pictures, anchors }] = await reported(game, 'ended');
    const offsets = new Set(anchors.map((a) => a.picture - a.frame));
    assert.strictEqual(offsets.size, 1, `one picture a frame: ${JSON.stringify(anchors.slice(0, 20))}`);
    straight = { pictures, offset: [...offsets][0] };
    await the.eyes.waitFor(game, (s) => s.card === 'REPLAY OVER', 30, 'the card at the end');
    await game.waitUntil(() => document.getElementById('replay-controls').hidden &&
                         document.getElementById('open-replay').getClientRects().length > 0, 10, 'the kept games\' buttons back');
    // The first key takes the card away over the whole last picture, the next leaves.
    await game.press(' ');
    await the.eyes.waitFor(game, (s) => s.screen === 'play' && s.card === '', 30, 'the last picture without the card');
    await game.press(' ');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the titles after the card');
    await game.close();
  });

  test('a click on the timeline shows the frame it asks for exactly; Step shows the next frame, a drag the frame where it lets go; ESC leaves while paused', LONG, async () => {
    assert.ok(straight, 'the straight playback watched first');
    const game = await watchLink();
    await game.press(' ');
    await game.waitUntil(() => document.getElementById('replay-pause').textContent === 'Go on', 30, 'Go on, once paused');
    const total = Number(await game.evaluate(() => document.getElementById('time-bar').getAttribute('aria-valuemax')));
    const bar = await game.box('#time-bar');
    // A whole pixel, as every driver clicks; the frame there, counted along the bar.
    const x = Math.round(bar.x + bar.width * 0.6);
    const asked = Math.round((x - bar.x) / bar.width * total);
    await game.mouseClick(x, bar.y + bar.height / 2);
    // The picture the game shows last is that frame's, and the bar stands there.
    await game.waitUntil((page, f) => {
      const last = window[page].reports.filter((r) => r.shown).pop().shown;
      return last.paused && last.frame === f && document.getElementById('time-bar').getAttribute('aria-valuenow') === String(f);
    }, 60, `the picture of frame ${asked} where the bar stands`, PAGE, asked);
    assert.strictEqual(await pausedAt(game, asked), pictureOf(asked), `the picture of frame ${asked}`);
    await game.waitUntil((text) => document.getElementById('time-now').textContent === text, 10,
                         `the time of frame ${asked}`, `${playTime(asked)} / ${playTime(total)}`);
    assert.strictEqual(await game.evaluate(() => document.activeElement.id), 'screen', 'the keys the game\'s after the click');

    const step = await game.box('#replay-step');
    await game.mouseClick(step.x + step.width / 2, step.y + step.height / 2);
    assert.strictEqual(await pausedAt(game, asked + 1), pictureOf(asked + 1), `one frame on, frame ${asked + 1}`);
    assert.strictEqual(await game.evaluate(() => document.getElementById('replay-pause').textContent), 'Go on');
    assert.strictEqual(await game.evaluate(() => document.activeElement.id), 'screen', 'the keys the game\'s after Step');

    // Dragged back along the bar, the picture is that of the frame where the pointer lets go.
    const along = (share) => ({ x: Math.round(bar.x + bar.width * share), y: bar.y + bar.height / 2 });
    const [from, through, to] = [along(0.5), along(0.4), along(0.3)];
    const dragged = Math.round((to.x - bar.x) / bar.width * total);
    await game.mouseDrag(from, through, to);
    assert.strictEqual(await pausedAt(game, dragged), pictureOf(dragged), `dragged to frame ${dragged}`);
    await game.waitUntil((text) => document.getElementById('time-now').textContent === text, 10,
                         `the time of frame ${dragged}`, `${playTime(dragged)} / ${playTime(total)}`);

    await game.press('Escape');
    await game.waitUntil((replays) => window[replays].ends.length === 1, 30, 'ESC left the paused replay', REPLAYS);
    assert.strictEqual((await game.evaluate((replays) => window[replays].ends, REPLAYS))[0].viewerLeft, true);
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the titles after ESC');
    assert.ok(await game.evaluate(() => document.getElementById('replay-controls').hidden), 'the replay\'s controls gone');
    await game.close();
  });
});
