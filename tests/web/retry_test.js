'use strict';
// The rerun of a test after a crash of its engine's web process (retries.js's `retrying`): only
// a failure that comes from the crash of a window the test opened runs again, and only so often
// in a run. Crashes are made by killing a window's web process.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const { engines } = require('./engines');
const { retrying, RETRIES_IN_A_RUN } = require('./retries');
const { startDisplay, openWindow, WindowGone } = require('./webdriver');

// The processes whose parent is `pid`, as [pid, command name].
function children(pid) {
  try {
    return execFileSync('ps', ['-o', 'pid=,comm=', '--ppid', String(pid)], { encoding: 'utf8' })
      .trim().split('\n').map((line) => line.trim().split(/\s+/));
  } catch (e) {
    return [];
  }
}

// Kills the web process of `window`'s MiniBrowser, and waits for MiniBrowser to report the crash.
async function crash(window) {
  const [browser] = children(window.driverPid).find(([, name]) => name === 'MiniBrowser');
  const [web] = children(browser).find(([, name]) => name.startsWith('WebKitWebProc'));
  process.kill(Number(web), 'SIGKILL');
  const end = Date.now() + 30000;
  while (!window.crashed()) {
    if (Date.now() > end) throw new Error('MiniBrowser did not report its web process crashed');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A count of retries of its own, starting at `already`, so that the run's stays untouched.
const counter = (already = 0) => {
  const lines = [];
  return { lines, note: (line) => already + lines.push(line), say: () => {} };
};
const quiet = { diagnostic: () => {} };

for (const engine of engines().filter((e) => e.retriesCrashes)) describe(engine.name, () => {
  let display;
  const windows = [];
  // A window at a blank page.
  const open = async () => {
    const window = await openWindow(display.name);
    windows.push(window);
    await window.send('POST', '/url', { url: 'about:blank' });
    return window;
  };
  before(async () => { display = await startDisplay(); });
  after(async () => {
    for (const window of windows) await window.close().catch(() => {});
    await display.stop();
  });
  const closeAll = async () => {
    for (const window of windows.splice(0)) await window.close().catch(() => {});
  };

  test('a test whose own window crashed, with a command failing on it, runs again', { timeout: 240000 }, async () => {
    const count = counter();
    let runs = 0;
    await retrying(engine, 'crashes once', async () => {
      const window = await open();
      if (++runs === 1) {
        await crash(window);
        await window.send('POST', '/url', { url: 'about:blank' });
      }
    }, count)(quiet);
    assert.strictEqual(runs, 2);
    assert.strictEqual(count.lines.length, 1);
    await closeAll();
  });

  // Each case: what the test does, with the window it opened and one opened before it; the
  // failure it must end in, with no run again.
  const NOT_AGAIN = [
    ['an assertion that fails after its own window crashed', async (own) => {
      await crash(own);
      assert.fail('what the test checks went wrong');
    }, assert.AssertionError],
    ['a command on a window opened before the test, which crashed', async (own, earlier) => {
      await crash(earlier);
      await earlier.send('POST', '/url', { url: 'about:blank' });
    }, WindowGone],
  ];
  for (const [name, body, failure] of NOT_AGAIN) {
    test(`${name} fails at once`, { timeout: 240000 }, async () => {
      const earlier = await open();
      const count = counter();
      let runs = 0;
      await assert.rejects(retrying(engine, name, async () => {
        ++runs;
        await body(await open(), earlier);
      }, count)(quiet), failure);
      assert.deepStrictEqual([runs, count.lines.length], [1, 0]);
      await closeAll();
    });
  }

  test(`past ${RETRIES_IN_A_RUN} retries in a run, a crash fails the test`, { timeout: 240000 }, async () => {
    let runs = 0;
    await assert.rejects(retrying(engine, 'crashes once too often', async () => {
      ++runs;
      const window = await open();
      await crash(window);
      await window.send('POST', '/url', { url: 'about:blank' });
    }, counter(RETRIES_IN_A_RUN))(quiet), new RegExp(`${RETRIES_IN_A_RUN + 1} failures from crashes`));
    assert.strictEqual(runs, 1);
    await closeAll();
  });
});
