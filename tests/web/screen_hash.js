'use strict';
// Imported into the game's side of the page: reports the hash of the game's screen as it is now.
(function () {
  const { Module, report } = self[self.wobbleboomContract.globals.game];
  report({ screenHash: Module._web_screen_hash() >>> 0 });
})();
