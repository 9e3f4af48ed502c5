'use strict';
// A game controller in each engine: a stand-in for navigator.getGamepads, put first in the page
// by the test server, starts a game from the title screens, steers the cannon and fires, with the
// game in each place the engine runs it.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const { playingSuite } = require('./game_look');
const { engines } = require('./engines');
const { cannonStill } = require('./cannon_still');
const { STAND_IN_PAD } = require('./stand_in_pad');

const LONG = { timeout: 240000 };
const CANNON_REST_X = 308;
const LEFT_LIMIT_BODY_X = 16;
const [START, FIRE, LEFT, RIGHT] = [9, 0, 14, 15];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const engine of engines()) describe(engine.name, () => {
  const the = playingSuite(engine, { top: STAND_IN_PAD });

  // Taps the d-pad toward body x until the cannon's body stands within `slack` of it; the game
  // sees a press only as long as a frame or more.
  async function padSteer(game, x, slack) {
    const end = Date.now() + 30000;
    for (;;) {
      const seen = await the.eyes.look(game);
      if (seen.cannon && Math.abs(seen.cannon.x - x) <= slack) return seen;
      if (Date.now() > end) throw new Error(`the cannon not steered to ${x}; last seen ${JSON.stringify(seen.cannon)}`);
      if (!seen.cannon) continue;
      const button = seen.cannon.x > x ? LEFT : RIGHT;
      await game.evaluate((b) => window.testPad.button(b, true), button);
      await pause(Math.min(300, Math.max(40, 3 * Math.abs(seen.cannon.x - x))));
      await game.evaluate((b) => window.testPad.button(b, false), button);
    }
  }

  for (const place of engine.places) test(`with the game ${place.name}, a pad starts a game, its stick steers, unplugged it lets go, its d-pad aims and a button fires`, LONG, async () => {
    const game = await the.openToCredits({ place });
    await game.evaluate(() => window.testPad.plug());
    await game.evaluate((b) => window.testPad.button(b, true), START);
    await the.eyes.waitFor(game, (s) => s.screen === 'play', 20, 'the play field after the start button');
    await game.evaluate((b) => window.testPad.button(b, false), START);

    // The stick pushed left for a few of the page's reads of the pads drives the cannon; unplugged,
    // the pad lets go, and the cannon stops short of the end of the plank that a key left held
    // takes it to.
    await game.evaluate(() => window.testPad.axisThenUnplug(0, -1, 4));
    const stopped = await cannonStill(the.eyes, game, 15);
    assert.ok(stopped.cannon.x < CANNON_REST_X && stopped.cannon.x > LEFT_LIMIT_BODY_X,
              `the cannon stopped at ${stopped.cannon.x}, left of ${CANNON_REST_X} and short of the end`);
    await game.evaluate(() => { window.testPad.axis(0, 0); window.testPad.plug(); });

    const shot = await the.shootAWeight(game, { point: (x) => padSteer(game, x - 12, 3), approach: false, slack: 3 },
                                        async () => {
                                          await game.evaluate((b) => window.testPad.button(b, true), FIRE);
                                          await pause(100);
                                          await game.evaluate((b) => window.testPad.button(b, false), FIRE);
                                        });
    // The button shot, not the d-pad: nothing was scored while it aimed.
    assert.strictEqual(shot.aimed.status, 'SCORE 00000  LEVEL  1', 'a shot before the button');
    assert.match(shot.scored.status, /^SCORE 0000[1-9]/);
    await the.closeClean(game, []);
  });
});
