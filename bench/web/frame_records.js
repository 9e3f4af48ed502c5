'use strict';
// Imported into the game's side of the page (game.js, in its worker or in the page): reports the
// frame log's new entries every 100 ms, for the page benchmark; the log keeps only the last
// log.size frames. An entry is the work from a sleep's return to the next sleep, when that sleep
// began (the frame shown) and what the frame showed.
(function () {
  const { report, frameLog } = self[self.wobbleboomContract.globals.game];
  const log = frameLog();
  let seen = log.count();
  setInterval(() => {
    const count = log.count();
    const frames = [];
    for (; seen < count; ++seen) frames.push(log.frame(seen));
    if (frames.length) report({ frames });
  }, 100);
  report({ frames: [] });
})();
