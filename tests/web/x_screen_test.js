'use strict';
// What a player sees is the game's screen: with the game held still at chosen frames (a title
// frame, play frames after hundreds, a burst frame, and any frame whose canvas read back wrong:
// hold_frames.js), the X server's own picture of the canvas's box, read as the X suite reads the
// game's window, hashes as the screen the game drew (web_screen_hash). For the engines whose
// browser shows in an X server of the tests' own (engines.js's `xDisplay`).
const { describe, test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { driveRightUntil } = require('./support');
const { engines, gameShown } = require('./engines');
const { playingSuite } = require('./game_look');
const { PAGE, importBeside, reportFrom } = require('./page_calls');

const SCRIPTS = Object.fromEntries(['canvas_check.js', 'canvas_tamper.js', 'frame_entries.js', 'hold_frames.js',
                                    'hold_release.js']
  .map((name) => [name, path.join(__dirname, name)]));
// How long a held frame may take to reach the screen.
const SHOWN_WAIT_S = 10;
const PLAY_WAIT_S = 180;

// The holds reported so far.
const holds = (tab) => tab.evaluate((page) => window[page].reports.filter((r) => r.held).map((r) => r.held), PAGE);

// Looks at the held frame from the X server until it shows the game's screen, or the time is up:
// the frame with what was seen last.
async function lookAtHeld(tab, eyes, held) {
  const end = Date.now() + SHOWN_WAIT_S * 1000;
  let seen;
  do {
    seen = await eyes.lookAtX(tab);
    if (seen.hash === held.screen) break;
  } while (Date.now() < end);
  return { ...held, shown: seen.hash, look: seen.screen, burstShown: seen.burst };
}

for (const engine of engines().filter((e) => e.xDisplay)) describe(engine.name, () => {
  const the = playingSuite(engine, { extra: SCRIPTS });
  for (const place of engine.places) describe(`the game ${place.name}`, () => {
    // Plays from the titles to the burst and on, looking at each held frame and letting go of it;
    // `first` is imported before the check. Every held frame, as lookAtHeld gives it.
    async function playHeld(first = []) {
      const server = the.servers.get(place);
      const tab = await the.browser.open(server.url, { server });
      await gameShown(tab, place);
      await importBeside(tab, ...first);
      await reportFrom(tab, 'frame_entries.js', 'frameEntries', 30);
      await reportFrom(tab, 'canvas_check.js', 'canvasCheck', 30);
      const { plays, burst } = await reportFrom(tab, 'hold_frames.js', 'holding', 30);
      const looked = [];
      const lookAtNew = async () => {
        const held = await holds(tab);
        if (held.length === looked.length) return;
        looked.push(await lookAtHeld(tab, the.eyes, held[looked.length]));
        await reportFrom(tab, 'hold_release.js', 'released', 30);
      };
      await tab.waitUntil((page) => window[page].reports.some((r) => r.held), 30, 'the first hold', PAGE);
      await lookAtNew();
      await tab.press(' ');
      const done = () => looked.filter((h) => h.why !== 'read back wrong').length === 1 + plays + burst;
      await driveRightUntil(tab, async () => {
        await lookAtNew();
        return done();
      }, PLAY_WAIT_S);
      assert.ok(done(), `held frames looked at: ${JSON.stringify(looked)}`);
      await tab.close();
      return looked;
    }
    const hex = (h) => h.toString(16);
    const table = (looked) => looked.map((h) => `${h.why} (entry ${h.frame}): screen ${hex(h.screen)} read back ` +
                                          `${hex(h.canvas)}${h.opaque ? '' : ' (not opaque)'} X ${hex(h.shown)}`).join('; ');

    test('the X server shows the game\'s screen at held title, play and burst frames', { timeout: 300000 }, async (t) => {
      const looked = await playHeld();
      t.diagnostic(table(looked));
      assert.deepStrictEqual(looked.filter((h) => h.shown !== h.screen), [], 'held frames the X server shows otherwise');
      // What the canvas reads back is only told (the table): getImageData disagrees now and then
      // on a loaded machine while the screen does not (docs/browser-engines.md).
      assert.deepStrictEqual(looked.filter((h) => !h.opaque), [], 'held frames whose canvas is not opaque');
      assert.ok(looked.find((h) => h.why === 'burst').burstShown, 'the burst\'s held frame shows no burst');
    });

    test('the X screenshot sees a canvas pixel changed behind the game\'s back', { timeout: 300000 }, async () => {
      const looked = await playHeld(['canvas_tamper.js']);
      const wrong = looked.filter((h) => h.shown !== h.screen);
      assert.ok(wrong.some((h) => h.kind === 'play') && wrong.some((h) => h.why === 'burst'),
                `the changed pixel not seen in a play frame and a burst frame: ${table(looked)}`);
    });
  });
});
