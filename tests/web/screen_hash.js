'use strict';
// Imported into the game's side of the page: reports the hash of the game's screen as it is now.
self.wobbleboomGame.report({ screenHash: self.wobbleboomGame.Module._web_screen_hash() >>> 0 });
