'use strict';
// The browser engines the tests run in, each behind one small interface, so that every test file
// runs unchanged in each: a browser opens tabs; a tab presses keys (named as puppeteer names
// them), moves and clicks the mouse, touches where the engine can, runs scripts, takes
// screenshots (of an element, or of the viewport with the element's rectangle to cut from it),
// and tells what the page printed and failed to fetch.
// WOBBLEBOOM_ENGINES names the engines to run (for example "firefox webkit"); all by default.
const fs = require('fs');
const puppeteer = require('puppeteer-core');
const assert = require('node:assert');
const { test } = require('node:test');
const { startServer, launchBrowser, NO_OFFSCREEN, NotSeen } = require('./support');
const { startDisplay, openWindow, WindowGone, windowsOpened, openedSince } = require('./webdriver');
const { FIRST_FRAME, firstFrameIn, gameInWorker } = require('./page_calls');

const CANVAS = '#screen';

// Every canvas picture that differs from the one before, as a PNG data URL, read in the page
// after each animation frame; for engines whose driver sends no screencast. The picture is copied
// first: the data URL of a canvas that a worker draws into was at times no 640 by 480 picture in
// Firefox (and none at all in WebKit).
function recordCanvas(selector) {
  const canvas = document.querySelector(selector);
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext('2d');
  const record = { frames: [], last: '', on: true };
  window.wobbleboomFrames = record;
  const grab = () => {
    if (!record.on) return;
    context.drawImage(canvas, 0, 0);
    const picture = copy.toDataURL();
    if (picture !== record.last) record.frames.push(record.last = picture);
    requestAnimationFrame(grab);
  };
  requestAnimationFrame(grab);
}

function canvasRecorder(tab) {
  return {
    start: () => tab.evaluate(recordCanvas, CANVAS),
    // A few at a time: WebKit's driver fails on a script result of many megabytes.
    next: async () => (await tab.evaluate(() => window.wobbleboomFrames.frames.splice(0, 4)))
      .map((url) => ({ png: Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'), crop: null })),
    stop: () => tab.evaluate(() => { window.wobbleboomFrames.on = false; }),
  };
}

// Chromium's compositor sends every frame it shows to DevTools: what is on screen, none skipped.
function screencast(tab) {
  const frames = [];
  let cdp;
  let box;
  return {
    start: async () => {
      box = await tab.box(CANVAS);
      cdp = await tab.page.createCDPSession();
      cdp.on('Page.screencastFrame', (frame) => {
        frames.push(frame);
        cdp.send('Page.screencastFrameAck', { sessionId: frame.sessionId }).catch(() => {});
      });
      await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
    },
    next: async () => frames.splice(0).map((frame) => {
      const png = Buffer.from(frame.data, 'base64');
      // The frame shows the viewport in device pixels.
      const scale = frame.metadata.pageScaleFactor * png.readUInt32BE(16) / frame.metadata.deviceWidth;
      return { png, crop: { x: box.x * scale, y: (box.y + frame.metadata.offsetTop) * scale,
                            width: box.width * scale, height: box.height * scale } };
    }),
    stop: async () => {
      await cdp.send('Page.stopScreencast').catch(() => {});
      await cdp.detach().catch(() => {});
    },
  };
}

// A script that meets the page's reload fails; the next try runs in the new page. A page that is
// gone is not waited for.
async function waitUntil(tab, condition, seconds, what, args) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let failure = '';
    try {
      if (await tab.evaluate(condition, ...args)) return;
    } catch (e) {
      if (e instanceof WindowGone) throw e;
      failure = `; the last try failed: ${e.message}`;
    }
    if (Date.now() > end) throw new NotSeen(`${what} not seen within ${seconds} s${failure}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A page in Chromium or Firefox, through puppeteer.
class PuppeteerTab {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    this.lines = [];
    this.failures = [];
    page.on('console', (m) => this.lines.push({ type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => this.lines.push({ type: 'pageerror', text: e.message }));
    page.on('response', (r) => { if (r.status() >= 400) this.failures.push(`${r.status()} ${r.url()}`); });
    page.on('requestfailed', (r) => this.failures.push(`${r.failure().errorText} ${r.url()}`));
  }

  press(key) { return this.page.keyboard.press(key); }
  keyDown(key) { return this.page.keyboard.down(key); }
  keyUp(key) { return this.page.keyboard.up(key); }
  mouseMove(x, y) { return this.page.mouse.move(x, y); }
  mouseClick(x, y) { return this.page.mouse.click(x, y); }
  click(selector) { return this.page.click(selector); }
  tap(selector) { return this.page.tap(selector); }
  touchTap(x, y) { return this.page.touchscreen.tap(x, y); }
  touchStart(x, y) { return this.page.touchscreen.touchStart(x, y); }
  touchMove(x, y) { return this.page.touchscreen.touchMove(x, y); }
  touchEnd() { return this.page.touchscreen.touchEnd(); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  waitUntil(condition, seconds, what, ...args) { return waitUntil(this, condition, seconds, what, args); }
  async box(selector) { return (await this.page.$(selector)).boundingBox(); }
  // Chooses `file` in the file input at `selector`, as the browser's file dialog would.
  async chooseFile(selector, file) { await (await this.page.$(selector)).uploadFile(file); }
  async screenshotOf(selector, file) {
    await this.page.screenshot({ path: file, clip: await this.box(selector) });
    return null;
  }
  frames() { return this.engine.screencast ? screencast(this) : canvasRecorder(this); }
  // Puts the page out of sight as the browser does for a tab behind another: a new tab is brought
  // to the front. Returns what brings this one back.
  async hide() {
    const other = await this.page.browser().newPage();
    await other.bringToFront();
    return async () => {
      await this.page.bringToFront();
      await other.close();
    };
  }
  async output() { return { lines: this.lines, failures: this.failures }; }
  close() { return this.page.close(); }
}

const WEBDRIVER_KEYS = { ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
                         Escape: '\uE00C', Enter: '\uE007', ' ': ' ' };

// What the page prints and the errors it meets, kept where a WebDriver script can read them: the
// classic protocol has no console. Put at the top of the page by the test server.
const KEEP_OUTPUT = `<script>(() => {
  const lines = window.wobbleboomOutput = [];
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[type];
    console[type] = (...args) => { lines.push({ type, text: args.join(' ') }); original.apply(console, args); };
  }
  addEventListener('error', (e) => lines.push({ type: 'pageerror',
    text: e.message || 'failed to load ' + (e.target.src || e.target.href) }), true);
  addEventListener('unhandledrejection', (e) => lines.push({ type: 'pageerror', text: String(e.reason) }));
})();</script>`;

// A MiniBrowser window in WebKit, through WebDriver (webdriver.js's openWindow).
class WebDriverTab {
  constructor(engine, window, server) {
    this.engine = engine;
    this.window = window;
    this.server = server;
    this.refusedBefore = server ? server.refused.length : 0;
  }

  keys(...actions) {
    return this.window.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }
  pointer(...actions) {
    return this.window.send('POST', '/actions', { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: actions.map((a) => (a.type === 'pointerMove' ?
        { ...a, x: Math.round(a.x), y: Math.round(a.y), origin: 'viewport', duration: 0 } : a)),
    }] });
  }
  press(key) { return this.keys({ type: 'keyDown', value: WEBDRIVER_KEYS[key] }, { type: 'keyUp', value: WEBDRIVER_KEYS[key] }); }
  keyDown(key) { return this.keys({ type: 'keyDown', value: WEBDRIVER_KEYS[key] }); }
  keyUp(key) { return this.keys({ type: 'keyUp', value: WEBDRIVER_KEYS[key] }); }
  mouseMove(x, y) { return this.pointer({ type: 'pointerMove', x, y }); }
  mouseClick(x, y) {
    return this.pointer({ type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
  }
  async element(selector) {
    return Object.values(await this.window.send('POST', '/element', { using: 'css selector', value: selector }))[0];
  }
  async click(selector) { await this.window.send('POST', `/element/${await this.element(selector)}/click`, {}); }
  async chooseFile(selector, file) {
    await this.window.send('POST', `/element/${await this.element(selector)}/value`, { text: file });
  }
  evaluate(fn, ...args) {
    return this.window.send('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments)`, args });
  }
  waitUntil(condition, seconds, what, ...args) { return waitUntil(this, condition, seconds, what, args); }
  box(selector) {
    return this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, selector);
  }
  // WebKitGTK's element screenshot shows the wrong part of the page; the viewport's is right,
  // and the element is cut from it by who reads the file.
  async screenshotOf(selector, file) {
    const [box, width] = await this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [{ x: r.x, y: r.y, width: r.width, height: r.height }, innerWidth];
    }, selector);
    const png = Buffer.from(await this.window.send('GET', '/screenshot'), 'base64');
    fs.writeFileSync(file, png);
    const scale = png.readUInt32BE(16) / width;
    return { x: box.x * scale, y: box.y * scale, width: box.width * scale, height: box.height * scale };
  }
  frames() { return canvasRecorder(this); }
  // Puts the page out of sight with its window minimised; what this returns gives the window its
  // old size back, which shows it again.
  async hide() {
    const { width, height } = await this.window.send('GET', '/window/rect');
    await this.window.send('POST', '/window/minimize', {});
    return () => this.window.send('POST', '/window/rect', { width, height });
  }
  async output() {
    const lines = await this.evaluate(() => window.wobbleboomOutput || [{ type: 'pageerror', text: 'no output kept' }]);
    const failures = this.server ? this.server.refused.slice(this.refusedBefore) : [];
    return { lines, failures };
  }
  close() { return this.window.close(); }
}

// Sizes the window so that its viewport is `viewport`, whatever the window around it takes; the
// window manager's answer comes in its own time.
async function sizeViewport(tab, viewport) {
  let rect = { width: viewport.width, height: viewport.height };
  let inner;
  for (let attempt = 0; attempt < 3; ++attempt) {
    await tab.window.send('POST', '/window/rect', rect);
    const end = Date.now() + 5000;
    let before = null;
    do {
      await new Promise((resolve) => setTimeout(resolve, 100));
      before = inner;
      inner = await tab.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === viewport.width && inner[1] === viewport.height) return;
    } while (Date.now() < end && !(before && before[0] === inner[0] && before[1] === inner[1]));
    rect = { width: rect.width + viewport.width - inner[0], height: rect.height + viewport.height - inner[1] };
  }
  throw new Error(`the viewport stays at ${inner}, not ${JSON.stringify(viewport)}`);
}

const DEFAULT_VIEWPORT = { width: 800, height: 600 };

// Where the game runs. `top` goes first in index.html: none leaves the choice to the page;
// NO_OFFSCREEN makes the page one of a browser that cannot draw from a worker.
const IN_WORKER = { name: 'in its worker', top: '', worker: true };
const IN_PAGE = { name: 'in the page', top: NO_OFFSCREEN, worker: false };

// Chromium or Firefox through puppeteer; `start(noWebAssembly)` launches the browser.
function puppeteerEngine(fields, start) {
  const engine = {
    ...fields,
    keepOutput: '',
    retriesCrashes: false,
    launch: async ({ noWebAssembly = false } = {}) => {
      const browser = await start(noWebAssembly);
      return {
        open: async (url, { viewport = DEFAULT_VIEWPORT, emulate } = {}) => {
          const page = await browser.newPage();
          const tab = new PuppeteerTab(engine, page);
          if (emulate) await page.emulate({ userAgent: await browser.userAgent(), ...emulate });
          else await page.setViewport(viewport);
          await page.goto(url, { waitUntil: 'load' });
          return tab;
        },
        close: () => browser.close(),
        // For what only DevTools can do (device emulation, installability).
        puppeteer: browser,
      };
    },
  };
  return engine;
}

// Each engine: how to start it, and what differs in it; the tests read these fields and never an
// engine's name or place in the list.
//   touch: its driver sends touches. screencast: its driver sends every frame shown.
//   canvasReadsExact: the canvas's getImageData equals the game's screen after every frame.
//   places: where the tests run the game (IN_WORKER, IN_PAGE), the page's own choice first.
//   keepOutput: put first in index.html, for a driver that cannot hear the console.
//   retriesCrashes: a test that fails because its own web process crashed runs again (engineTest).
// `launch({ noWebAssembly })` starts it; its `open(url, { viewport, emulate, server })` opens a tab:
// `emulate` is a phone (Chromium's device emulation), `server` the test server, whose refusals are
// the failures an engine without network events sees.
const ENGINES = [
  puppeteerEngine({ name: 'chromium', touch: true, screencast: true, canvasReadsExact: true, places: [IN_WORKER, IN_PAGE] },
                  (noWebAssembly) => launchBrowser(noWebAssembly ? ['--js-flags=--jitless'] : [])),
  // Puppeteer's WebDriver BiDi has no touch emulation for Firefox.
  puppeteerEngine({ name: 'firefox', touch: false, screencast: false, canvasReadsExact: true, places: [IN_WORKER, IN_PAGE] },
                  (noWebAssembly) => puppeteer.launch({
                    browser: 'firefox',
                    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                    headless: true,
                    extraPrefsFirefox: noWebAssembly ? { 'javascript.options.wasm': false } : {},
                  })),
];
const webkit = {
  name: 'webkit',
  // WebKitGTK's driver turns touch actions into mouse events.
  touch: false,
  screencast: false,
  // In WebKitGTK 2.50 under Xvfb, getImageData disagreed with the game's screen after a few play
  // frames in hundreds, with the game in the page and in its worker; not understood yet.
  canvasReadsExact: false,
  // The page runs the game in itself in WebKit (page.js says why).
  places: [{ ...IN_PAGE, top: '' }],
  keepOutput: KEEP_OUTPUT,
  // Its web process crashes now and then under Xvfb (docs say how often).
  retriesCrashes: true,
  launch: async ({ noWebAssembly = false } = {}) => {
    // Skia's painting threads off: far fewer crashes of the web process under Xvfb.
    const env = { WEBKIT_SKIA_CPU_PAINTING_THREADS: '0', ...(noWebAssembly ? { JSC_useWasm: 'false' } : {}) };
    const display = await startDisplay();
    let tab = null;
    return {
      // A MiniBrowser of its own for each tab, so that a crash stays with the test that met it. A
      // tab that a failed test left open goes first: one MiniBrowser at a time.
      open: async (url, { viewport = DEFAULT_VIEWPORT, server } = {}) => {
        if (tab) await tab.close().catch(() => {});
        tab = new WebDriverTab(webkit, await openWindow(display.name, env), server);
        await sizeViewport(tab, viewport);
        await tab.window.send('POST', '/url', { url });
        return tab;
      },
      close: async () => {
        if (tab) await tab.close().catch(() => {});
        await display.stop();
      },
    };
  },
};
ENGINES.push(webkit);

function engines() {
  const names = (process.env.WOBBLEBOOM_ENGINES || ENGINES.map((e) => e.name).join(' ')).split(/[\s,]+/).filter(Boolean);
  for (const name of names)
    if (!ENGINES.some((e) => e.name === name)) throw new Error(`WOBBLEBOOM_ENGINES: no engine "${name}"`);
  return ENGINES.filter((e) => names.includes(e.name));
}

// The test server for a page of `engine` with the game in `place`; `options` as startServer's, its
// `top` put first.
function serve(engine, place, { top = '', ...options } = {}) {
  return startServer(process.env.WOBBLEBOOM_SITE, { ...options, top: top + place.top + engine.keepOutput });
}

// Waits for the game's first frame, and checks that the game runs in `place`.
async function gameShown(tab, place) {
  await tab.waitUntil(firstFrameIn, 60, 'the first frame', FIRST_FRAME);
  assert.strictEqual(await gameInWorker(tab), place.worker, `the game runs ${place.name}`);
}

// The retries of this run, counted in the file WOBBLEBOOM_RETRY_LOG names (scripts/test-web's,
// shared by the test files' processes), else in this process: `note(line)` adds one and gives
// the count so far; `say(line)` prints.
const RETRIES_IN_A_RUN = 3;
const retries = [];
const runRetries = {
  note: (line) => {
    const file = process.env.WOBBLEBOOM_RETRY_LOG;
    if (!file) return retries.push(line);
    fs.appendFileSync(file, `${line.replace(/\n/g, ' ')}\n`);
    return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).length;
  },
  say: (line) => process.stderr.write(`${line}\n`),
};

// The body of test `name` of `engine`, run again while it fails because the web process of a
// window it opened crashed (WindowGone from that window): any other failure fails it, and so does
// a retry past RETRIES_IN_A_RUN counted in `count`. Each retry is printed.
function retrying(engine, name, body, count = runRetries) {
  return async (t) => {
    for (;;) {
      const opened = windowsOpened();
      try {
        return await body(t);
      } catch (error) {
        if (!(error instanceof WindowGone) || !openedSince(opened).includes(error.window)) throw error;
        const retried = count.note(`${engine.name}: "${name}": ${error.message}`);
        const line = `web tests: retry ${retried} of at most ${RETRIES_IN_A_RUN} in this run, "${name}" in ${engine.name}: ${error.message}`;
        count.say(line);
        t.diagnostic(line);
        if (retried > RETRIES_IN_A_RUN)
          throw new Error(`${retried} failures from crashes of ${engine.name}'s web process in this run; the last: ${error.message}`);
      }
    }
  };
}

// `test` for the tests of `engine`: where its web process crashes now and then, each test runs
// `retrying`, each run with the test's whole time limit.
function engineTest(engine) {
  if (!engine.retriesCrashes) return test;
  return (name, options, body) =>
    test(name, { ...options, timeout: (options.timeout || Infinity) * (RETRIES_IN_A_RUN + 1) }, retrying(engine, name, body));
}

// A Chromium page opened by a Chromium-only test, as the other tests' tabs are.
const chromium = ENGINES.find((e) => e.name === 'chromium');
const chromiumTab = (page) => new PuppeteerTab(chromium, page);

module.exports = { engines, engineTest, retrying, serve, gameShown, chromium, chromiumTab, IN_WORKER, IN_PAGE, RETRIES_IN_A_RUN };
