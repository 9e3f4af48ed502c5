'use strict';
// What every browser test and benchmark shares: a static server for the site folder, Debian's
// Chromium started headless without reaching for the network (the other engines are in
// engines.js), and the way to the burst.
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

// The types scripts/web-serve sends.
const TYPES = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'scripts', 'web-types.json'), 'utf8'));

// Serves the folder `site` on 127.0.0.1 at a free port. `missing` names files to answer 404 for,
// `extra` maps more names to files outside it (a test's scripts), `headers` go with every file,
// `top` is put first in index.html's head; `served` counts what went out, raw and gzipped, per
// path, and `refused` lists what was answered 404.
function startServer(site, { missing = [], extra = {}, headers = {}, top = '' } = {}) {
  // A relative folder would fail the check below that keeps requests inside it.
  const root = path.resolve(site);
  const served = [];
  const refused = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const mapped = Object.hasOwn(extra, name) ? extra[name] : null;
    const file = mapped || path.join(root, name);
    if (!mapped && (!file.startsWith(root + path.sep) || missing.includes(name) || !fs.existsSync(file) ||
        fs.statSync(file).isDirectory())) {
      refused.push(`404 http://127.0.0.1:${server.address().port}${request.url}`);
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    if (top && name === 'index.html') body = Buffer.from(body.toString().replace('<head>', `<head>\n${top}`));
    served.push({ name, bytes: body.length, gzipped: zlib.gzipSync(body, { level: 9 }).length });
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store', ...headers });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    refused,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// Put first in index.html (startServer's `top`), it makes the page one of a browser that cannot
// draw from a worker: the game then runs in the page itself.
const NO_OFFSCREEN = '<script>delete HTMLCanvasElement.prototype.transferControlToOffscreen;</script>';

// What a test waited for did not come in time (a test may wait again); anything else that fails
// is no such case.
class NotSeen extends Error {}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// RIGHT held drives the cannon to the end of the plank, where its weight sinks the plank onto the
// detonator. A wreck lets go of the keys, so RIGHT is pressed anew every half second (`keys` has
// keyDown and keyUp) until `done()` holds or `seconds` have passed; returns whether it held.
async function driveRightUntil(keys, done, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    await keys.keyDown('ArrowRight');
    await sleep(500);
    await keys.keyUp('ArrowRight');
    if (await done()) return true;
    if (Date.now() > end) return false;
  }
}

function launchBrowser(extraArgs = [], executablePath = process.env.CHROMIUM || '/usr/bin/chromium') {
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-dev-shm-usage', ...extraArgs],
  });
}

module.exports = { startServer, launchBrowser, NO_OFFSCREEN, NotSeen, driveRightUntil };
