'use strict';
// Where a frame's time goes in the browser, the whole frame and not only the WebAssembly: a
// DevTools performance trace of play (RIGHT held) under CPU throttling, summed per play frame.
//
//   node bench/web/frame_trace.js SITE [rate] [seconds] [trace.json]
//
// Prints, per frame of play: the main thread's busy time by kind of task (timers that run the
// game, painting, compositing, garbage collection, ...), the sampled self time of the busiest
// functions (JavaScript, WebAssembly and the browser's own calls like putImageData), and the
// frame periods from the game's frame log. The raw trace goes to trace.json for DevTools.
const fs = require('fs');
const path = require('path');
const { startServer, launchBrowser } = require(path.join(__dirname, '../../tests/web/support.js'));

const ISOLATED = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8',
                    'disabled-by-default-v8.cpu_profiler', 'blink', 'cc', 'gpu', 'toplevel', 'loading',
                    'disabled-by-default-devtools.timeline.frame'];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}

// The frame log's entries (see web_platform.cpp): work, end stamp, flips and updates.
function readLog() {
  const log = Module._web_frame_log();
  const heap = Module.HEAPU8.buffer;
  const count = new Uint32Array(heap, log, 1)[0];
  const frames = [];
  for (let i = Math.max(0, count - 256); i < count; ++i) {
    const at = log + 8 + 24 * (i % 256);
    const [workMs, endMs] = new Float64Array(heap, at, 2);
    const [flips, updates] = new Int32Array(heap, at + 16, 2);
    frames.push({ index: i, workMs, endMs, flips, updates });
  }
  return frames;
}

// The main thread of the page: the renderer's main thread that ran the game's timers.
function mainThread(events) {
  const fired = events.find((e) => e.name === 'TimerFire');
  return { pid: fired.pid, tid: fired.tid };
}

// Self time of the main thread's trace events (painting, commit, putImageData's pixel writes,
// timers, ...), and of the sampled functions of its CPU profile (JavaScript, WebAssembly, the
// browser's own calls), per play frame of the traced time.
function summarise(trace, frames) {
  const events = trace.traceEvents;
  const main = mainThread(events);
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const from = mine[0].ts, to = Math.max(...mine.map((e) => e.ts + e.dur));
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
  const nodes = new Map();
  let samples = [], deltas = [];
  for (const e of events) {
    if (e.name !== 'ProfileChunk' || e.pid !== main.pid) continue;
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
    main_thread_busy_ms_per_frame: perFrame(busy),
    main_thread_self_ms_per_frame: top(selfEvents, 20),
    sampled_self_ms_per_frame: top(selfFunctions, 25),
  };
}

async function main() {
  const site = process.argv[2] && path.resolve(process.argv[2]);
  const rate = Number(process.argv[3] || 4);
  const seconds = Number(process.argv[4] || 4);
  const out = process.argv[5] || 'trace.json';
  if (!site || !(rate >= 1) || !(seconds > 0)) throw new Error('usage: frame_trace.js SITE [rate] [seconds] [trace.json]');
  const server = await startServer(site, { headers: ISOLATED });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.firstFrame, { timeout: 60000 });
    await page.focus('#screen');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => new Uint32Array(Module.HEAPU8.buffer, Module._web_frame_log(), 1)[0] > 60,
                               { timeout: 30000 });
    await page.keyboard.down('ArrowRight');
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.tracing.start({ path: out, categories: CATEGORIES });
    const before = await page.evaluate(readLog);
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await page.evaluate(readLog);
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
