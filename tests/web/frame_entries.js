'use strict';
// What the entries of the game's frame log (contract.js's frameLog, its reader) showed, for the
// canvas check beside the game and for the page benchmark. An entry is the work from a sleep's
// return to the next sleep; a frame that ran late skips its sleep and shares the next one's entry.
// Required in node; imported beside the game (before the scripts that use it), it is the global
// wobbleboomFrameEntries and reports { frameEntries: true }.
(function (scope) {
  // The kind of each entry in turn, named by the picture shown last: 'play' (rectangles updated),
  // 'flip' (the whole screen flipped), or null (nothing shown: the game gave way inside a long
  // frame). An entry that holds both is told by the one before: after a flip the update came last
  // (the run of flips ended: the field laid back and play went on), else the flip came last (a
  // late play frame, then the burst's first flips).
  function entryKinds() {
    let before = null;
    return (entry) => {
      let kind = null;
      if (entry.flips > 0 && (entry.updates === 0 || before !== 'flip')) kind = 'flip';
      else if (entry.updates > 0) kind = 'play';
      if (kind) before = kind;
      return kind;
    };
  }

  // One play frame alone in its entry: a single update and no flip.
  const onePlayFrame = (entry) => entry.updates === 1 && entry.flips === 0;

  // The burst in `entries`: the first run of flip entries with at least `frames` flips in all
  // (the burst's frames and the flip that begins it), with an entry after it (the field laid
  // back). Its first and last entries' indexes, or null.
  function burstIn(entries, frames) {
    const next = entryKinds();
    const kinds = entries.map(next);
    for (let start = 0; start < entries.length; ++start) {
      if (kinds[start] !== 'flip') continue;
      let end = start;
      let flips = entries[start].flips;
      while (end + 1 < entries.length && kinds[end + 1] === 'flip') flips += entries[++end].flips;
      if (flips >= frames && end + 1 < entries.length) return { start, end };
      start = end;
    }
    return null;
  }

  const frameEntries = { entryKinds, onePlayFrame, burstIn };
  if (typeof module === 'object' && module.exports) {
    module.exports = frameEntries;
  } else {
    scope.wobbleboomFrameEntries = frameEntries;
    scope[scope.wobbleboomContract.globals.game].report({ frameEntries: true });
  }
})(typeof self === 'object' ? self : globalThis);
