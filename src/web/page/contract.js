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

    // The keys the game knows, by KeyboardEvent.code, and the SDL key each is (web_seam.h's KEYS;
    // letters KeyA to KeyZ and digits Digit0 to Digit9 are theirs as well). `play`: a key the
    // game plays with, whose use by the browser (scrolling, buttons) stops while the game has focus.
    keys: {
      ArrowLeft: { sdl: 'SDLK_LEFT', play: true },
      ArrowRight: { sdl: 'SDLK_RIGHT', play: true },
      ArrowUp: { sdl: 'SDLK_UP', play: true },
      ArrowDown: { sdl: 'SDLK_DOWN', play: true },
      Space: { sdl: 'SDLK_SPACE', play: true },
      Enter: { sdl: 'SDLK_RETURN', play: true },
      NumpadEnter: { sdl: 'SDLK_KP_ENTER', play: true },
      Escape: { sdl: 'SDLK_ESCAPE', play: true },
      F4: { sdl: 'SDLK_F4' },
      Tab: { sdl: 'SDLK_TAB' },
      Backspace: { sdl: 'SDLK_BACKSPACE' },
      Home: { sdl: 'SDLK_HOME', play: true },
    },

    // The page's messages to the game, each sent by that name and heard by it (seam.js checks
    // both ways). A key is named by KeyboardEvent.code.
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
      seek: 'seek', // {frame}: the replay playing shows that frame next (the page's timeline)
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
      unstore: 'unstore', // {name}: for the page to let go of (a game pruned)
      playing: 'playing', // {what}: what the game plays now, one of `playing`
      replayRefused: 'replayRefused', // {why}: one line; nothing plays
      replayStarted: 'replayStarted', // {keys}: a replay plays, with the viewer's keys on one line
      replayEnded: 'replayEnded', // replayEnd's fields
      replayAt: 'replayAt', // {frame, total, paused, speed}: where the replay playing stands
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
      // In the page: replays.js, {heard(message), ends, started(), games}: what the game said of replays,
      // and the games kept (games.js).
      replays: 'wobbleboomReplays',
    },
    // What the page keeps for the game, in localStorage under `key` (base64url): the game's name
    // for each (src/replay), and nothing else. The game decides what goes there.
    storage: {
      lastReplay: { name: 'last.wbreplay', key: 'wobbleboom-last-replay' },
      bestReplay: { name: 'best.wbreplay', key: 'wobbleboom-best-replay' },
    },
    // What the page keeps of its own for the board, in localStorage: the initials last sent, and
    // the tokens that take this browser's games down again, by entry id (the board's own page
    // reads both under the same keys).
    boardStorage: { initials: 'wobbleboom-initials', tokens: 'wobbleboom-board-tokens' },
    // How a replay asked for ended, field by field in this order (the game's side from seam.js).
    replayEnd: { viewerLeft: 'boolean', matched: 'boolean', leftAt: 'int', score: 'int', level: 'int', frames: 'int' },
    // What the game plays now, in the order of its Playing (base/asked_replays.h; seam.js).
    playing: ['titles', 'game', 'replay'],
    // A larger replay file is refused unread (web_seam.h's MAX_REPLAY_BYTES, which the game
    // holds to its own).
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
      storedRemove: 'storedRemove', // (name): for the page to let go of
      nowPlaying: 'nowPlaying', // (what): what the game plays now, as its index in `playing`
      replayRefused: 'replayRefused', // (why): a replay asked for cannot be played exactly
      replayStarted: 'replayStarted', // (keys): the replay asked for plays; the viewer's keys on one line
      replayEnded: 'replayEnded', // (fields): replayEnd's, as 32-bit integers in its order
      replayAt: 'replayAt', // (frame, total, paused, speed): as each second passes, each step, each change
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
      'web_seek_replay',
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
    // The type of the log's count and of each frame's fields: the game's FrameLog is declared in
    // these (web_seam.h) and frameLog reads them so.
    frameLogTypes: { count: 'u32', work: 'f64', end: 'f64', flips: 'i32', updates: 'i32' },
    // Each type as the game declares it and as the page reads it.
    types: {
      u32: { cpp: 'std::uint32_t', array: 'Uint32Array' },
      i32: { cpp: 'std::int32_t', array: 'Int32Array' },
      f64: { cpp: 'double', array: 'Float64Array' },
    },
  };

  // The game's frame log, at the offsets the game gives (web_frame_log_layout): how many frames
  // it logged, and each of the last `size` frames' work, end (both ms) and flips and updates.
  contract.frameLog = function (Module) {
    const heap = () => Module.HEAPU8.buffer;
    const entries = new Int32Array(heap(), Module._web_frame_log_layout(), contract.frameLogLayout.length);
    const { size, countAt, framesAt, frameBytes, workAt, endAt, flipsAt, updatesAt } =
      Object.fromEntries(contract.frameLogLayout.map((name, index) => [name, entries[index]]));
    const log = Module._web_frame_log();
    const read = (field, at) => new globalThis[contract.types[contract.frameLogTypes[field]].array](heap(), at, 1)[0];
    const count = () => read('count', log + countAt);
    return {
      size,
      count,
      frame: (index) => {
        const at = log + framesAt + frameBytes * (index % size);
        return {
          workMs: read('work', at + workAt),
          endMs: read('end', at + endAt),
          flips: read('flips', at + flipsAt),
          updates: read('updates', at + updatesAt),
        };
      },
    };
  };

  if (typeof module === 'object' && module.exports) module.exports = contract;
  else scope[contract.globals.contract] = contract;
})(typeof self === 'object' ? self : globalThis);
