'use strict';
// Imported beside the game: for each seek, when it reached the game (web_seek_replay), when the
// game next woke from its sleep (the message comes only while it sleeps; it asks pageHidden
// as each sleep ends), when the viewer landed on the frame sought (its replayAt) and when that
// frame's picture went to the canvas, on the clock the page reads too (performance.timeOrigin +
// now), reported as it is shown.
(function () {
  const { Module, afterPresent, report } = self[self.wobbleboomContract.globals.game];
  const { hooks } = self.wobbleboomContract;
  const now = () => performance.timeOrigin + performance.now();
  let sought = null;
  // The game's first call of an export binds it anew (emscripten's export stubs): the wrapper
  // stays in place and takes whatever is bound as what it calls.
  let seek = Module._web_seek_replay;
  const wrapper = (frame) => {
    sought = { frame, arrivedAt: now(), wokeAt: null, landedAt: null };
    return seek(frame);
  };
  Object.defineProperty(Module, '_web_seek_replay', { get: () => wrapper, set: (bound) => { seek = bound; } });
  const hidden = Module[hooks.pageHidden];
  Module[hooks.pageHidden] = () => {
    if (sought && sought.wokeAt === null) sought.wokeAt = now();
    return hidden();
  };
  const at = Module[hooks.replayAt];
  Module[hooks.replayAt] = (frame, ...rest) => {
    if (sought && sought.landedAt === null && frame === sought.frame) sought.landedAt = now();
    return at(frame, ...rest);
  };
  afterPresent.push(() => {
    if (!sought || sought.landedAt === null) return;
    report({ sought: { ...sought, shownAt: now() } });
    sought = null;
  });
  report({ seekProbe: true });
})();
