'use strict';
// What reaches the canvas is the game's screen, pixel for pixel: after every frame shown, while
// the game sleeps, the canvas's own pixels (getImageData) are hashed and compared with the hash of
// the screen the game drew (web_screen_hash), through play and through a whole burst.
const { describe, before, after } = require('node:test');
const assert = require('node:assert');
const { startServer } = require('./support');
const { engines, engineTest } = require('./engines');

const BURST_FRAMES = 32;
const BURST_WAIT_MS = 120000;

// Runs in the page: after each present, once the game has gone to sleep (the frame log holds
// the frame then), compares the canvas with the game's screen. Play frames update rectangles;
// frames that flip the whole screen after play began are the burst's (and the field laid back).
function watchCanvas() {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const FRAME_BYTES = 24;
  const seen = window.canvasCheck = { play: 0, flips: 0, longestFlipRun: 0, mismatches: [] };
  let flipRun = 0;
  let pending = false;
  function canvasHash() {
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; i += 4) {
      hash = Math.imul(hash ^ data[i], 16777619);
      hash = Math.imul(hash ^ data[i + 1], 16777619);
      hash = Math.imul(hash ^ data[i + 2], 16777619);
    }
    return hash >>> 0;
  }
  function lastFrame() {
    const log = Module._web_frame_log();
    const count = new Uint32Array(Module.HEAPU8.buffer, log, 1)[0];
    const [flips, updates] = new Int32Array(Module.HEAPU8.buffer, log + 8 + FRAME_BYTES * ((count - 1) % 256) + 16, 2);
    return { count, flips, updates };
  }
  function check() {
    pending = false;
    const frame = lastFrame();
    const shown = canvasHash();
    const drawn = Module._web_screen_hash() >>> 0;
    let kind = null;
    if (frame.updates > 0) {
      kind = 'play';
      flipRun = 0;
    } else if (frame.flips > 0 && seen.play > 0) {
      kind = 'flips';
      seen.longestFlipRun = Math.max(seen.longestFlipRun, ++flipRun);
    }
    if (!kind) return;
    ++seen[kind];
    if (shown !== drawn && seen.mismatches.length < 5)
      seen.mismatches.push({ kind, frame: frame.count, canvas: shown.toString(16), screen: drawn.toString(16) });
  }
  const present = Module.presentRects;
  Module.presentRects = (...args) => {
    present(...args);
    if (!pending) {
      pending = true;
      setTimeout(check, 0);
    }
  };
}

for (const engine of engines().filter((e) => e.canvasReadsExact)) describe(engine.name, () => {
  const test = engineTest(engine);
  let server, browser;
  before(async () => {
    server = await startServer(process.env.WOBBLEBOOM_SITE, { top: engine.keepOutput });
    browser = await engine.launch();
  });
  after(async () => {
    await browser.close();
    await server.close();
  });
  const open = async () => {
    const tab = await browser.open(server.url, { server });
    await tab.waitUntil(() => document.body.dataset.firstFrame, 60, 'the first frame');
    return tab;
  };

  test('the canvas shows exactly the game\'s screen after play frames and burst frames', { timeout: 300000 }, async () => {
    const tab = await open();
    await tab.evaluate(watchCanvas);
    await tab.press(' ');
    await tab.waitUntil(() => window.canvasCheck.play > 0, 60, 'a play frame');
    // RIGHT held drives the cannon to the end, where its weight sinks the plank onto the
    // detonator; a wreck lets go of the key, so it is pressed again until the burst has passed.
    const started = Date.now();
    let seen;
    do {
      await tab.keyDown('ArrowRight');
      await new Promise((resolve) => setTimeout(resolve, 500));
      await tab.keyUp('ArrowRight');
      seen = await tab.evaluate(() => window.canvasCheck);
    } while ((seen.longestFlipRun < BURST_FRAMES || seen.play < 100) && Date.now() - started < BURST_WAIT_MS);
    assert.deepStrictEqual(seen.mismatches, [], 'frames whose canvas differs from the game\'s screen');
    assert.ok(seen.play >= 100, `${seen.play} play frames checked`);
    assert.ok(seen.longestFlipRun >= BURST_FRAMES, `a burst of ${BURST_FRAMES} flipped frames checked: ${seen.longestFlipRun}`);
    const { lines, failures } = await tab.output();
    assert.deepStrictEqual(failures, []);
    // (The browser's own advice to read the canvas with willReadFrequently is a warning.)
    assert.deepStrictEqual(lines.filter((l) => l.type === 'error' || l.type === 'pageerror'), []);
    await tab.close();
  });

  test('the check sees a canvas that differs from the game\'s screen', { timeout: 120000 }, async () => {
    const tab = await open();
    // One pixel of the canvas changed behind the game's back, after each present.
    await tab.evaluate(() => {
      const present = Module.presentRects;
      const context = document.getElementById('screen').getContext('2d');
      Module.presentRects = (...args) => {
        present(...args);
        context.fillStyle = '#010203';
        context.fillRect(639, 479, 1, 1);
      };
    });
    await tab.evaluate(watchCanvas);
    await tab.press(' ');
    await tab.waitUntil(() => window.canvasCheck.mismatches.length > 0, 60, 'a mismatch');
    const [first] = await tab.evaluate(() => window.canvasCheck.mismatches);
    assert.strictEqual(first.kind, 'play');
    await tab.close();
  });
});
