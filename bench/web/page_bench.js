'use strict';
// The browser version's benchmark: page load to the first shown frame, the bytes the page loads
// (gzipped), and the work of play and burst frames, from the frame log the web platform keeps
// (the time from a sleep's return to the next sleep, presenting included). A real game is played
// through the page: SPACE starts it, RIGHT is held until the plank sinks and the burst goes off.
//
// Each load runs at one CPU slowdown (by default none; DevTools' throttling at a mid-tier and a
// low-end phone's 4 and 6; and the whole browser on a quarter of one core), and the pace is read
// from when each frame was shown: play frames' periods and the burst's.
//
//   node bench/web/page_bench.js SITE [loads] [slowdowns] [worker|page]   (prints JSON)
const path = require('path');
const { startServer, launchBrowser, NO_OFFSCREEN, driveRightUntil } = require(path.join(__dirname, '../../tests/web/support.js'));
const { PAGE, FIRST_FRAME, firstFrameIn, firstFrame, gameInWorker, importBeside } = require(path.join(__dirname, '../../tests/web/page_calls.js'));
const { onePlayFrame, burstIn } = require(path.join(__dirname, '../../tests/web/frame_entries.js'));
const { cpuShare } = require('./cpu_share');
const { median } = require('./median');

const BURST_FRAMES = 32;
const BURST_WAIT_S = 180;
// A play frame later than this is one a player may notice: a 60 Hz display shows it a refresh late.
const SLOW_FRAME_MS = 17.5;
// A page isolated from other origins gets the fine clock (5 µs, not 100 µs) that a frame of
// a fraction of a millisecond needs.
const ISOLATED = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

// The frame log's entries so far, as bench/web/frame_records.js (imported into the game) reported them.
const frameRecords = (page) => window[page].reports.flatMap((r) => r.frames || []);

// The time between the stamps of successive shown entries (each entry's end, when its picture
// went to the canvas and the game went to sleep), for entries `from` to `to` of the log.
function periods(entries, from, to) {
  const result = [];
  for (let k = Math.max(from, 1); k <= to; ++k) result.push(entries[k].endMs - entries[k - 1].endMs);
  return result;
}

// A slowdown: `N` is DevTools' CPU throttling of the page's main thread by N (as Lighthouse
// emulates a phone); `core/N` gives the whole browser 1/N of one core (cpu_share.js).
const isShare = (slowdown) => slowdown.startsWith('core/');
const shareOf = (slowdown) => 1 / Number(slowdown.slice('core/'.length));

// One page load played at `slowdown`, set once the first frame is shown; `where` the game runs:
// in its worker, or in the page as where the browser cannot draw from a worker.
async function oneLoad(browser, server, slowdown, where, share) {
  const firstRequest = server.served.length;
  const page = await browser.newPage();
  // Every load as a first visit, its files from the server: no service worker keeps them.
  await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(firstFrameIn, { timeout: 30000 }, FIRST_FRAME);
  const firstFrameMs = Number(await firstFrame(page));
  if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error('the page is not isolated: a coarse clock');
  if ((await gameInWorker(page)) !== (where === 'worker'))
    throw new Error(`the game does not run in ${where === 'worker' ? 'its worker' : 'the page'}`);
  await importBeside(page, 'frame_records.js');
  await page.waitForFunction((g) => window[g].reports.some((r) => r.frames), { timeout: 30000 }, PAGE);
  const cdp = await page.createCDPSession();
  if (isShare(slowdown)) share.set(shareOf(slowdown));
  else await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(slowdown) });
  await page.focus('#screen');
  await page.keyboard.press('Space');
  // A key held before the game's first frame would be forgotten as the game starts.
  await page.waitForFunction(`(${frameRecords})(${JSON.stringify(PAGE)}).some((f) => f.updates > 0)`, { timeout: 60000 });
  let entries = [];
  let burst = null;
  await driveRightUntil({ keyDown: (key) => page.keyboard.down(key), keyUp: (key) => page.keyboard.up(key) }, async () => {
    // An entry that showed nothing (the game giving way in a long frame) is left out.
    entries = (await page.evaluate(frameRecords, PAGE)).filter((f) => f.flips > 0 || f.updates > 0);
    burst = burstIn(entries, BURST_FRAMES);
    return burst;
  }, BURST_WAIT_S);
  if (isShare(slowdown)) share.set(null);
  await page.close();
  // On a slow or busy machine the burst may not come in time: the play frames still count.
  if (!burst && slowdown === '1') throw new Error(`no burst within ${BURST_WAIT_S} s of holding RIGHT`);
  if (!burst) process.stderr.write(`bench-web: no burst within ${BURST_WAIT_S} s at ${slowdown}\n`);
  const playEnd = burst ? burst.start : entries.length;
  const playPeriods = [];
  for (let k = 1; k < playEnd; ++k)
    if (onePlayFrame(entries[k]) && onePlayFrame(entries[k - 1])) playPeriods.push(entries[k].endMs - entries[k - 1].endMs);
  return {
    slowdown,
    firstFrameMs,
    files: server.served.slice(firstRequest),
    playMs: entries.slice(0, playEnd).filter(onePlayFrame).map((f) => f.workMs),
    burstMs: burst ? entries.slice(burst.start, burst.end + 1).map((f) => f.workMs) : [],
    playPeriodsMs: playPeriods,
    burstPeriodsMs: burst ? periods(entries, burst.start, burst.end) : [],
  };
}

const round = (ms) => Math.round(ms * 1000) / 1000;

// The frame periods of the loads at one slowdown: medians over all frames, and each load's own.
function paceOf(runs) {
  const over = (list) => (100 * list.filter((ms) => ms > SLOW_FRAME_MS).length) / list.length;
  const all = runs.flatMap((r) => r.playPeriodsMs);
  const bursts = runs.filter((r) => r.burstPeriodsMs.length);
  return {
    loads: runs.length,
    play_frames: all.length,
    play_period_ms: round(median(all)),
    play_period_runs_ms: runs.map((r) => round(median(r.playPeriodsMs))),
    play_over_slow_percent: round(over(all)),
    play_over_slow_runs_percent: runs.map((r) => round(over(r.playPeriodsMs))),
    bursts: bursts.length,
    burst_period_ms: bursts.length ? round(median(bursts.flatMap((r) => r.burstPeriodsMs))) : null,
    burst_period_runs_ms: bursts.map((r) => round(median(r.burstPeriodsMs))),
    burst_longest_ms: bursts.length ? round(Math.max(...bursts.flatMap((r) => r.burstPeriodsMs))) : null,
    burst_longest_runs_ms: bursts.map((r) => round(Math.max(...r.burstPeriodsMs))),
  };
}

async function main() {
  const site = process.argv[2] && path.resolve(process.argv[2]);
  const loads = Number(process.argv[3] || 5);
  const slowdowns = (process.argv[4] || '1,4,6,core/4').split(',');
  const where = process.argv[5] || 'worker';
  const valid = (s) => (isShare(s) ? shareOf(s) > 0 && shareOf(s) <= 1 : Number(s) >= 1);
  if (!site || !(loads >= 1) || !slowdowns.every(valid) || slowdowns[0] !== '1' || !['worker', 'page'].includes(where))
    throw new Error('usage: page_bench.js SITE [loads] [slowdowns: 1 first, then N for DevTools\' throttling ' +
                    'or core/N for 1/N of one core; default 1,4,6,core/4] [worker|page]');
  const server = await startServer(site, { headers: ISOLATED, top: where === 'page' ? NO_OFFSCREEN : '',
                                           extra: { 'frame_records.js': path.join(__dirname, 'frame_records.js') } });
  const share = slowdowns.some(isShare) ? cpuShare(process.env.CHROMIUM || '/usr/bin/chromium') : null;
  const runs = [];
  try {
    const browser = await launchBrowser([], share ? share.launcher : undefined);
    try {
      // The slowdowns take turns, so that each is measured under the same load of the machine.
      for (let i = 0; i < loads; ++i) {
        for (const slowdown of slowdowns) {
          runs.push(await oneLoad(browser, server, slowdown, where, share));
          process.stderr.write(`bench-web: load ${i + 1} of ${loads} at ${slowdown}, the game in ${where === 'worker' ? 'its worker' : 'the page'}\n`);
        }
      }
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
    if (share) await share.remove();
  }
  const unthrottled = runs.filter((r) => r.slowdown === '1');
  const files = unthrottled[0].files;
  const heaviest = unthrottled.map((r) => r.burstMs.indexOf(Math.max(...r.burstMs)));
  console.log(JSON.stringify({
    loads,
    first_frame_ms: median(unthrottled.map((r) => r.firstFrameMs)),
    first_frame_runs_ms: unthrottled.map((r) => r.firstFrameMs),
    bytes: files.reduce((sum, f) => sum + f.bytes, 0),
    gzipped_bytes: files.reduce((sum, f) => sum + f.gzipped, 0),
    files,
    play_frame_ms: median(unthrottled.flatMap((r) => r.playMs)),
    play_frame_runs_ms: unthrottled.map((r) => round(median(r.playMs))),
    play_frames: unthrottled.reduce((sum, r) => sum + r.playMs.length, 0),
    burst_frame_31_ms: median(unthrottled.map((r) => r.burstMs[r.burstMs.length - 1])),
    burst_heaviest_ms: median(unthrottled.map((r) => Math.max(...r.burstMs))),
    burst_heaviest_runs_ms: unthrottled.map((r) => round(Math.max(...r.burstMs))),
    burst_frames_ms: Array.from({ length: BURST_FRAMES }, (_, k) => median(unthrottled.map((r) => r.burstMs[k]))),
    heaviest_burst_frame: heaviest,
    where,
    pace: Object.fromEntries(slowdowns.map((slowdown) => [slowdown, paceOf(runs.filter((r) => r.slowdown === slowdown))])),
  }, null, 1));
}

main().catch((error) => {
  console.error(`bench-web: ${error.message}`);
  process.exit(1);
});
