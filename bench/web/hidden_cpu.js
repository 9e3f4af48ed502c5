'use strict';
// The CPU a hidden tab with the game costs: headless Chromium with the game on its title screens
// (which run frames as play does) in a tab that another tab covers, measured as the CPU time of
// all the browser's processes over a stretch, per second of it; beside the same browser with
// only blank tabs, which is what the hidden game adds to.
//
//   node bench/web/hidden_cpu.js SITE [seconds] [worker|page]   (prints JSON)
const fs = require('fs');
const path = require('path');
const { startServer, launchBrowser, NO_OFFSCREEN } = require(path.join(__dirname, '../../tests/web/support.js'));
const { FIRST_FRAME, firstFrameIn, gameInWorker } = require(path.join(__dirname, '../../tests/web/page_calls.js'));

const TICKS_PER_SECOND = 100;
// The hidden page's last frames and Chromium's own settling after a tab switch.
const SETTLE_MS = 3000;

// Every process under `root` (its children, theirs, ...), with the root.
function processTree(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch (error) {
      // The process ended while the list was read.
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; ++i) tree.push(...(children.get(tree[i]) || []));
  return tree;
}

// User and system CPU time of the processes, in ticks.
function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (error) {
      // An ended process's time is lost; a stretch rarely sees one end.
    }
  }
  return ticks;
}

// CPU milliseconds per second the browser spends over `seconds`.
async function cpuPerSecond(browser, seconds) {
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  const pids = processTree(browser.process().pid);
  const before = cpuTicks(pids);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  return (cpuTicks(pids) - before) * 1000 / TICKS_PER_SECOND / elapsed;
}

async function main() {
  const [site, secondsArg = '10', where = 'worker'] = process.argv.slice(2);
  if (!site || !['worker', 'page'].includes(where)) throw new Error('usage: hidden_cpu.js SITE [seconds] [worker|page]');
  const seconds = Number(secondsArg);
  const server = await startServer(site, { top: where === 'page' ? NO_OFFSCREEN : '' });
  const browser = await launchBrowser();
  try {
    const cover = await browser.newPage();
    const blankMs = await cpuPerSecond(browser, seconds);
    const page = await browser.newPage();
    await page.goto(server.url, { waitUntil: 'load' });
    await page.bringToFront();
    await page.waitForFunction(firstFrameIn, { timeout: 60000 }, FIRST_FRAME);
    if ((await gameInWorker(page)) !== (where === 'worker'))
      throw new Error(`the game did not run in the ${where}`);
    const visibleMs = await cpuPerSecond(browser, seconds);
    await cover.bringToFront();
    if ((await page.evaluate(() => document.visibilityState)) !== 'hidden') throw new Error('the game\'s tab is not hidden');
    const hiddenMs = await cpuPerSecond(browser, seconds);
    process.stdout.write(JSON.stringify({ where, seconds, cpu_ms_per_s: { blank: blankMs, visible: visibleMs, hidden: hiddenMs } }) + '\n');
    process.stderr.write(`hidden_cpu (${where}): CPU ms per second: blank tabs ${blankMs.toFixed(0)}, ` +
                         `the game shown ${visibleMs.toFixed(0)}, hidden ${hiddenMs.toFixed(0)}\n`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
