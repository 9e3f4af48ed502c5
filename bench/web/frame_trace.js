'use strict';
// Where a frame's time goes in the browser, the whole frame and not only the WebAssembly: a
// DevTools performance trace of play (RIGHT held) under CPU throttling, summed per play frame.
//
//   node bench/web/frame_trace.js SITE [rate] [seconds] [trace.json] [worker|page]
//
// Prints, per frame of play: the busy time of the thread the game runs on (its worker, or the
// page's main thread) by kind of task (timers that run the game, painting, compositing, garbage
// collection, ...) and the main thread's, the sampled self time of the busiest functions
// (JavaScript, WebAssembly and the browser's own calls like putImageData), and the frame periods
// from the game's frame log. The raw trace goes to trace.json for DevTools. DevTools' throttling
// slows only the page's main thread, not a worker.
const fs = require('fs');
const path = require('path');
const { median } = require('./median');
const { startServer, launchBrowser, NO_OFFSCREEN } = require(path.join(__dirname, '../../tests/web/support.js'));
const { PAGE, FIRST_FRAME, firstFrameIn, importBeside } = require(path.join(__dirname, '../../tests/web/page_calls.js'));

const ISOLATED = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8',
                    'disabled-by-default-v8.cpu_profiler', 'blink', 'cc', 'gpu', 'toplevel', 'loading',
                    'disabled-by-default-devtools.timeline.frame'];

// The frame log's entries so far, with their index, as bench/web/frame_records.js (imported
// into the game) reported them.
function readLog(page) {
  return window[page].reports.flatMap((r) => r.frames || []).map((f, index) => ({ index, ...f }));
}

// The thread that ran the game's timers (the page's main thread, or the game's worker), and the
// page's main thread.
function threads(events) {
  const counts = new Map();
  for (const e of events.filter((e) => e.name === 'TimerFire')) {
    const key = `${e.pid}:${e.tid}`;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const [busiest] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  const [pid, tid] = busiest.split(':').map(Number);
  const named = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' && e.pid === pid);
  return { game: { pid, tid }, main: named ? { pid, tid: named.tid } : { pid, tid } };
}

// The busy time of one thread's trace events, and their self times by name.
function busyOf(events, thread) {
  const mine = events.filter((e) => e.pid === thread.pid && e.tid === thread.tid && e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const selfEvents = {};
  const stack = [];
  let busy = 0;
  for (const e of mine) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    if (stack.length) selfEvents[stack[stack.length - 1].name] -= e.dur;
    else busy += e.dur;
    selfEvents[e.name] = (selfEvents[e.name] || 0) + e.dur;
    stack.push(e);
  }
  const from = mine.length ? mine[0].ts : 0;
  const to = mine.length ? Math.max(...mine.map((e) => e.ts + e.dur)) : 0;
  return { busy, selfEvents, from, to };
}

// Self time of the game's thread's trace events (painting, commit, putImageData's pixel writes,
// timers, ...), and of the sampled functions of its CPU profile (JavaScript, WebAssembly, the
// browser's own calls), per play frame of the traced time; and the page's main thread's busy time.
function summarise(trace, frames) {
  const events = trace.traceEvents;
  const { game, main } = threads(events);
  const { busy, selfEvents, from, to } = busyOf(events, game);
  const mainBusy = game.tid === main.tid ? busy : busyOf(events, main).busy;
  const nodes = new Map();
  let samples = [], deltas = [];
  // A thread's samples come in chunks from the profiler's own thread, named by its profile's id.
  const profiles = new Set(events.filter((e) => e.name === 'Profile' && e.pid === game.pid && e.tid === game.tid)
    .map((e) => e.id));
  for (const e of events) {
    if (e.name !== 'ProfileChunk' || e.pid !== game.pid || !profiles.has(e.id)) continue;
    const data = e.args.data.cpuProfile || {};
    for (const n of data.nodes || []) nodes.set(n.id, n.callFrame);
    samples = samples.concat(data.samples || []);
    deltas = deltas.concat(e.args.data.timeDeltas || []);
  }
  const selfFunctions = {};
  for (let i = 0; i < samples.length; ++i) {
    const frame = nodes.get(samples[i]);
    const name = frame ? `${frame.functionName || '(anonymous)'} ${frame.url ? path.basename(frame.url) : ''}`.trim() : '?';
    selfFunctions[name] = (selfFunctions[name] || 0) + (deltas[i + 1] || 0);
  }
  const play = frames.filter((f) => f.updates > 0 && f.flips === 0);
  const periods = [];
  for (let i = 1; i < frames.length; ++i)
    if (frames[i].updates > 0 && frames[i - 1].updates > 0 && frames[i].index === frames[i - 1].index + 1)
      periods.push(frames[i].endMs - frames[i - 1].endMs);
  const count = play.length || 1;
  const perFrame = (us) => Number((us / 1000 / count).toFixed(3));
  const top = (table, n) => Object.fromEntries(Object.entries(table).sort((a, b) => b[1] - a[1]).slice(0, n)
    .map(([name, us]) => [name, perFrame(us)]));
  return {
    play_frames: play.length,
    traced_ms: Number(((to - from) / 1000).toFixed(1)),
    work_ms_median: Number(median(play.map((f) => f.workMs)).toFixed(3)),
    period_ms_median: Number(median(periods).toFixed(3)),
    periods_over_17_5_percent: Number((100 * periods.filter((p) => p > 17.5).length / (periods.length || 1)).toFixed(1)),
    game_in_worker: game.tid !== main.tid,
    game_thread_busy_ms_per_frame: perFrame(busy),
    main_thread_busy_ms_per_frame: perFrame(mainBusy),
    game_thread_self_ms_per_frame: top(selfEvents, 20),
    sampled_self_ms_per_frame: top(selfFunctions, 25),
  };
}

async function main() {
  const site = process.argv[2] && path.resolve(process.argv[2]);
  const rate = Number(process.argv[3] || 4);
  const seconds = Number(process.argv[4] || 4);
  const out = process.argv[5] || 'trace.json';
  const where = process.argv[6] || 'worker';
  if (!site || !(rate >= 1) || !(seconds > 0) || !['worker', 'page'].includes(where))
    throw new Error('usage: frame_trace.js SITE [rate] [seconds] [trace.json] [worker|page]');
  const server = await startServer(site, { headers: ISOLATED, top: where === 'page' ? NO_OFFSCREEN : '',
                                           extra: { 'frame_records.js': path.join(__dirname, 'frame_records.js') } });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(firstFrameIn, { timeout: 60000 }, FIRST_FRAME);
    await importBeside(page, 'frame_records.js');
    await page.focus('#screen');
    await page.keyboard.press('Space');
    await page.waitForFunction(`(${readLog})(${JSON.stringify(PAGE)}).length > 60`, { timeout: 30000 });
    await page.keyboard.down('ArrowRight');
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.tracing.start({ path: out, categories: CATEGORIES });
    const before = await page.evaluate(readLog, PAGE);
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await page.evaluate(readLog, PAGE);
    await page.tracing.stop();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.keyboard.up('ArrowRight');
    const trace = JSON.parse(fs.readFileSync(out, 'utf8'));
    const fresh = after.filter((f) => f.index > before[before.length - 1].index);
    console.log(JSON.stringify({ rate, seconds, ...summarise(trace, fresh) }, null, 1));
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(`frame_trace: ${error.message}`);
  process.exit(1);
});
