'use strict';
// Looks until two looks in a row show the cannon at the same place, and returns the last: where
// a cannon that no key drives stops.
function cannonStill(eyes, game, seconds) {
  let last = null;
  return eyes.waitFor(game, (s) => {
    const still = last && s.cannon && last.cannon && s.cannon.x === last.cannon.x;
    last = s;
    return still;
  }, seconds, 'the cannon standing still');
}

module.exports = { cannonStill };
