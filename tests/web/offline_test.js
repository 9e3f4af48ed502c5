'use strict';
// The page as a phone player keeps it: installable, played again with the server gone, and a
// new build taken up whole on the next visit. Served by scripts/web-serve, as ./scripts/web does,
// from a copy of the site that a test may rebuild.
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { playingSuite } = require('./game_look');
const { devtools, devtoolsTab } = require('./engines');
const { webServe } = require('./web_serve');
const { FIRST_FRAME } = require('./page_calls');
const contract = require('../../src/web/page/contract.js');

const ROOT = path.join(__dirname, '..', '..');
const DESKTOP_GAME = path.join(__dirname, 'data', 'desktop-game.wbreplay');
// Installability and service workers through DevTools are Chromium's.
const the = playingSuite(devtools);

// A tab in `context` at `url`, with the errors and warnings its page prints.
async function openIn(context, url, { noWorkers = false } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') errors.push(m.text()); });
  if (noWorkers) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(url, { waitUntil: 'load' });
  return { tab: devtoolsTab(page), page, errors };
}

// A fresh profile's tab: its own service workers and caches. Chromium installs nothing from a
// profile of its own (incognito), so `installable` takes the browser's profile.
async function visit(url, { installable = false, ...options } = {}) {
  const browser = the.browser.puppeteer;
  const context = installable ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  return { context, ...await openIn(context, url, options) };
}

// The title screens, then SPACE starts a game.
async function playable(tab) {
  await the.toCredits(tab, devtools.places[0]);
  await the.startPlaying(tab);
}

const kept = (tab) => tab.waitUntil(() => navigator.serviceWorker.controller &&
  caches.keys().then((names) => names.length === 1), 60, 'the service worker in control');

// Every file of the site folder but sw.js (the browser keeps that itself), with its SHA-256.
function siteFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const name = prefix + entry.name;
    if (entry.isDirectory()) return siteFiles(path.join(dir, entry.name), `${name}/`);
    if (name === 'sw.js') return [];
    return [[name, crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, entry.name))).digest('hex')]];
  });
}

before(() => {
  the.site = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-site-'));
  fs.cpSync(process.env.WOBBLEBOOM_SITE, the.site, { recursive: true });
});
after(() => fs.rmSync(the.site, { recursive: true, force: true }));

test('Chromium finds the page installable', { timeout: 120000 }, async () => {
  const server = await webServe(the.site);
  try {
    const { page, tab, errors } = await visit(server.url, { installable: true });
    await kept(tab);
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
  const { context, page, tab, errors } = await visit(url);
  await kept(tab);
  const firstCache = await page.evaluate(() => caches.keys());
  await server.stop();
  await assert.rejects(new Promise((resolve, reject) => http.get(url, resolve).on('error', reject)),
                       { code: 'ECONNREFUSED' }, 'the server is gone');
  await page.reload({ waitUntil: 'load' });
  await playable(tab);
  assert.deepStrictEqual(errors, []);
  await page.close();
  // A replay's link: its fragment never reaches the request, so the page kept serves it too.
  const link = await openIn(context, `${url}#replay=${fs.readFileSync(DESKTOP_GAME).toString('base64url')}`);
  await link.tab.waitUntil((replays) => window[replays].ends.length > 0, 240, 'the linked replay played offline',
                           contract.globals.replays);
  assert.strictEqual(await link.page.evaluate((replays) => window[replays].ends[0].matched, contract.globals.replays),
                     true, 'the linked replay ended as recorded');
  assert.deepStrictEqual(link.errors, []);
  await link.page.close();

  // A rebuild that changes two files; sw.js is written again as the build writes it.
  fs.writeFileSync(path.join(the.site, 'index.html'),
    fs.readFileSync(path.join(the.site, 'index.html'), 'utf8').replace('<title>Wobbleboom</title>', '<title>Wobbleboom rebuilt</title>'));
  fs.appendFileSync(path.join(the.site, 'page.js'), "document.documentElement.dataset.rebuilt = 'yes';\n");
  execFileSync('cmake', [`-DPAGE=${path.join(ROOT, 'src', 'web', 'page')}`, `-DSITE=${the.site}`, '-DONLY_SERVICE_WORKER=ON',
                         '-P', path.join(ROOT, 'cmake', 'web', 'site.cmake')]);
  server = await webServe(the.site, new URL(url).port);
  try {
    const next = await openIn(context, url);
    await next.tab.waitUntil(() => document.title === 'Wobbleboom rebuilt', 60, 'the new build');
    assert.strictEqual(await next.page.evaluate(() => document.documentElement.dataset.rebuilt), 'yes', 'the new page.js with the new page');
    const names = await next.page.evaluate(() => caches.keys());
    assert.strictEqual(names.length, 1, `one cache: ${names}`);
    assert.notStrictEqual(names[0], firstCache[0], 'the new build in a cache of its own');
    await playable(next.tab);
    assert.deepStrictEqual(next.errors, []);

    // Taken up whole: with the server gone, the page gets every file of the new build.
    await server.stop();
    const files = siteFiles(the.site);
    const got = await next.page.evaluate((list) => Promise.all(list.map(async ([name]) => {
      try {
        const response = await fetch(name);
        if (!response.ok) return [name, `${response.status}`];
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()));
        return [name, Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')];
      } catch (e) {
        return [name, e.message];
      }
    })), files);
    assert.deepStrictEqual(got, files, 'every file of the new build, from the cache');
  } finally {
    await context.close();
    await server.stop();
  }
});

test('without service workers the page plays as before, online', { timeout: 120000 }, async () => {
  const server = await webServe(the.site);
  try {
    const { context, tab, errors } = await visit(server.url, { noWorkers: true });
    await playable(tab);
    // offline.js registers its worker 5 s after the first frame: the page's clock is let past it.
    await tab.waitUntil((key) => performance.now() > Number(document.body.dataset[key]) + 6000, 30,
                        'the moment the page would register a service worker', FIRST_FRAME);
    assert.ok(server.log.some((line) => line.includes('GET /wobbleboom.wasm')), 'the game came from the server');
    assert.ok(!server.log.some((line) => line.includes('/sw.js')), 'no service worker was asked for');
    assert.deepStrictEqual(errors, []);
    await context.close();
  } finally {
    await server.stop();
  }
});
