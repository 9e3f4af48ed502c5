'use strict';
// Seeking in a ten-minute replay through the page, as the desktop's BM_SeekInTenMinuteReplay and
// BM_FirstSeekInTenMinuteReplay seek in the same game (bench/ten_minute_replay.cpp writes it):
// the time from the page posting the seek message to the picture of the frame sought going to the
// canvas (seek_probe.js, beside the game), at 0.1 %, 10 %, 50 %, 90 % and 99.9 % of the game.
//
// - first: a fresh tab opens the replay as a link and pauses it as it starts; one seek ahead into
//   frames not yet played. The browser has run little of the game's code yet: its compiling is
//   part of the seek.
// - warm: a fresh tab watches the replay at 1x for its first 10 s, as a player starts watching,
//   and pauses; then a first seek ahead to each point beyond in turn.
// - back: a tab watches the replay through at 16x, slows to 1x near its end and pauses in its last
//   second; then a seek to each point in turn, every picture of the game having been kept as it
//   played.
//
// Headless Chromium, the whole browser (the page, the game's worker, painting) on one core
// (taskset) unless `any`. Medians of the runs, as shares of the 100 ms a seek may take and of
// the 16 ms frame; each seek's legs beside (medians of each leg on its own): the message to the
// game, the game's sleep until it takes it, its playing up to the frame, and that frame's picture.
//
//   node bench/web/seek_bench.js SITE REPLAY [runs] [core|any] [worker|page]   (prints JSON)
const fs = require('fs');
const os = require('os');
const path = require('path');
const { startServer, launchBrowser, NO_OFFSCREEN } = require(path.join(__dirname, '../../tests/web/support.js'));
const { PAGE, FIRST_FRAME, firstFrameIn, gameInWorker, importBeside } = require(path.join(__dirname, '../../tests/web/page_calls.js'));
const contract = require('../../src/web/page/contract.js');
const { median } = require('./median');

const POINTS = [1, 100, 500, 900, 999];  // per mille, as the desktop's benchmark
const WARM_FRAMES = 625;  // 10 s at 1x
const GOAL_MS = 100;
const FRAME_MS = 16;
const FRAMES_PER_SECOND = 1000 / FRAME_MS;
const PROBE = 'seek_probe.js';
// A page isolated from other origins gets the fine clock (5 µs, not 100 µs).
const ISOLATED = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
// Watched at 16x up to here, then at 1x so that the pause lands in the last second.
const SLOW_DOWN_AT = 0.99;
const WATCH_S = 900;

const NAMES = { page: PAGE, replays: contract.globals.replays, toGame: contract.toGame, toPage: contract.toPage };

// Run in the page: what the game says of the replay; from the first replayAt at `slowAtFrame`
// on, back to 1x, and from `pauseAtFrame` on, a pause, as soon as it is heard; the viewer's keys;
// and a seek that resolves as the probe reports its picture shown, so that nothing polls the
// page while the game seeks.
function pageSide({ page, replays, toGame, toPage }) {
  const game = window[page];
  const bench = window.seekBench = { last: null, refused: null, pauseAtFrame: null, slowAtFrame: null, wanted: null };
  const push = game.reports.push.bind(game.reports);
  game.reports.push = (report) => {
    const wanted = bench.wanted;
    if (wanted && report.sought && report.sought.frame === wanted.frame) {
      bench.wanted = null;
      wanted.resolve({ postedAt: wanted.postedAt, ...report.sought });
    }
    return push(report);
  };
  const key = (code) => {
    for (const down of [true, false]) game.send({ type: toGame.key, code, down, alt: false, shift: false });
  };
  const heard = window[replays].heard;
  window[replays].heard = (message) => {
    if (message.type === toPage.replayAt) {
      bench.last = message;
      if (bench.slowAtFrame !== null && message.frame >= bench.slowAtFrame) {
        bench.slowAtFrame = null;
        for (let k = 0; k < 4; ++k) key('ArrowLeft');
      }
      if (bench.pauseAtFrame !== null && !message.paused && message.frame >= bench.pauseAtFrame) {
        bench.pauseAtFrame = null;
        key('Space');
      }
    }
    if (message.type === toPage.replayRefused) bench.refused = message.why;
    return heard(message);
  };
  bench.key = key;
  bench.seek = (frame, seconds) => new Promise((resolve, reject) => {
    bench.wanted = { frame, resolve, postedAt: performance.timeOrigin + performance.now() };
    setTimeout(() => reject(new Error(`the picture of frame ${frame} did not come within ${seconds} s`)), seconds * 1000);
    game.send({ type: toGame.seek, frame });
  });
}

const lastAt = (page) => page.evaluate(() => window.seekBench.last);

async function waitFor(page, what, seconds, fn, ...args) {
  try {
    await page.waitForFunction(fn, { timeout: seconds * 1000, polling: 10 }, ...args);
  } catch (error) {
    const refused = await page.evaluate(() => window.seekBench && window.seekBench.refused).catch(() => null);
    throw new Error(`${what} did not come within ${seconds} s${refused ? ` (the replay was refused: ${refused})` : ''}`);
  }
}

// A fresh tab playing the replay, paused as soon as a replayAt from `pauseAtFrame` is heard.
async function openReplay(browser, server, link, where, pauseAtFrame) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(server.url, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', 60, firstFrameIn, FIRST_FRAME);
  if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error('the page is not isolated: a coarse clock');
  if ((await gameInWorker(page)) !== (where === 'worker'))
    throw new Error(`the game does not run in ${where === 'worker' ? 'its worker' : 'the page'}`);
  await page.evaluate(pageSide, NAMES);
  await importBeside(page, PROBE);
  await waitFor(page, 'the seek probe', 30, (g) => window[g].reports.some((r) => r.seekProbe), PAGE);
  await page.evaluate((frame) => { window.seekBench.pauseAtFrame = frame; }, pauseAtFrame);
  await page.evaluate((hash) => { location.hash = hash; }, link);
  await waitFor(page, 'the replay\'s first replayAt', 60, () => window.seekBench.last !== null);
  return page;
}

// One seek from where the tab stands paused: its time and legs, in ms.
async function seekTo(page, frame) {
  const shown = await page.evaluate((f) => window.seekBench.seek(f, 60), frame);
  return {
    ms: shown.shownAt - shown.postedAt,
    messageMs: shown.arrivedAt - shown.postedAt,
    waitMs: shown.wokeAt - shown.arrivedAt,
    playedMs: shown.landedAt - shown.wokeAt,
    pictureMs: shown.shownAt - shown.landedAt,
  };
}

const frameOf = (total, perMille) => Math.floor(total * perMille / 1000);

// The first seek to each point, each in a tab of its own.
async function firstSeeks(browser, server, link, where) {
  const seeks = {};
  for (const perMille of POINTS) {
    const page = await openReplay(browser, server, link, where, 0);
    await waitFor(page, 'the pause as the replay starts', 60, () => window.seekBench.last.paused);
    const { frame, total } = await lastAt(page);
    const to = frameOf(total, perMille);
    if (frame >= to) throw new Error(`the replay paused at frame ${frame}, not before frame ${to}: no first seek ahead`);
    seeks[perMille] = await seekTo(page, to);
    await page.close();
  }
  return seeks;
}

// The replay's first 10 s watched at 1x, then a seek ahead to each point beyond it in turn.
async function warmSeeks(browser, server, link, where) {
  const page = await openReplay(browser, server, link, where, WARM_FRAMES);
  await waitFor(page, 'the pause after 10 s', 120, () => window.seekBench.last.paused);
  const { frame, total } = await lastAt(page);
  const seeks = {};
  for (const perMille of POINTS) {
    if (frameOf(total, perMille) > frame) seeks[perMille] = await seekTo(page, frameOf(total, perMille));
  }
  await page.close();
  return seeks;
}

// The replay watched through, then a seek back to each point in turn.
async function seeksBack(browser, server, link, where) {
  const page = await openReplay(browser, server, link, where, null);
  const startedMs = Date.now();
  for (let k = 0; k < 4; ++k) await page.evaluate(() => window.seekBench.key('ArrowRight'));
  await waitFor(page, 'the speed of 16x', 30, () => window.seekBench.last.speed === 16);
  const { total } = await lastAt(page);
  const lastSecond = Math.ceil(total - FRAMES_PER_SECOND);
  await page.evaluate((slow, pause) => Object.assign(window.seekBench, { slowAtFrame: slow, pauseAtFrame: pause }),
                      Math.floor(total * SLOW_DOWN_AT), lastSecond);
  await waitFor(page, 'the pause in the last second', WATCH_S, () => window.seekBench.last.paused);
  const { frame, speed } = await lastAt(page);
  if (frame < lastSecond || frame >= total || speed !== 1)
    throw new Error(`the replay paused at frame ${frame} of ${total} at ${speed}x, not in its last second at 1x`);
  const watchedS = (Date.now() - startedMs) / 1000;
  const seeks = {};
  for (const perMille of POINTS) seeks[perMille] = await seekTo(page, frameOf(total, perMille));
  await page.close();
  return { seeks, watchedS, pausedAt: frame };
}

// The whole browser on one core: Chromium started through taskset.
function pinnedLauncher(core) {
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-seek-'));
  const launcher = path.join(dir, 'chromium');
  const quote = (text) => `'${text.replace(/'/g, "'\\''")}'`;
  fs.writeFileSync(launcher, `#!/bin/sh\nexec taskset -c ${core} ${quote(chromium)} "$@"\n`, { mode: 0o755 });
  return { launcher, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

const round = (ms) => Math.round(ms * 1000) / 1000;

function summary(runs) {
  return Object.fromEntries(POINTS.filter((perMille) => runs.every((r) => r[perMille])).map((perMille) => {
    const of = (leg) => runs.map((r) => r[perMille][leg]);
    const ms = median(of('ms'));
    return [perMille / 10 + ' %', {
      ms: round(ms),
      of_100_ms: round(ms / GOAL_MS),
      of_16_ms_frame: round(ms / FRAME_MS),
      runs_ms: of('ms').map(round),
      message_ms: round(median(of('messageMs'))),
      wait_ms: round(median(of('waitMs'))),
      played_ms: round(median(of('playedMs'))),
      picture_ms: round(median(of('pictureMs'))),
    }];
  }));
}

const KINDS = [['back', 'seek back, game watched once'], ['first', 'first seek, ahead, fresh tab'],
               ['warm', 'first seek, ahead, after 10 s watched']];

function table(result) {
  const none = { ms: NaN, of_100_ms: NaN, of_16_ms_frame: NaN, message_ms: NaN, wait_ms: NaN, played_ms: NaN, picture_ms: NaN };
  const at = (kind, point) => (result[kind] && result[kind][point]) || none;
  const lines = ['| seek to | ' + KINDS.map(([, name]) => `${name} | of the 100 ms | of the 16 ms frame`).join(' | ') + ' |',
                 '|---|' + KINDS.map(() => '---|---|---|').join('')];
  for (const point of Object.keys(result.first)) {
    lines.push(`| ${point} | ` + KINDS.map(([kind]) => {
      const s = at(kind, point);
      return `${s.ms.toFixed(1)} ms | ${s.of_100_ms.toFixed(2)} | ${s.of_16_ms_frame.toFixed(1)}`;
    }).join(' | ') + ' |');
  }
  lines.push('', '| seek to | ' + KINDS.map(([kind]) => `${kind}: message, wait, played, picture`).join(' | ') + ' |',
             '|---|' + KINDS.map(() => '---|').join(''));
  const legs = (s) => `${s.message_ms.toFixed(2)}, ${s.wait_ms.toFixed(1)}, ${s.played_ms.toFixed(1)}, ${s.picture_ms.toFixed(2)} ms`;
  for (const point of Object.keys(result.first))
    lines.push(`| ${point} | ` + KINDS.map(([kind]) => legs(at(kind, point))).join(' | ') + ' |');
  return lines.join('\n');
}

async function main() {
  const [siteArg, replayArg, runsArg = '5', coreArg = '3', where = 'worker'] = process.argv.slice(2);
  const runs = Number(runsArg);
  // WOBBLEBOOM_SEEK_FIRST_ONLY=1: the first seeks alone.
  const skipBack = process.env.WOBBLEBOOM_SEEK_FIRST_ONLY === '1';
  if (!siteArg || !replayArg || !(runs >= 1) || !(coreArg === 'any' || /^\d+$/.test(coreArg)) ||
      !['worker', 'page'].includes(where))
    throw new Error('usage: seek_bench.js SITE REPLAY [runs] [core|any] [worker|page]');
  const link = `#replay=${fs.readFileSync(replayArg).toString('base64url')}`;
  const server = await startServer(path.resolve(siteArg), { headers: ISOLATED, top: where === 'page' ? NO_OFFSCREEN : '',
                                                           extra: { [PROBE]: path.join(__dirname, PROBE) } });
  const pinned = coreArg === 'any' ? null : pinnedLauncher(coreArg);
  const first = [];
  const warm = [];
  const back = [];
  try {
    const browser = await launchBrowser([], pinned ? pinned.launcher : undefined);
    try {
      for (let i = 0; i < runs; ++i) {
        first.push(await firstSeeks(browser, server, link, where));
        warm.push(await warmSeeks(browser, server, link, where));
        process.stderr.write(`seek-bench: run ${i + 1} of ${runs}: first seeks done\n`);
        if (skipBack) continue;
        const watched = await seeksBack(browser, server, link, where);
        back.push(watched.seeks);
        process.stderr.write(`seek-bench: run ${i + 1} of ${runs} (watched through in ${watched.watchedS.toFixed(0)} s, ` +
                             `paused at frame ${watched.pausedAt})\n`);
      }
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
    if (pinned) pinned.remove();
  }
  const result = { runs, core: coreArg, where, first: summary(first), warm: summary(warm),
                   back: back.length ? summary(back) : null };
  process.stderr.write(table(result) + '\n');
  console.log(JSON.stringify(result, null, 1));
}

main().catch((error) => {
  console.error(`seek-bench: ${error.message}`);
  process.exit(1);
});
