'use strict';
// Imported into the game's side of the page: lets go of the game that hold_frames.js holds.
(function () {
  self.wobbleboomHold.release();
  self[self.wobbleboomContract.globals.game].report({ released: true });
})();
