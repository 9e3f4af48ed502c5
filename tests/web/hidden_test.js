'use strict';
// A page out of sight in each engine, hidden as the engine really hides one (the tab's hide()):
// the game holds (no frame, the same picture), what was held is let go, and once shown the game
// goes on, in each place the engine runs it. The canvas is kept from hearing its blur: in
// Chromium and Firefox hide() brings another tab to the front, and the blur that brings would
// let go of the keys before the page is hidden; so what lets go here is the page's visibility
// handler (visibility.js), in every engine.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { playingSuite } = require('./game_look');
const { engines } = require('./engines');
const { cannonStill } = require('./cannon_still');
const { reportFrom } = require('./page_calls');

const LONG = { timeout: 240000 };
const HIDDEN_MS = 5000;
const RIGHT_LIMIT_BODY_X = 600;

// The game's frame count and screen, read beside it by hold_probe.js.
const probe = (game) => reportFrom(game, 'hold_probe.js', 'hold', 30);

for (const engine of engines()) describe(engine.name, () => {
  const the = playingSuite(engine, { extra: { 'hold_probe.js': path.join(__dirname, 'hold_probe.js') } });

  for (const place of engine.places) test(`with the game ${place.name}, out of sight a game holds with the same picture and lets go of its keys; shown, it goes on`, LONG, async () => {
    const game = await the.openToCredits({ place });
    await the.startPlaying(game);
    await game.evaluate(() => window.addEventListener('blur', (e) => {
      if (e.target !== window) e.stopImmediatePropagation();
    }, true));
    await game.keyDown('ArrowRight');
    const show = await game.hide();
    await game.waitUntil(() => document.visibilityState === 'hidden', 30, 'the page hidden');
    const held = await probe(game);
    // A fixed time out of sight: nothing may happen in it.
    await new Promise((resolve) => setTimeout(resolve, HIDDEN_MS));
    assert.deepStrictEqual(await probe(game), held, `no frame and the same screen over ${HIDDEN_MS} ms hidden`);

    await show();
    await game.waitUntil(() => document.visibilityState === 'visible', 30, 'the page shown again');
    const end = Date.now() + 30000;
    let goneOn;
    do goneOn = await probe(game);
    while (goneOn.frames < held.frames + 30 && Date.now() < end);
    assert.ok(goneOn.frames >= held.frames + 30, `frames again once shown: ${held.frames}, then ${goneOn.frames}`);

    // The key held when the page went out of sight was let go: the cannon stands short of the end.
    const stopped = await cannonStill(the.eyes, game, 15);
    assert.ok(stopped.cannon.x < RIGHT_LIMIT_BODY_X, `the cannon stopped at ${stopped.cannon.x}, not at the end`);
    await game.keyUp('ArrowRight');
    await the.closeClean(game, []);
  });
});
