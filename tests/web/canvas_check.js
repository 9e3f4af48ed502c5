'use strict';
// Imported into the game's side of the page (game.js, in its worker or in the page): after each
// present, once the game has gone to sleep (its frame log then holds the frame), hashes the
// canvas's own pixels (getImageData) and the screen the game drew (web_screen_hash) and reports
// both with the frame's kind. Play frames update rectangles; frames that flip the whole screen
// after play began are the burst's (and the field laid back).
(function () {
  const { Module, context, afterPresent, report, frameLog } = self[self.wobbleboomContract.globals.game];
  const log = frameLog();
  const seen = { play: 0, flips: 0, longestFlipRun: 0, mismatches: [] };
  let flipRun = 0;
  let pending = false;
  // The hash is web_screen_hash's, over red, green and blue; the screen has no alpha, so every
  // canvas pixel must be opaque, checked apart.
  function canvasHash() {
    const data = context.getImageData(0, 0, context.canvas.width, context.canvas.height).data;
    let hash = 0x811c9dc5;
    let opaque = true;
    for (let i = 0; i < data.length; i += 4) {
      hash = Math.imul(hash ^ data[i], 16777619);
      hash = Math.imul(hash ^ data[i + 1], 16777619);
      hash = Math.imul(hash ^ data[i + 2], 16777619);
      opaque = opaque && data[i + 3] === 255;
    }
    return { hash: hash >>> 0, opaque };
  }
  function lastFrame() {
    const count = log.count();
    const { flips, updates } = log.frame(count - 1);
    return { count, flips, updates };
  }
  function check() {
    pending = false;
    const frame = lastFrame();
    const shown = canvasHash();
    const drawn = Module._web_screen_hash() >>> 0;
    let kind = null;
    // A frame that ran late skips its sleep, so one entry of the log can hold a play frame's
    // update and the burst's first flip after it: the flip, shown last, names the entry.
    if (frame.flips > 0 && seen.play > 0) {
      kind = 'flips';
      // A burst frame so late that the game skipped its sleep is checked with the next.
      flipRun += frame.flips;
      seen.longestFlipRun = Math.max(seen.longestFlipRun, flipRun);
    } else if (frame.updates > 0) {
      kind = 'play';
      flipRun = 0;
    }
    if (!kind) return;
    ++seen[kind];
    if ((shown.hash !== drawn || !shown.opaque) && seen.mismatches.length < 5)
      seen.mismatches.push({ kind, frame: frame.count, canvas: shown.hash.toString(16), opaque: shown.opaque,
                             screen: drawn.toString(16) });
    report({ canvasCheck: seen });
  }
  afterPresent.push(() => {
    if (!pending) {
      pending = true;
      setTimeout(check, 0);
    }
  });
  report({ canvasCheck: seen });
})();
