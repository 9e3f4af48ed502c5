'use strict';
// Imported into the game's side of the page (game.js, in its worker or in the page), after
// frame_entries.js: after each present, once the game has gone to sleep (its frame log then holds
// the frame), hashes the canvas's own pixels (getImageData) and the screen the game drew
// (web_screen_hash) and reports both with the kind of the log's last entry (frame_entries.js):
// play frames update rectangles; entries that flip the whole screen once play began are the
// burst's (and a level's or a game's first picture). Its hash and each frame's result are the
// global wobbleboomCanvasCheck, for hold_frames.js.
(function () {
  const { Module, context, afterPresent, report, frameLog } = self[self.wobbleboomContract.globals.game];
  const log = frameLog();
  const kindOf = self.wobbleboomFrameEntries.entryKinds();
  const seen = { play: 0, flip: 0, longestFlipRun: 0, mismatches: [] };
  const checked = [];
  let read = log.count();
  let flipRun = 0;
  let playBegun = false;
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
  // The kind of the log's last entry, or null before play began; every entry since the last call
  // is read in turn, and once play began its flips are counted in the run of flips.
  function lastKind() {
    let kind = null;
    for (const count = log.count(); read < count; ++read) {
      const entry = log.frame(read);
      kind = kindOf(entry);
      playBegun = playBegun || kind === 'play';
      if (kind === 'flip' && playBegun) {
        flipRun += entry.flips;
        seen.longestFlipRun = Math.max(seen.longestFlipRun, flipRun);
      } else if (kind === 'play') {
        flipRun = 0;
      }
    }
    return playBegun ? kind : null;
  }
  function check() {
    pending = false;
    const kind = lastKind();
    if (!kind) return;
    const shown = canvasHash();
    const drawn = Module._web_screen_hash() >>> 0;
    ++seen[kind];
    const differs = shown.hash !== drawn || !shown.opaque;
    if (differs && seen.mismatches.length < 5)
      seen.mismatches.push({ kind, frame: read, canvas: shown.hash.toString(16), opaque: shown.opaque,
                             screen: drawn.toString(16) });
    for (const hear of checked) hear({ kind, frame: read, differs, seen });
    report({ canvasCheck: seen });
  }
  afterPresent.push(() => {
    if (!pending) {
      pending = true;
      setTimeout(check, 0);
    }
  });
  self.wobbleboomCanvasCheck = { canvasHash, checked };
  report({ canvasCheck: seen });
})();
