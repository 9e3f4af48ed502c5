'use strict';
// Imported into the game's side of the page (game.js, in its worker or in the page): reports the
// frame log's new entries every 100 ms, for the page benchmark; the log keeps only the last 256
// frames. An entry is the work from a sleep's return to the next sleep, when that sleep began
// (the frame shown) and what the frame showed.
(function () {
  const { Module, report } = self.wobbleboomGame;
  const countNow = () => new Uint32Array(Module.HEAPU8.buffer, Module._web_frame_log(), 1)[0];
  let seen = countNow();
  setInterval(() => {
    const log = Module._web_frame_log();
    const count = countNow();
    const frames = [];
    for (; seen < count; ++seen) {
      const at = log + 8 + 24 * (seen % 256);
      const [workMs, endMs] = new Float64Array(Module.HEAPU8.buffer, at, 2);
      const [flips, updates] = new Int32Array(Module.HEAPU8.buffer, at + 16, 2);
      frames.push({ workMs, endMs, flips, updates });
    }
    if (frames.length) report({ frames });
  }, 100);
  report({ frames: [] });
})();
