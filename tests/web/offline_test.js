'use strict';
// The page as a phone player keeps it: installable, played again with the server gone, and a
// new build taken up whole on the next visit. Served by scripts/web-serve, as ./scripts/web does,
// from a copy of the site that a test may rebuild.
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { launchBrowser } = require('./support');
const { Eyes } = require('./game_look');
const { chromiumTab } = require('./engines');
const { webServe } = require('./web_serve');

const ROOT = path.join(__dirname, '..', '..');
const the = {};

// A fresh profile's tab: its own service workers and caches. Chromium installs nothing from a
// profile of its own (incognito), so `installable` takes the browser's profile.
async function visit(url, { noWorkers = false, installable = false } = {}) {
  const context = installable ? the.browser.defaultBrowserContext() : await the.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') errors.push(m.text()); });
  if (noWorkers) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(url, { waitUntil: 'load' });
  return { context, page, errors };
}

// Waits for `check` to hold in the page, through reloads the page makes on its own.
async function until(page, check, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    try {
      if (await page.evaluate(check)) return;
    } catch (e) {
      if (!/context was destroyed|navigat/i.test(e.message)) throw e;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${what} not within ${seconds} s`);
}

// The title screens, then SPACE starts a game.
async function playable(page) {
  await until(page, () => document.body.dataset.firstFrame, 60, 'the first frame');
  const tab = chromiumTab(page);
  await the.eyes.waitFor(tab, (s) => s.screen === 'credits', 30, 'the credits');
  await page.focus('#screen');
  await page.keyboard.press('Space');
  await the.eyes.waitFor(tab, (s) => s.screen === 'play', 20, 'the play field');
}

const kept = (page) => until(page, () => navigator.serviceWorker.controller &&
  caches.keys().then((names) => names.length === 1), 60, 'the service worker in control');

before(async () => {
  the.site = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-site-'));
  fs.cpSync(process.env.WOBBLEBOOM_SITE, the.site, { recursive: true });
  the.browser = await launchBrowser();
  the.eyes = new Eyes();
});
after(async () => {
  the.eyes.close();
  await the.browser.close();
  fs.rmSync(the.site, { recursive: true, force: true });
});

test('Chromium finds the page installable', { timeout: 120000 }, async () => {
  const server = await webServe(the.site);
  try {
    const { page, errors } = await visit(server.url, { installable: true });
    await kept(page);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, []);
    assert.deepStrictEqual(errors, []);
    await page.close();
  } finally {
    await server.stop();
  }
});

test('after one visit the game plays with the server gone, and a new build runs on the next visit', { timeout: 300000 }, async () => {
  let server = await webServe(the.site);
  const { url } = server;
  const { context, page, errors } = await visit(url);
  await kept(page);
  const firstCache = await page.evaluate(() => caches.keys());
  await server.stop();
  await assert.rejects(new Promise((resolve, reject) => http.get(url, resolve).on('error', reject)),
                       { code: 'ECONNREFUSED' }, 'the server is gone');
  await page.reload({ waitUntil: 'load' });
  await playable(page);
  await page.close();

  // A rebuild that changes two files; sw.js is written again as the build writes it.
  fs.writeFileSync(path.join(the.site, 'index.html'),
    fs.readFileSync(path.join(the.site, 'index.html'), 'utf8').replace('<title>Wobbleboom</title>', '<title>Wobbleboom rebuilt</title>'));
  fs.appendFileSync(path.join(the.site, 'page.js'), "document.documentElement.dataset.rebuilt = 'yes';\n");
  execFileSync('cmake', [`-DPAGE=${path.join(ROOT, 'src', 'web', 'page')}`, `-DSITE=${the.site}`, '-DONLY_WORKER=ON',
                         '-P', path.join(ROOT, 'cmake', 'web', 'site.cmake')]);
  server = await webServe(the.site, new URL(url).port);
  try {
    const next = await context.newPage();
    await next.setViewport({ width: 800, height: 600 });
    await next.goto(url, { waitUntil: 'load' });
    await until(next, () => document.title === 'Wobbleboom rebuilt', 60, 'the new build');
    assert.strictEqual(await next.evaluate(() => document.documentElement.dataset.rebuilt), 'yes', 'the new page.js with the new page');
    const caches = await next.evaluate(() => caches.keys());
    assert.strictEqual(caches.length, 1, `one cache: ${caches}`);
    assert.notStrictEqual(caches[0], firstCache[0], 'the new build in a cache of its own');
    await playable(next);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
    await server.stop();
  }
});

test('without service workers the page plays as before, online', { timeout: 120000 }, async () => {
  const server = await webServe(the.site);
  try {
    const { context, page, errors } = await visit(server.url, { noWorkers: true });
    await playable(page);
    assert.ok(server.log.some((line) => line.includes('GET /wobbleboom.wasm')), 'the game came from the server');
    assert.ok(!server.log.some((line) => line.includes('/sw.js')), 'no service worker was asked for');
    assert.deepStrictEqual(errors, []);
    await context.close();
  } finally {
    await server.stop();
  }
});
