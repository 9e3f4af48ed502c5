'use strict';
// What the browser tests see: screenshots of the canvas read by web_look (tests/web/look.cpp),
// the X suite's own recognition of the game's screens, and what the page did besides.
const { before, after } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { NotSeen } = require('./support');
const { serve, gameShown } = require('./engines');

const { width: WIDTH, height: HEIGHT } = require('../../src/web/page/contract.js').screen;

const LOOK = process.env.WOBBLEBOOM_LOOK;

// One web_look process per test file, answering a screenshot per line.
class Eyes {
  constructor() {
    if (!LOOK) throw new Error('WOBBLEBOOM_LOOK names no web_look (run ./scripts/test-web)');
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-shots-'));
    this.child = spawn(LOOK, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.waiting = [];
    readline.createInterface({ input: this.child.stdout }).on('line', (line) => this.waiting.shift()(line));
    this.child.on('exit', (code) => {
      this.ended = `web_look ended with ${code}`;
      for (const answer of this.waiting.splice(0)) answer(JSON.stringify({ error: this.ended }));
    });
    this.count = 0;
  }

  read(file, crop = null) {
    if (this.ended) return Promise.reject(new Error(this.ended));
    return new Promise((resolve, reject) => {
      this.waiting.push((line) => {
        const seen = JSON.parse(line);
        if (seen.error) reject(new Error(seen.error));
        else resolve(seen);
      });
      this.child.stdin.write(crop ? `${file} ${crop.x} ${crop.y} ${crop.width} ${crop.height}\n` : `${file}\n`);
    });
  }

  // A real screenshot of the canvas, as shown at its size on the page, and what it shows.
  async look(tab) {
    const file = path.join(this.dir, `shot-${this.count++ % 4}.png`);
    const crop = await tab.screenshotOf('#screen', file);
    const seen = await this.read(file, crop);
    seen.file = file;
    return seen;
  }

  // What the X server shows in the canvas's box, for an engine with `xDisplay`: the screen read
  // straight from the server by web_x_shot, built beside web_look.
  async lookAtX(tab) {
    const file = path.join(this.dir, `x-${this.count++ % 4}.png`);
    const crop = await tab.xScreenshotOf('#screen', file, path.join(path.dirname(LOOK), 'web_x_shot'));
    const seen = await this.read(file, crop);
    seen.file = file;
    return seen;
  }

  // Looks until `seen` holds or the time is up; the game runs in real time meanwhile.
  async waitFor(tab, seen, seconds, what) {
    const end = Date.now() + seconds * 1000;
    let last;
    do {
      last = await this.look(tab);
      if (seen(last)) return last;
    } while (Date.now() < end);
    const { file, ...description } = last;
    throw new NotSeen(`${what} not seen within ${seconds} s; last seen ${JSON.stringify(description)}`);
  }

  // Like waitFor, for something shown too briefly for a screenshot at a time to catch: every
  // frame the tab's engine gives (tab.frames()) is read, in order.
  async watchFor(tab, seen, seconds, what) {
    const frames = tab.frames();
    await frames.start();
    const end = Date.now() + seconds * 1000;
    let last = null;
    let read = 0;
    try {
      while (Date.now() < end) {
        const batch = await frames.next();
        if (batch.length === 0) await new Promise((resolve) => setTimeout(resolve, 20));
        for (const { png, crop } of batch) {
          const file = path.join(this.dir, `frame-${read++ % 4}.png`);
          fs.writeFileSync(file, png);
          last = await this.read(file, crop);
          last.file = file;
          if (seen(last)) return last;
        }
      }
    } finally {
      await frames.stop().catch(() => {});
    }
    throw new NotSeen(`${what} not seen in ${read} frames within ${seconds} s; last seen ${JSON.stringify(last)}`);
  }

  close() {
    this.child.stdin.end();
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

// The cannon's body with its left edge at x, or within `slack` pixels of it.
const cannonAt = (x, slack = 0) => (s) => s.screen === 'play' && s.cannon !== null && Math.abs(s.cannon.x - x) <= slack;

// The viewport point at the middle of game pixel (x, y), wherever the canvas stands and however
// large it is shown.
async function pagePoint(tab, x, y) {
  const box = await tab.box('#screen');
  return { x: box.x + (x + 0.5) * box.width / WIDTH, y: box.y + (y + 0.5) * box.height / HEIGHT };
}

// The game's own lines: the warning that no audio device is there (the browser build has none,
// in every engine), and the title loop's trace of the arrow keys.
const AUDIO_WARNING = ['Warning: Could not set up 44100 Hz audio:', 'No available audio device'];
const TRACE_LINES = ['Right', 'Left'];

// One server for each place the game runs in (engine.places), one browser of `engine`
// (engines.js) and one web_look for the tests of a file, and the steps they share. A game is the
// tab it runs in. `the.server` serves the game where the page itself puts it; `serving` are the
// servers' options (serve's).
function playingSuite(engine, serving = {}) {
  const the = { engine, servers: new Map() };
  before(async () => {
    for (const place of engine.places) the.servers.set(place, await serve(engine, place, serving));
    the.server = the.servers.get(engine.places[0]);
    the.browser = await engine.launch();
    the.eyes = new Eyes();
  });
  after(async () => {
    if (the.eyes) the.eyes.close();
    if (the.browser) await the.browser.close();
    for (const server of the.servers.values()) await server.close();
  });

  // Opens the page with the game in `place` (one of engine.places; by default the page's choice),
  // at its first frame, then waits for the credits.
  the.openToCredits = async ({ place = engine.places[0], ...options } = {}) => {
    const server = the.servers.get(place);
    const game = await the.browser.open(server.url, { ...options, server });
    await the.toCredits(game, place);
    return game;
  };

  the.toCredits = async (game, place) => {
    await gameShown(game, place);
    await the.eyes.waitFor(game, (s) => s.screen === 'credits', 30, 'the credits');
  };

  the.startPlaying = async (game) => {
    await game.press(' ');
    return the.eyes.waitFor(game, (s) => s.screen === 'play', 20, 'the play field');
  };

  // Nothing in the console but the game's own lines (`traces` the arrow keys' in order), no
  // page error, no file the page failed to fetch.
  the.closeClean = async (game, traces) => {
    const { lines, failures } = await game.output();
    assert.deepStrictEqual(failures, []);
    assert.deepStrictEqual(lines.slice(0, 2), AUDIO_WARNING.map((text) => ({ type: 'log', text })));
    for (const line of lines.slice(2))
      assert.ok(line.type === 'log' && TRACE_LINES.includes(line.text), `not the game's own: ${JSON.stringify(line)}`);
    assert.deepStrictEqual(lines.slice(2).map((l) => l.text), traces);
    await game.close();
  };

  // Points (with `point`, at a game pixel) until the cannon's body stands under it, within
  // `slack`: the game ignores the pointer in a game's first frames, so one move may go unseen.
  // With `approach` each try comes to the pixel from the one to its left, for a mouse that
  // moves nowhere sends nothing; a tap is an event of its own.
  the.steer = async (game, { point, approach = true, slack = 0 }, x, y, what) => {
    const end = Date.now() + 30000;
    for (;;) {
      if (approach) await point(x - 1, y);
      await point(x, y);
      try {
        return await the.eyes.waitFor(game, cannonAt(x - 12, slack), 2, what);
      } catch (e) {
        if (!(e instanceof NotSeen) || Date.now() > end) throw e;
      }
    }
  };

  // Steers (`pointer` as the.steer takes it) under the weight nearest the pivot, fires (with
  // `fire`, at a game pixel) and waits for the score to change with that weight gone: the hook,
  // the look once aimed and the last look. A weight may fall on the cannon or move on before the
  // shot: three tries, then the last try's failure.
  the.shootAWeight = async (game, pointer, fire) => {
    for (let attempt = 1; ; ++attempt) {
      // Between the last weight's fall and the row's rehanging, and through a wreck, no hook holds one.
      const start = await the.eyes.waitFor(game, (seen) => seen.hooks.some(Boolean), 30, 'a weight on a hook to shoot');
      const hooks = [];
      for (let i = 0; i < start.hooks.length; ++i) if (start.hooks[i]) hooks.push(i);
      const hookX = (i) => start.hook_x[i];
      const hook = hooks.reduce((a, b) => (Math.abs(hookX(a) - 308) <= Math.abs(hookX(b) - 308) ? a : b));
      const body = hookX(hook);
      try {
        const aimed = await the.steer(game, pointer, body + 12, 200, `the cannon under hook ${hook}`);
        await fire(body + 12, 200);
        // A status line that did not read as a score is no change of the score.
        const scored = await the.eyes.waitFor(game, (s) => s.status.startsWith('SCORE ') && s.status !== aimed.status &&
                                              !s.hooks[hook], 6, `the weight on hook ${hook} shot`);
        return { hook, aimed, scored };
      } catch (e) {
        if (!(e instanceof NotSeen) || attempt === 3) throw e;
      }
    }
  };
  return the;
}

module.exports = { Eyes, WIDTH, HEIGHT, cannonAt, pagePoint, playingSuite };
