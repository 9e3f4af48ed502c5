'use strict';
// Imported into the game's side of the page, after canvas_check.js: holds the game still at
// chosen frames, so that a test can look at the screen while it stays the same. The game holds at
// the sleep after the frame (web_platform.cpp's wait while the page is out of sight, here with
// the page in sight): the first frame after this came, play frames after some hundreds, a frame in
// the middle of the burst, and the first frames whose canvas read back (getImageData) differs
// from the game's screen. Each hold is reported as { held } and lasts until hold_release.js.
(function () {
  const { hooks } = self.wobbleboomContract;
  const { Module, report } = self[self.wobbleboomContract.globals.game];
  const { canvasHash, checked } = self.wobbleboomCanvasCheck;
  const PLAY_FRAMES = [100, 250, 400];
  const BURST_FLIPS = 16;
  const READ_BACK_WRONG = 3;
  const pageHidden = Module[hooks.pageHidden];
  const untilPageShown = Module[hooks.untilPageShown];
  let next = { why: 'first', kind: null, frame: null };
  let held = null;
  let holds = 0;
  let burstHeld = false;
  let wrongHeld = 0;

  checked.push(({ kind, frame, differs, seen }) => {
    if (next) return;
    if (differs && wrongHeld < READ_BACK_WRONG) {
      ++wrongHeld;
      next = { why: 'read back wrong', kind, frame };
    } else if (kind === 'play' && PLAY_FRAMES.includes(seen.play)) {
      next = { why: `play frame ${seen.play}`, kind, frame };
    } else if (kind === 'flip' && !burstHeld && seen.longestFlipRun >= BURST_FLIPS) {
      burstHeld = true;
      next = { why: 'burst', kind, frame };
    }
  });
  Module[hooks.pageHidden] = () => {
    if (!next) return pageHidden();
    const shown = canvasHash();
    held = { ...next, n: holds++, screen: Module._web_screen_hash() >>> 0, canvas: shown.hash, opaque: shown.opaque };
    next = null;
    report({ held });
    return true;
  };
  Module[hooks.untilPageShown] = () => {
    if (!held) return untilPageShown();
    return new Promise((resolve) => {
      self.wobbleboomHold.release = () => {
        held = null;
        resolve();
      };
    });
  };
  self.wobbleboomHold = { release: () => {} };
  report({ holding: { plays: PLAY_FRAMES.length, burst: 1 } });
})();
