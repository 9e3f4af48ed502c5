'use strict';
// The page played in each browser engine with real key presses and mouse events, every screen
// recognised in real screenshots of the canvas.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { playingSuite, cannonAt, pagePoint } = require('./game_look');
const { engines } = require('./engines');
const { FIRST_FRAME } = require('./page_calls');

const LONG = { timeout: 240000 };
const RIGHT_LIMIT_BODY_X = 600;
const CANNON_REST = { x: 308, y: 336 };
const weights = (s) => s.hooks.filter(Boolean).length;
// Moves the mouse to a game pixel.
const moveTo = (game) => async (x, y) => {
  const p = await pagePoint(game, x, y);
  await game.mouseMove(p.x, p.y);
};

for (const engine of engines()) describe(engine.name, () => {
  const the = playingSuite(engine);

  test('the arrow keys step through credits, instructions and hall of fame both ways', LONG, async () => {
    const game = await the.openToCredits();
    // Each step is well inside the 300 frames after which a screen steps on by itself.
    for (const [key, screen] of [['ArrowRight', 'instructions'], ['ArrowRight', 'hall_of_fame'],
                                 ['ArrowLeft', 'instructions'], ['ArrowLeft', 'credits'],
                                 ['ArrowLeft', 'hall_of_fame']]) {
      await game.press(key);
      await the.eyes.waitFor(game, (s) => s.screen === screen, 4, `${key} to the ${screen}`);
    }
    await the.closeClean(game, ['Right', 'Right', 'Left', 'Left', 'Left']);
  });

  test('SPACE starts a game on the level 1 field', LONG, async () => {
    const game = await the.openToCredits();
    const field = await the.startPlaying(game);
    assert.strictEqual(field.status, 'SCORE 00000  LEVEL  1');
    assert.ok(field.plank_level, 'the plank lies level');
    assert.deepStrictEqual(field.cannon, CANNON_REST);
    assert.ok(field.pivot > 0.98, `the pivot stack matches ${field.pivot}`);
    assert.ok(weights(field) >= 15, `${weights(field)} weights on their hooks`);
    // The README's picture of the page, as the engine that speaks DevTools shows it.
    if (process.env.WOBBLEBOOM_SCREENSHOTS === '1' && engine.devtools) {
      await the.steer(game, { point: moveTo(game) }, 420, 200, 'the cannon under the pointer');
      await game.page.screenshot({ path: path.join(__dirname, '..', '..', 'docs', 'screenshots', 'browser.png') });
    }
    await the.closeClean(game, []);
  });

  for (const place of engine.places) test(`with the game ${place.name}, holding RIGHT drives the cannon to the end, the burst goes off and the field is reset`, LONG, async () => {
    const game = await the.openToCredits({ place });
    const field = await the.startPlaying(game);
    assert.strictEqual(field.status, 'SCORE 00000  LEVEL  1');
    await game.keyDown('ArrowRight');
    await the.eyes.waitFor(game, cannonAt(RIGHT_LIMIT_BODY_X), 15, 'the cannon at the right end');
    // At the end of the plank the cannon stays without the key, and its weight alone sinks the
    // plank onto the detonator; so no key is held when the field comes back.
    await game.keyUp('ArrowRight');
    // The burst lasts 32 frames and the reset field changes as soon as weights drop, both too
    // short for a screenshot now and then: every frame the engine gives is read, in order.
    let tilted = false;
    let burst = false;
    const reset = await the.eyes.watchFor(game, (s) => {
      tilted = tilted || (s.last_tile_y > 368 + 8 && s.first_tile_y >= 0 && s.first_tile_y < 368 - 8);
      burst = burst || s.burst;
      return burst && s.screen === 'play' && s.plank_level && s.cannon !== null &&
             s.cannon.x === CANNON_REST.x && s.cannon.y === CANNON_REST.y;
    }, 90, 'the burst and the field reset after it');
    assert.ok(tilted, 'the plank tilted to the right before the burst');
    assert.strictEqual(reset.status, 'SCORE 00000  LEVEL  1');
    assert.ok(reset.pivot > 0.98, `the pivot stack matches ${reset.pivot}`);
    assert.ok(weights(reset) >= 15, `${weights(reset)} weights hang on their hooks again`);
    await the.closeClean(game, []);
  });

  test('at twice the size the mouse steers to the game pixel under it and a click fires', LONG, async () => {
    const game = await the.openToCredits({ viewport: { width: 1400, height: 1100 } });
    const size = await game.evaluate(() => [document.getElementById('screen').style.width,
                                            document.getElementById('screen').style.height]);
    assert.deepStrictEqual(size, ['1280px', '960px']);
    const box = await game.box('#screen');
    assert.deepStrictEqual([box.width, box.height], [1280, 960]);
    await the.startPlaying(game);

    // The body's left edge is 12 pixels left of the pointer.
    for (const x of [100, 540, 321])
      await the.steer(game, { point: moveTo(game) }, x, 300, `the cannon under the pointer at x ${x}`);
    const shot = await the.shootAWeight(game, { point: moveTo(game) }, async (x, y) => {
      const p = await pagePoint(game, x, y);
      await game.mouseClick(p.x, p.y);
    });
    assert.strictEqual(shot.scored.status, 'SCORE 00001  LEVEL  1');
    await the.closeClean(game, []);
  });

  test('ESC leaves a game for the credits and quits from there; the page offers to play again', LONG, async () => {
    const game = await the.openToCredits();
    await the.startPlaying(game);
    await game.press('Escape');
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 10, 'the credits after ESC');
    await game.press('Escape');
    await game.waitUntil(() => !document.getElementById('message').hidden, 20, 'the message');
    const message = await game.evaluate(() => ({
      title: document.getElementById('message-title').textContent,
      text: document.getElementById('message-text').textContent,
      again: !document.getElementById('again').hidden,
    }));
    assert.deepStrictEqual(message, { title: 'Wobbleboom has quit', text: '', again: true });

    await game.click('#again');
    await game.waitUntil((key) => document.body.dataset[key] && document.getElementById('message').hidden, 60,
                         'the game again', FIRST_FRAME);
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the credits after Play again');
    await game.close();
  });

  test('while the game has focus the arrow keys and SPACE do not scroll the page', LONG, async () => {
    const game = await the.openToCredits();
    // A page taller than the window below the game, which stays in view for the screenshots;
    // the block goes after the body, whose grid keeps the picture at the window's size.
    await game.evaluate(() => {
      document.documentElement.style.overflow = 'visible';
      document.body.style.overflow = 'visible';
      const below = document.createElement('div');
      below.style.height = '4000px';
      document.documentElement.appendChild(below);
    });
    assert.ok(await game.evaluate(() => document.documentElement.scrollHeight > 2 * innerHeight));
    assert.ok(await game.evaluate(() => document.activeElement.id === 'screen'), 'the canvas has focus');
    for (const key of ['ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowLeft', ' ', 'ArrowDown', ' ']) {
      await game.press(key);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await the.eyes.waitFor(game, (s) => s.screen === 'play', 20, 'the play field');
    assert.strictEqual(await game.evaluate(() => scrollY), 0);

    // The same key scrolls the page once the game has lost focus.
    await game.evaluate(() => document.activeElement.blur());
    await game.press(' ');
    await game.waitUntil(() => scrollY > 0, 10, 'the page scrolled');
    await the.closeClean(game, ['Right', 'Left']);
  });
});
