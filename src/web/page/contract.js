'use strict';
// Everything the page (its scripts, index.html), the game's side (game.js), the game itself
// (wobbleboom.wasm) and the tests share, in one table: the messages both ways, the globals and
// the attribute they meet at, the hooks the game calls in game.js, the runtime methods and the
// exports the build links, the memory the two sides read (the key buffer, SDL_Rect, the frame
// log's layout) and the screen's size. The build takes the game's side from here
// (cmake/web/seam.js writes web_seam.h and the link's lists) and checks the rest against it: a
// name or a size the two sides do not share fails the build. index.html loads it first,
// game.js imports it, node tests require it.
(function (scope) {
  const contract = {
    screen: { width: 640, height: 480 },

    // The page's messages to the game. A key is named by KeyboardEvent.code.
    toGame: {
      start: 'start', // {canvas}: an OffscreenCanvas, a worker's first message
      key: 'key', // {code, down, alt, shift}
      motion: 'motion', // {x, y} in game pixels
      button: 'button', // {x, y, down}
      import: 'import', // {url}: a script of the page's origin run beside the game (tests, benchmarks)
      hidden: 'hidden', // the page is out of sight: the game holds until visible
      visible: 'visible',
      replay: 'replay', // {bytes}: a replay file's bytes, played next (a link, a file, watch again)
      stored: 'stored', // {items: {name: bytes}}: all the page keeps (storage), at start and after another tab's change
    },
    // The game's messages to the page.
    toPage: {
      print: 'print', // {text}
      printErr: 'printErr', // {text}
      shown: 'shown', // the first frame is in the canvas
      ended: 'ended', // main returned
      abort: 'abort', // {what}
      missing: 'missing', // wobbleboom.js did not load
      report: 'report', // {data}: from an imported script, or {failed: url} or {refused: url} for one not run
      store: 'store', // {name, bytes}: for the page to keep under the name (storage)
      playing: 'playing', // {what}: what the game plays now, one of `playing`
      replayRefused: 'replayRefused', // {why}: one line; nothing plays
      replayStarted: 'replayStarted',
      replayEnded: 'replayEnded', // replayEnd's fields
    },

    globals: {
      contract: 'wobbleboomContract',
      // In the page: {send(message), reports, worker}, how tests and benchmarks reach the game.
      page: 'wobbleboom',
      // Beside the game: {Module, context, afterPresent, report, frameLog()}, for imported scripts.
      game: 'wobbleboomGame',
      // In the page where the game runs there: host(canvas, post) returns the game's receiver.
      host: 'wobbleboomHost',
      // In the page: gamepad.js, controllers as keys.
      gamepad: 'wobbleboomGamepad',
      // In the page: part(body) runs body(contract, parts) where the game can run, `parts` being
      // what the page's scripts share (messages.js).
      pagePart: 'wobbleboomPagePart',
      // In the page: replays.js, {heard(message), ends, started()}: what the game said of replays.
      replays: 'wobbleboomReplays',
    },
    // What the page keeps for the game, in localStorage under `key` (base64url): the game's name
    // for each (src/replay), and nothing else. The game decides what goes there.
    storage: {
      lastReplay: { name: 'last.wbreplay', key: 'wobbleboom-last-replay' },
      bestReplay: { name: 'best.wbreplay', key: 'wobbleboom-best-replay' },
    },
    // How a replay asked for ended, field by field in this order (the game's side from seam.js).
    replayEnd: { viewerLeft: 'boolean', matched: 'boolean', leftAt: 'int', score: 'int', level: 'int', frames: 'int' },
    // What the game plays now, in the order of its Playing (base/asked_replays.h; seam.js).
    playing: ['titles', 'game', 'replay'],
    // As replay_file.h's MAX_REPLAY_BYTES: a larger file is refused unread.
    maxReplayBytes: 16 << 20,
    // On <body>, set when the game's first frame is shown: performance.now() at that moment.
    firstFrameAttribute: 'data-first-frame',
    firstFrameKey: 'firstFrame',

    // JavaScript functions the game calls (EM_JS in src/web), which game.js puts on Module.
    hooks: {
      presentRects: 'presentRects', // (picture, rects, count): RGBA pixels and SDL_Rects to show
      pageHidden: 'pageHidden', // (): whether the page is out of sight
      untilPageShown: 'untilPageShown', // (): a promise, resolved once the page is shown
      storedSize: 'storedSize', // (name): the size of what the page keeps under the name, or -1
      storedCopy: 'storedCopy', // (name, at): that copied into the game's memory
      storedWrite: 'storedWrite', // (name, bytes): for the page to keep
      nowPlaying: 'nowPlaying', // (what): what the game plays now, as its index in `playing`
      replayRefused: 'replayRefused', // (why): a replay asked for cannot be played exactly
      replayBegan: 'replayBegan', // (): the replay asked for plays
      replayEnded: 'replayEnded', // (fields): replayEnd's, as 32-bit integers in its order
    },
    // The runtime's methods game.js and the scripts beside the game use.
    runtime: ['ccall', 'FS', 'ENV', 'addRunDependency', 'removeRunDependency', 'HEAPU8'],
    // The game's exported C functions: the link exports these and no others.
    exports: [
      'main',
      'web_key_code',
      'web_push_key',
      'web_push_mouse_motion',
      'web_push_mouse_button',
      'web_frame_log',
      'web_frame_log_layout',
      'web_screen_hash',
      'web_replay_buffer',
      'web_want_replay',
    ],

    // web_key_code()'s buffer: a key's code, cut short to fit with its closing zero.
    keyCodeBytes: 32,
    // SDL_Rect in the game's memory as presentRects reads it: its size and each field's offset,
    // every field 16-bit little-endian, x and y signed.
    rect: {
      bytes: 8,
      fields: { x: { at: 0, signed: true }, y: { at: 2, signed: true },
                w: { at: 4, signed: false }, h: { at: 6, signed: false } },
    },
    // web_frame_log_layout()'s entries, in this order: the log's size in frames, then offsets
    // (bytes) of its count and frames, a frame's size, and the offsets of a frame's fields.
    frameLogLayout: ['size', 'countAt', 'framesAt', 'frameBytes', 'workAt', 'endAt', 'flipsAt', 'updatesAt'],
  };

  // The game's frame log, at the offsets the game gives (web_frame_log_layout): how many frames
  // it logged, and each of the last `size` frames' work, end (both ms) and flips and updates.
  contract.frameLog = function (Module) {
    const heap = () => Module.HEAPU8.buffer;
    const entries = new Int32Array(heap(), Module._web_frame_log_layout(), contract.frameLogLayout.length);
    const { size, countAt, framesAt, frameBytes, workAt, endAt, flipsAt, updatesAt } =
      Object.fromEntries(contract.frameLogLayout.map((name, index) => [name, entries[index]]));
    const log = Module._web_frame_log();
    const count = () => new Uint32Array(heap(), log + countAt, 1)[0];
    return {
      size,
      count,
      frame: (index) => {
        const at = log + framesAt + frameBytes * (index % size);
        return {
          workMs: new Float64Array(heap(), at + workAt, 1)[0],
          endMs: new Float64Array(heap(), at + endAt, 1)[0],
          flips: new Int32Array(heap(), at + flipsAt, 1)[0],
          updates: new Int32Array(heap(), at + updatesAt, 1)[0],
        };
      },
    };
  };

  if (typeof module === 'object' && module.exports) module.exports = contract;
  else scope[contract.globals.contract] = contract;
})(typeof self === 'object' ? self : globalThis);
