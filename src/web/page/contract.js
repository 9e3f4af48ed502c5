'use strict';
// Everything the page (page.js, offline.js), the game's side (game.js) and the game itself
// (wobbleboom.wasm) share, and the tests with them: the messages both ways, the globals and the
// attribute they meet at, the game's exported functions and the reader of its frame log. The
// page and game.js load this file first; the build links exactly the exports named here (page.cmake
// reads the list), so a name missing from the game fails the build; node tests require it.
(function (scope) {
  const contract = {
    screen: { width: 640, height: 480 },

    // The page's messages to the game. A key is named by KeyboardEvent.code.
    toGame: {
      start: 'start', // {canvas}: an OffscreenCanvas, a worker's first message
      key: 'key', // {code, down, alt}
      motion: 'motion', // {x, y} in game pixels
      button: 'button', // {x, y, down}
      import: 'import', // {url}: a script run beside the game (tests, benchmarks)
      hidden: 'hidden', // the page is out of sight: the game holds until visible
      visible: 'visible',
      replay: 'replay', // {bytes}: a replay file's bytes, played next (a link, a file, watch again)
    },
    // The game's messages to the page.
    toPage: {
      print: 'print', // {text}
      printErr: 'printErr', // {text}
      shown: 'shown', // the first frame is in the canvas
      ended: 'ended', // main returned
      abort: 'abort', // {what}
      missing: 'missing', // wobbleboom.js did not load
      report: 'report', // {data}: from an imported script
      kept: 'kept', // {bytes, score}: a game just ended, as a replay file
      replayRefused: 'replayRefused', // {why}: one line; nothing plays
      replayStarted: 'replayStarted',
      replayEnded: 'replayEnded', // {viewerLeft, matched, leftAt, score, level, frames}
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
      // In the page: replays.js, {heard(message), ends, started()}: what the game said of replays.
      replays: 'wobbleboomReplays',
    },
    // The page's storage of kept games: {score, replay: the file in base64url}.
    storage: { lastReplay: 'wobbleboom-last-replay', bestReplay: 'wobbleboom-best-replay' },
    // As replay_file.h's MAX_REPLAY_BYTES: a larger file is refused unread.
    maxReplayBytes: 16 << 20,
    // On <body>, set when the game's first frame is shown: performance.now() at that moment.
    firstFrameAttribute: 'data-first-frame',
    firstFrameKey: 'firstFrame',

    // The game's exported C functions.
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
  };

  // The game's frame log, at the offsets the game gives (web_frame_log_layout): how many frames
  // it logged, and each of the last `size` frames' work, end (both ms) and flips and updates.
  contract.frameLog = function (Module) {
    const heap = () => Module.HEAPU8.buffer;
    const [size, countAt, framesAt, frameBytes, workAt, endAt, flipsAt, updatesAt] =
      new Int32Array(heap(), Module._web_frame_log_layout(), 8);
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
