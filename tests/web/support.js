'use strict';
// What every browser test shares: a static server for the site folder, and Debian's Chromium
// started headless without reaching for the network.
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.txt': 'text/plain',
};

// Serves the folder `site` on 127.0.0.1 at a free port. `hidden` names files to answer 404 for,
// `headers` go with every file; `served` counts what went out, raw and gzipped, per path.
function startServer(site, { hidden = [], headers = {} } = {}) {
  // A relative folder would fail the check below that keeps requests inside it.
  const root = path.resolve(site);
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || hidden.includes(name) || !fs.existsSync(file) ||
        fs.statSync(file).isDirectory()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    served.push({ name, bytes: body.length, gzipped: zlib.gzipSync(body, { level: 9 }).length });
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store', ...headers });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise((done) => server.close(done)),
  })));
}

function launchBrowser(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-dev-shm-usage', ...extraArgs],
  });
}

// Opens the page; every console message is kept, and every file the page failed to fetch.
async function openGame(browser, url, { viewport = { width: 800, height: 600 }, emulate } = {}) {
  const page = await browser.newPage();
  const consoleLines = [];
  const failures = [];
  page.on('console', (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => consoleLines.push({ type: 'pageerror', text: e.message }));
  page.on('response', (r) => { if (r.status() >= 400) failures.push(`${r.status()} ${r.url()}`); });
  page.on('requestfailed', (r) => failures.push(`${r.failure().errorText} ${r.url()}`));
  if (emulate) await page.emulate(emulate);
  else await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return { page, consoleLines, failures };
}

module.exports = { startServer, launchBrowser, openGame };
