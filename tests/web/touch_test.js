'use strict';
// The page on a phone-sized touch screen: a game started, steered, fired and left by touch
// alone, the on-screen buttons standing in for the keys.
const { test } = require('node:test');
const assert = require('node:assert');
const { playingSuite, cannonAt, pagePoint } = require('./game_look');

const the = playingSuite();

test('on a touch screen a game is started, steered, fired and left by touch alone', { timeout: 300000 }, async () => {
  const userAgent = await the.browser.userAgent();
  const game = await the.openToCredits({ emulate: {
    userAgent,
    viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
  } });
  const { page } = game;
  assert.ok(await page.evaluate(() => document.body.classList.contains('touch')), 'the page knows the touch screen');
  const box = await (await page.$('#screen')).boundingBox();
  assert.ok(box.y + box.height <= 390 && box.width < 640, `the canvas fits the small window: ${JSON.stringify(box)}`);
  const button = (key) => `#touch-keys button[data-key="${key}"]`;
  for (const key of ['ArrowLeft', 'Space', 'ArrowRight', 'Escape'])
    assert.ok(await page.$eval(button(key), (b) => b.getBoundingClientRect().height > 0), `${key} button shown`);

  await page.tap(button('ArrowRight'));
  await the.eyes.waitFor(page, (s) => s.screen === 'instructions', 4, 'the instructions after the next-screen button');
  await page.tap(button('ArrowLeft'));
  await the.eyes.waitFor(page, (s) => s.screen === 'credits', 4, 'the credits after the previous-screen button');
  await page.tap(button('Space'));
  const field = await the.eyes.waitFor(page, (s) => s.screen === 'play', 20, 'the play field after Start');
  assert.strictEqual(field.status, 'SCORE 00000  LEVEL  1');

  // A touch lands on a whole CSS pixel, which covers more than one game pixel here.
  const slack = Math.ceil(640 / box.width);
  const touchAt = async (x, y) => {
    const p = await pagePoint(page, x, y);
    await page.touchscreen.tap(p.x, p.y);
  };
  // A touch steers as the pointer does, and a finger moved along the canvas drags the cannon.
  for (const x of [100, 540]) {
    await touchAt(x, 300);
    await the.eyes.waitFor(page, cannonAt(x - 12, slack), 8, `the cannon under the touch at x ${x}`);
  }
  const from = await pagePoint(page, 200, 300);
  const to = await pagePoint(page, 401, 300);
  await page.touchscreen.touchStart(from.x, from.y);
  await page.touchscreen.touchMove(to.x, to.y);
  await the.eyes.waitFor(page, cannonAt(389, slack), 8, 'the cannon under the finger moved to x 401');
  await page.touchscreen.touchEnd();

  // A tap steers and fires at once: the second tap fires from under the weight.
  const shot = await the.shootAWeight(game, touchAt, touchAt, slack);
  assert.ok(shot.hook >= 0, 'no weight was shot by touch');
  assert.match(shot.scored.status, /^SCORE 0000[1-9]  LEVEL  1$/);

  await page.tap(button('Escape'));
  await the.eyes.waitFor(page, (s) => s.screen === 'credits', 10, 'the credits after Leave');
  await the.closeClean(game, ['Right', 'Left']);
});
