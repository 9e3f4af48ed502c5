'use strict';
// The browser version's benchmark: page load to the first shown frame, the bytes the page loads
// (gzipped), and the work of play and burst frames, from the frame log the web platform keeps
// (the time from a sleep's return to the next sleep, presenting included). A real game is played
// through the page: SPACE starts it, RIGHT is held until the plank sinks and the burst goes off.
//
//   node bench/web/page_bench.js SITE [loads]     (prints the results as JSON)
const path = require('path');
const { startServer, launchBrowser } = require(path.join(__dirname, '../../tests/web/support.js'));

const BURST_FRAMES = 32;
const BURST_WAIT_MS = 90000;
// A page isolated from other origins gets the fine clock (5 µs, not 100 µs) that a frame of
// a fraction of a millisecond needs.
const ISOLATED = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

// Copies the frame log's new entries into window.frameRecords every 100 ms: the log keeps only
// the last 256 frames.
function collectFrames() {
  window.frameRecords = [];
  let seen = new Uint32Array(Module.HEAPU8.buffer, Module._web_frame_log(), 1)[0];
  setInterval(() => {
    const log = Module._web_frame_log();
    const count = new Uint32Array(Module.HEAPU8.buffer, log, 1)[0];
    for (; seen < count; ++seen) {
      const at = log + 8 + 16 * (seen % 256);
      const [workMs] = new Float64Array(Module.HEAPU8.buffer, at, 1);
      const [flips, updates] = new Int32Array(Module.HEAPU8.buffer, at + 8, 2);
      window.frameRecords.push({ workMs, flips, updates });
    }
  }, 100);
}

// The burst: BURST_FRAMES frames in a row that flip and update nothing (the first of them also
// shows the frame before it); the one after it lays the field back and plays on.
function burstIn(frames) {
  for (let end = 0; end < frames.length; ++end) {
    if (frames[end].flips === 0 || frames[end].updates !== 0) continue;
    let start = end;
    while (end + 1 < frames.length && frames[end + 1].flips > 0 && frames[end + 1].updates === 0) ++end;
    if (end - start + 1 >= BURST_FRAMES - 1 && end + 1 < frames.length)
      return { start: end + 1 - BURST_FRAMES, end };
  }
  return null;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function oneLoad(browser, server) {
  const firstRequest = server.served.length;
  const page = await browser.newPage();
  // Every load as a first visit, its files from the server: no service worker keeps them.
  await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.firstFrame, { timeout: 30000 });
  const firstFrameMs = Number(await page.evaluate(() => document.body.dataset.firstFrame));
  if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error('the page is not isolated: a coarse clock');
  await page.evaluate(collectFrames);
  await page.focus('#screen');
  await page.keyboard.press('Space');
  // A key held before the game's first frame would be forgotten as the game starts.
  await page.waitForFunction(() => window.frameRecords.some((f) => f.updates > 0), { timeout: 30000 });
  await page.keyboard.down('ArrowRight');
  const started = Date.now();
  let frames = [];
  let burst = null;
  while (!burst && Date.now() - started < BURST_WAIT_MS) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    // A wreck lets go of the keys; pressing RIGHT again drives on (only ESC ends a burst).
    await page.keyboard.up('ArrowRight');
    await page.keyboard.down('ArrowRight');
    frames = await page.evaluate(() => window.frameRecords);
    burst = burstIn(frames);
  }
  await page.keyboard.up('ArrowRight');
  await page.close();
  if (!burst) throw new Error(`no burst within ${BURST_WAIT_MS / 1000} s of holding RIGHT`);
  const play = frames.slice(0, burst.start).filter((f) => f.updates === 1 && f.flips === 0);
  return {
    firstFrameMs,
    files: server.served.slice(firstRequest),
    playMs: play.map((f) => f.workMs),
    burstMs: frames.slice(burst.start, burst.end + 1).map((f) => f.workMs),
  };
}

async function main() {
  const site = process.argv[2] && path.resolve(process.argv[2]);
  const loads = Number(process.argv[3] || 5);
  if (!site || !(loads >= 1)) throw new Error('usage: page_bench.js SITE [loads]');
  const server = await startServer(site, { headers: ISOLATED });
  const browser = await launchBrowser();
  const runs = [];
  try {
    for (let i = 0; i < loads; ++i) {
      runs.push(await oneLoad(browser, server));
      process.stderr.write(`bench-web: load ${i + 1} of ${loads}\n`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
  const files = runs[0].files;
  const heaviest = runs.map((r) => r.burstMs.indexOf(Math.max(...r.burstMs)));
  console.log(JSON.stringify({
    loads,
    first_frame_ms: median(runs.map((r) => r.firstFrameMs)),
    first_frame_runs_ms: runs.map((r) => r.firstFrameMs),
    bytes: files.reduce((sum, f) => sum + f.bytes, 0),
    gzipped_bytes: files.reduce((sum, f) => sum + f.gzipped, 0),
    files,
    play_frame_ms: median(runs.flatMap((r) => r.playMs)),
    play_frames: runs.reduce((sum, r) => sum + r.playMs.length, 0),
    burst_frame_31_ms: median(runs.map((r) => r.burstMs[BURST_FRAMES - 1])),
    burst_frames_ms: Array.from({ length: BURST_FRAMES }, (_, k) => median(runs.map((r) => r.burstMs[k]))),
    heaviest_burst_frame: heaviest,
  }, null, 1));
}

main().catch((error) => {
  console.error(`bench-web: ${error.message}`);
  process.exit(1);
});
