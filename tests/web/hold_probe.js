'use strict';
// Imported into the game's side of the page (game.js, in its worker or in the page), once for
// each look: reports how many frames the game has logged and the screen it drew.
(function () {
  const { Module, report, frameLog } = self[self.wobbleboomContract.globals.game];
  report({ hold: { frames: frameLog().count(), screen: Module._web_screen_hash() >>> 0 } });
})();
