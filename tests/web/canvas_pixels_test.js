'use strict';
// What reaches the canvas is the game's screen, pixel for pixel: after every frame shown, while
// the game sleeps, the canvas's own pixels (getImageData) are hashed and compared with the hash of
// the screen the game drew (web_screen_hash), through play and through a whole burst; with the
// game in its worker, and in the page as where the browser cannot draw from a worker.
const { describe, before, after } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { startServer, NO_OFFSCREEN } = require('./support');
const { engines, engineTest } = require('./engines');

const BURST_FRAMES = 32;
const BURST_WAIT_MS = 120000;
const SCRIPTS = { 'canvas_check.js': path.join(__dirname, 'canvas_check.js'),
                  'canvas_tamper.js': path.join(__dirname, 'canvas_tamper.js') };
const WHERE = [{ name: 'in its worker', top: '', worker: true }, { name: 'in the page', top: NO_OFFSCREEN, worker: false }];

for (const engine of engines().filter((e) => e.canvasReadsExact)) for (const where of WHERE) describe(`${engine.name}, the game ${where.name}`, () => {
  const test = engineTest(engine);
  let server, browser;
  before(async () => {
    server = await startServer(process.env.WOBBLEBOOM_SITE, { top: where.top + (engine.keepOutput || ''), extra: SCRIPTS });
    browser = await engine.launch();
  });
  after(async () => {
    await browser.close();
    await server.close();
  });
  const open = async () => {
    const tab = await browser.open(server.url, { server });
    await tab.waitUntil(() => document.body.dataset.firstFrame, 60, 'the first frame');
    assert.strictEqual(await tab.evaluate(() => window.wobbleboom.worker), where.worker);
    return tab;
  };
  // The check's latest report is window.canvasCheck().
  const importScripts = (tab, ...names) => tab.evaluate((list) => {
    window.canvasCheck = () => window.wobbleboom.reports.filter((r) => r.canvasCheck).map((r) => r.canvasCheck).pop();
    for (const url of list) window.wobbleboom.send({ type: 'import', url });
  }, names);

  test('the canvas shows exactly the game\'s screen after play frames and burst frames', { timeout: 300000 }, async () => {
    const tab = await open();
    await importScripts(tab, 'canvas_check.js');
    await tab.waitUntil(() => window.canvasCheck(), 60, 'the check under way');
    await tab.press(' ');
    await tab.waitUntil(() => window.canvasCheck().play > 0, 60, 'a play frame');
    // RIGHT held drives the cannon to the end, where its weight sinks the plank onto the
    // detonator; a wreck lets go of the key, so it is pressed again until the burst has passed.
    const started = Date.now();
    let seen;
    do {
      await tab.keyDown('ArrowRight');
      await new Promise((resolve) => setTimeout(resolve, 500));
      await tab.keyUp('ArrowRight');
      seen = await tab.evaluate(() => window.canvasCheck());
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
    await importScripts(tab, 'canvas_tamper.js', 'canvas_check.js');
    await tab.waitUntil(() => window.canvasCheck(), 60, 'the check under way');
    await tab.press(' ');
    await tab.waitUntil(() => window.canvasCheck().mismatches.length > 0, 60, 'a mismatch');
    const [first] = await tab.evaluate(() => window.canvasCheck().mismatches);
    assert.strictEqual(first.kind, 'play');
    await tab.close();
  });
});
