'use strict';
// Imported beside the game (game.js, in its worker or in the page): the screen's hash after every
// present, reported in pieces where the game tells the page of a game kept (`kept`: everything
// since the import or the last piece, a live game's last pictures at its end) and of a replay's
// start (`began`) and end (`ended`: the replay's own pictures).
(function () {
  const { Module, afterPresent, report } = self[self.wobbleboomContract.globals.game];
  let hashes = [];
  afterPresent.push(() => hashes.push(Module._web_screen_hash() >>> 0));
  const { hooks, storage } = self.wobbleboomContract;
  // A game kept: the game writes its last game as it ends.
  const kept = (name) => name === storage.lastReplay.name;
  for (const [hook, piece, when] of [[hooks.storedWrite, 'kept', kept], [hooks.replayStarted, 'began'],
                                     [hooks.replayEnded, 'ended']]) {
    const inner = Module[hook];
    Module[hook] = (...args) => {
      if (!when || when(...args)) {
        report({ [piece]: hashes });
        hashes = [];
      }
      return inner(...args);
    };
  }
  // In the page the script loads while the game runs on: the test waits for this before playing.
  report({ hashing: true });
})();
