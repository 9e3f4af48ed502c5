'use strict';
// The page on a phone-sized touch screen: a game started, steered, fired and left by touch
// alone, the on-screen buttons standing in for the keys.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const { playingSuite, pagePoint } = require('./game_look');
const { engines } = require('./engines');

// Only the engines whose driver sends touches (engines.js says why the others do not).
for (const engine of engines().filter((e) => e.touch)) describe(engine.name, () => {
  const the = playingSuite(engine);

  test('on a touch screen a game is started, steered, fired and left by touch alone', { timeout: 300000 }, async () => {
    const game = await the.openToCredits({ emulate: {
      viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    } });
    assert.ok(await game.evaluate(() => document.body.classList.contains('touch')), 'the page knows the touch screen');
    const box = await game.box('#screen');
    assert.ok(box.y + box.height <= 390 && box.width < 640, `the canvas fits the small window: ${JSON.stringify(box)}`);
    const button = (key) => `#touch-keys button[data-key="${key}"]`;
    for (const key of ['ArrowLeft', 'Space', 'ArrowRight', 'Escape'])
      assert.ok(await game.evaluate((s) => document.querySelector(s).getBoundingClientRect().height > 0, button(key)),
                `${key} button shown`);

    await game.tap(button('ArrowRight'));
    await the.eyes.waitFor(game, (s) => s.screen === 'instructions', 4, 'the instructions after the next-screen button');
    await game.tap(button('ArrowLeft'));
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 4, 'the credits after the previous-screen button');
    await game.tap(button('Space'));
    const field = await the.eyes.waitFor(game, (s) => s.screen === 'play', 20, 'the play field after Start');
    assert.strictEqual(field.status, 'SCORE 00000  LEVEL  1');

    // A touch lands on a whole CSS pixel, which covers more than one game pixel here.
    const slack = Math.ceil(640 / box.width);
    const touchAt = async (x, y) => {
      const p = await pagePoint(game, x, y);
      await game.touchTap(p.x, p.y);
    };
    const tapping = { point: touchAt, approach: false, slack };
    // A touch steers as the pointer does, and a finger moved along the canvas drags the cannon.
    for (const x of [100, 540])
      await the.steer(game, tapping, x, 300, `the cannon under the touch at x ${x}`);
    const from = await pagePoint(game, 200, 300);
    await game.touchStart(from.x, from.y);
    const dragTo = async (x, y) => {
      const p = await pagePoint(game, x, y);
      await game.touchMove(p.x, p.y);
    };
    await the.steer(game, { point: dragTo, slack }, 401, 300, 'the cannon under the finger moved to x 401');
    await game.touchEnd();

    // A tap steers and fires at once: the second tap fires from under the weight.
    const shot = await the.shootAWeight(game, tapping, touchAt);
    assert.match(shot.scored.status, /^SCORE 0000[1-9]  LEVEL  1$/);

    await game.tap(button('Escape'));
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 10, 'the credits after Leave');
    await the.closeClean(game, ['Right', 'Left']);
  });
});
