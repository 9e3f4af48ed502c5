'use strict';
// Imported beside the game: for each seek, when it reached the game (web_seek_replay), when the
// viewer landed on the frame sought (its replayAt) and when that frame's picture went to the
// canvas, on the clock the page reads too (performance.timeOrigin + now), reported as it is shown.
(function () {
  const { Module, afterPresent, report } = self[self.wobbleboomContract.globals.game];
  const { hooks } = self.wobbleboomContract;
  const now = () => performance.timeOrigin + performance.now();
  let sought = null;
  const seek = Module._web_seek_replay;
  Module._web_seek_replay = (frame) => {
    sought = { frame, arrivedAt: now(), landedAt: null };
    return seek(frame);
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
