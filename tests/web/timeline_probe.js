'use strict';
// Imported beside the game: a hash of the picture shown after every present of a replay, above
// the floor's rows where the viewer's label stands (viewer.cpp's label_box: the letters' 16 rows
// and 4 more), and where the viewer said it stood before each (`anchors`: its frame and the
// index of the next picture), reported at the replay's end; and each place the viewer tells, as
// the picture after it shows (`shown`: frame, paused, and that picture's hash).
(function () {
  const { Module, afterPresent, report } = self[self.wobbleboomContract.globals.game];
  const { hooks, screen } = self.wobbleboomContract;
  const ROWS = screen.height - 20;
  let shownAt = 0;
  let pictures = [];
  let anchors = [];
  let told = null;
  const wrap = (hook, before) => {
    const inner = Module[hook];
    Module[hook] = (...args) => {
      before(...args);
      return inner(...args);
    };
  };
  // The game's picture, every pixel as the canvas holds it, FNV-1a over whole pixels.
  wrap(hooks.presentRects, (picture) => { shownAt = picture; });
  afterPresent.push(() => {
    const pixels = new Uint32Array(Module.HEAPU8.buffer, shownAt, screen.width * ROWS);
    let hash = 2166136261;
    for (let i = 0; i < pixels.length; ++i) hash = Math.imul(hash ^ pixels[i], 16777619);
    hash >>>= 0;
    pictures.push(hash);
    if (told) report({ shown: { ...told, hash } });
    told = null;
  });
  wrap(hooks.replayStarted, () => {
    pictures = [];
    anchors = [];
  });
  wrap(hooks.replayAt, (frame, total, paused) => {
    anchors.push({ frame, picture: pictures.length });
    told = { frame, paused: Boolean(paused) };
  });
  wrap(hooks.replayEnded, () => report({ ended: { pictures, anchors } }));
  report({ probing: true });
})();
