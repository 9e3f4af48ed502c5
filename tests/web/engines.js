'use strict';
// The browser engines the tests run in, each behind one small interface, so that every test file
// runs unchanged in each: a browser opens tabs (puppeteer_tab.js, webdriver_tab.js); a tab
// presses keys (named as puppeteer names them), moves, clicks and drags the mouse, touches where the
// engine can, runs scripts, takes screenshots (of an element, or of the viewport with the
// element's rectangle to cut from it), records frames (frame_recorders.js) and tells what the
// page printed and failed to fetch.
// WOBBLEBOOM_ENGINES names the engines to run (for example "firefox webkit"); all by default.
const puppeteer = require('puppeteer-core');
const assert = require('node:assert');
const { startServer, launchBrowser, NO_OFFSCREEN } = require('./support');
const { startDisplay, openWindow } = require('./webdriver');
const { FIRST_FRAME, firstFrameIn, gameInWorker } = require('./page_calls');
const { PuppeteerTab } = require('./puppeteer_tab');
const { WebDriverTab, KEEP_OUTPUT } = require('./webdriver_tab');
const { sizeViewport } = require('./viewport_size');

const DEFAULT_VIEWPORT = { width: 800, height: 600 };

// Where the game runs. An engine's first place is the page's own choice there, served as it is;
// a place after it is forced with `forcedBy`, put first in index.html (NO_OFFSCREEN makes the
// page one of a browser that cannot draw from a worker). None forces the worker.
const IN_WORKER = { name: 'in its worker', worker: true, forcedBy: null };
const IN_PAGE = { name: 'in the page', worker: false, forcedBy: NO_OFFSCREEN };

// Chromium or Firefox through puppeteer; `start(noWebAssembly)` launches the browser.
function puppeteerEngine(fields, start) {
  const engine = {
    ...fields,
    keepOutput: '',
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
//   devtools: its browser speaks DevTools (device emulation, installability, a page's screenshot
//     as the README shows it); the tests that need it run in the first such engine.
//   canvasReadsExact: the canvas's getImageData equals the game's screen after every frame.
//   places: where the tests run the game (IN_WORKER, IN_PAGE), the page's own choice first.
//   keepOutput: put first in index.html, for a driver that cannot hear the console.
//   xDisplay: its browser shows in an X server of the tests' own, read straight from the server
//     (the tab's xScreenshotOf).
// `launch({ noWebAssembly })` starts it; its `open(url, { viewport, emulate, server })` opens a tab:
// `emulate` is a phone (device emulation), `server` the test server, whose refusals are the
// failures an engine without network events sees.
const ENGINES = [
  puppeteerEngine({ name: 'chromium', touch: true, screencast: true, devtools: true, canvasReadsExact: true,
                    xDisplay: false, places: [IN_WORKER, IN_PAGE] },
                  (noWebAssembly) => launchBrowser(noWebAssembly ? ['--js-flags=--jitless'] : [])),
  // Puppeteer's WebDriver BiDi has no touch emulation for Firefox.
  puppeteerEngine({ name: 'firefox', touch: false, screencast: false, devtools: false, canvasReadsExact: true,
                    xDisplay: false, places: [IN_WORKER, IN_PAGE] },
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
  devtools: false,
  // getImageData disagreed with the game's screen now and then on a loaded machine, the canvas
  // accelerated or kept in memory, while the X server's picture never did (docs/browser-engines.md;
  // x_screen_test.js holds what the screen shows).
  canvasReadsExact: false,
  // The page runs the game in itself in WebKit (page.js says why).
  places: [IN_PAGE],
  keepOutput: KEEP_OUTPUT,
  // MiniBrowser shows in the Xvfb the tests start (webdriver.js).
  xDisplay: true,
  launch: async ({ noWebAssembly = false } = {}) => {
    const env = noWebAssembly ? { JSC_useWasm: 'false' } : {};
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

// The test server for a page of `engine` with the game in `place` (one of engine.places);
// `options` as startServer's, its `top` put first.
function serve(engine, place, { top = '', ...options } = {}) {
  const at = engine.places.indexOf(place);
  if (at < 0 || (at > 0 && place.forcedBy === null))
    throw new Error(`${engine.name} cannot run the game ${place.name}`);
  const forced = at === 0 ? '' : place.forcedBy;
  return startServer(process.env.WOBBLEBOOM_SITE, { ...options, top: top + forced + engine.keepOutput });
}

// Waits for the game's first frame, and checks that the game runs in `place`.
async function gameShown(tab, place) {
  await tab.waitUntil(firstFrameIn, 60, 'the first frame', FIRST_FRAME);
  assert.strictEqual(await gameInWorker(tab), place.worker, `the game runs ${place.name}`);
}

// The engine of the tests that need DevTools, and a page it opened as the other tests' tabs are.
const devtools = ENGINES.find((e) => e.devtools);
const devtoolsTab = (page) => new PuppeteerTab(devtools, page);

module.exports = { engines, serve, gameShown, devtools, devtoolsTab, IN_WORKER, IN_PAGE };
