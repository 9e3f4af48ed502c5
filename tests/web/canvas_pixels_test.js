'use strict';
// What reaches the canvas is the game's screen, pixel for pixel: after every frame shown, while
// the game sleeps, the canvas's own pixels (getImageData) are hashed and compared with the hash of
// the screen the game drew (web_screen_hash), through play and through a whole burst; and what
// the page shows in the canvas's box, in a real screenshot, is the game's screen too. With the
// game in each place the engine runs it (engines.js).
const { describe, before, after, test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { NotSeen, driveRightUntil } = require('./support');
const { engines, serve, gameShown, IN_WORKER } = require('./engines');
const { Eyes } = require('./game_look');
const { PAGE, importBeside, reportFrom } = require('./page_calls');

const BURST_FRAMES = 32;
const BURST_WAIT_S = 120;
const SCRIPTS = Object.fromEntries(['canvas_check.js', 'canvas_tamper.js', 'canvas_tamper_flips.js', 'frame_entries.js',
                                    'screen_hash.js']
  .map((name) => [name, path.join(__dirname, name)]));

// Breaks of the hand-over between the page and the game, put first in index.html, that the
// canvas check cannot see: it reads the canvas the game draws into.
const BREAKS = [
  { name: 'the page hides its canvas', top: '<style>#screen { visibility: hidden; }</style>', places: null },
  { name: 'the worker draws into a canvas the page does not show', places: [IN_WORKER],
    top: `<script>(() => {
      const transfer = HTMLCanvasElement.prototype.transferControlToOffscreen;
      HTMLCanvasElement.prototype.transferControlToOffscreen = function () {
        const detached = document.createElement('canvas');
        [detached.width, detached.height] = [this.width, this.height];
        return transfer.call(detached);
      };
    })();</script>` },
];

// The hash of the game's screen now, from a script imported beside the game.
const screenHash = (tab) => reportFrom(tab, 'screen_hash.js', 'screenHash', 10);

// A real screenshot of the canvas's box shows the game's screen, read at the middle of each game
// pixel (exact at the page's whole-pixel scale); taken while the screen stays the same, so that
// the picture has reached the page. The screenshot holds what the page composes, alpha included.
async function pageShowsScreen(tab, eyes, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const before = await screenHash(tab);
    const seen = await eyes.look(tab);
    const after = await screenHash(tab);
    if (before === after && seen.hash === before) return;
    if (Date.now() > end)
      throw new NotSeen(`the page did not show the game's screen within ${seconds} s: the screen ${before} then ${after}, ` +
                        `the page ${seen.hash} (${seen.screen})`);
  }
}

for (const engine of engines().filter((e) => e.canvasReadsExact)) for (const place of engine.places) describe(`${engine.name}, the game ${place.name}`, () => {
  let server, browser, eyes;
  before(async () => {
    server = await serve(engine, place, { extra: SCRIPTS });
    browser = await engine.launch();
    eyes = new Eyes();
  });
  after(async () => {
    eyes.close();
    await browser.close();
    await server.close();
  });
  const open = async (on = server) => {
    const tab = await browser.open(on.url, { server: on });
    await gameShown(tab, place);
    return tab;
  };
  // The check's latest report is window.canvasCheck(). The reader of the frame log's entries goes
  // first, its report waited for: in the page, scripts imported together run in any order.
  const importScripts = async (tab, ...names) => {
    await tab.evaluate((page) => {
      window.canvasCheck = () => window[page].reports.filter((r) => r.canvasCheck).map((r) => r.canvasCheck).pop();
    }, PAGE);
    await reportFrom(tab, 'frame_entries.js', 'frameEntries', 30);
    await importBeside(tab, ...names);
  };
  const checkUnderWay = async (tab, ...names) => {
    await importScripts(tab, ...names);
    await tab.waitUntil(() => window.canvasCheck(), 60, 'the check under way');
    await tab.press(' ');
    await tab.waitUntil(() => window.canvasCheck().play > 0, 60, 'a play frame');
  };

  test('the canvas shows exactly the game\'s screen after play frames and burst frames', { timeout: 300000 }, async () => {
    const tab = await open();
    await pageShowsScreen(tab, eyes, 30);
    await checkUnderWay(tab, 'canvas_check.js');
    let seen;
    await driveRightUntil(tab, async () => {
      seen = await tab.evaluate(() => window.canvasCheck());
      return seen.longestFlipRun >= BURST_FRAMES && seen.play >= 100;
    }, BURST_WAIT_S);
    assert.deepStrictEqual(seen.mismatches, [], 'frames whose canvas differs from the game\'s screen');
    assert.ok(seen.play >= 100, `${seen.play} play frames checked`);
    assert.ok(seen.longestFlipRun >= BURST_FRAMES, `a burst of ${BURST_FRAMES} flipped frames checked: ${seen.longestFlipRun}`);
    const { lines, failures } = await tab.output();
    assert.deepStrictEqual(failures, []);
    // (The browser's own advice to read the canvas with willReadFrequently is a warning.)
    assert.deepStrictEqual(lines.filter((l) => l.type === 'error' || l.type === 'pageerror'), []);
    await tab.close();
  });

  // One pixel of the canvas changed behind the game's back after each present, or only after
  // those that flip the whole screen (the burst's).
  for (const [script, kind] of [['canvas_tamper.js', 'play'], ['canvas_tamper_flips.js', 'flip']]) {
    test(`the check sees a canvas that differs from the game's screen in a ${kind} frame`, { timeout: 300000 }, async () => {
      const tab = await open();
      await checkUnderWay(tab, script, 'canvas_check.js');
      const found = await driveRightUntil(tab, () => tab.evaluate(() => window.canvasCheck().mismatches.length > 0), BURST_WAIT_S);
      assert.ok(found, 'no mismatch seen');
      const [first] = await tab.evaluate(() => window.canvasCheck().mismatches);
      assert.strictEqual(first.kind, kind);
      await tab.close();
    });
  }

  for (const broken of BREAKS.filter((b) => !b.places || b.places.includes(place))) {
    test(`the screenshot check sees it when ${broken.name}`, { timeout: 120000 }, async () => {
      const brokenServer = await serve(engine, place, { top: broken.top, extra: SCRIPTS });
      try {
        const tab = await open(brokenServer);
        await assert.rejects(pageShowsScreen(tab, eyes, 5), NotSeen);
        await tab.close();
      } finally {
        await brokenServer.close();
      }
    });
  }
});
