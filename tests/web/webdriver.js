'use strict';
// A small W3C WebDriver client for WebKit: WebKitGTK's WebKitWebDriver driving its MiniBrowser in
// an Xvfb of its own. Only what the browser tests use.
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');

const MINIBROWSER = process.env.MINIBROWSER ||
  ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']
    .map((dir) => `${dir}/webkit2gtk-4.1/MiniBrowser`).find((file) => fs.existsSync(file));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Ends a child process and waits for it.
async function end(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill();
  await ended;
}

// An Xvfb on the first free display: its name and a `stop`.
function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  xvfb.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-2000); });
  return new Promise((resolve, reject) => {
    let number = '';
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (number.includes('\n')) resolve({ name: `:${number.trim()}`, stop: () => end(xvfb) });
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${errors}`)));
  });
}

class WebDriverError extends Error {}
// A command that failed because the window's page is gone: its web process crashed.
class WindowGone extends WebDriverError {
  constructor(message, window) {
    super(message);
    this.window = window;
  }
}

// One HTTP request to the driver; the command's value, or a thrown WebDriver error.
function command(port, method, path, body) {
  const data = body === undefined ? null : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const request = http.request({
      host: '127.0.0.1', port, method, path,
      headers: data ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) } : {},
    }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(chunks).toString());
        } catch (e) {
          reject(new WebDriverError(`${method} ${path}: ${response.statusCode} and no JSON`));
          return;
        }
        if (answer.value && answer.value.error)
          reject(new WebDriverError(`${method} ${path}: ${answer.value.error}: ${answer.value.message}`));
        else resolve(answer.value);
      });
    });
    request.on('error', (e) => reject(new WebDriverError(`${method} ${path}: ${e.message}`)));
    if (data) request.write(data);
    request.end();
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A new MiniBrowser window in `display`, through a driver of its own, so that what MiniBrowser
// prints (its standard error, which it shares with the driver) is this window's alone. `env` goes
// to the driver and the browser it starts. It keeps `display`; its commands are
// `send(method, path, body)`; once the window's web process has crashed, they fail with WindowGone.
async function openWindow(display, env = {}) {
  if (!MINIBROWSER) throw new Error('no MiniBrowser (Debian package libwebkit2gtk-4.1-0)');
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
                       { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...env, DISPLAY: display } });
  let crashed = false;
  driver.stderr.on('data', (chunk) => {
    process.stderr.write(chunk);
    if (/WebProcess CRASHED/.test(chunk)) crashed = true;
  });
  const limit = Date.now() + 60000;
  for (;;) {
    try {
      if ((await command(port, 'GET', '/status')).ready) break;
    } catch (e) {
      if (Date.now() > limit || driver.exitCode !== null) {
        await end(driver);
        throw new Error(`WebKitWebDriver did not answer on port ${port}: ${e.message}`);
      }
    }
    await sleep(100);
  }
  let sessionId;
  try {
    ({ sessionId } = await command(port, 'POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
    } } }));
  } catch (e) {
    await end(driver);
    throw e;
  }
  // MiniBrowser reports the crash in its own time; the failed command may come first.
  const crashSeen = async () => {
    const until = Date.now() + 5000;
    while (!crashed && Date.now() < until) await sleep(100);
    return crashed;
  };
  const window = {
    driverPid: driver.pid,
    display,
    crashed: () => crashed,
    send: async (method, path = '', body) => {
      if (crashed) throw new WindowGone(`${method} ${path}: the window's web process crashed`, window);
      try {
        return await command(port, method, `/session/${sessionId}${path}`, body);
      } catch (e) {
        if (await crashSeen()) throw new WindowGone(`${e.message} (the window's web process crashed)`, window);
        throw e;
      }
    },
    close: async () => {
      try {
        await command(port, 'DELETE', `/session/${sessionId}`);
      } finally {
        await end(driver);
      }
    },
  };
  return window;
}

module.exports = { freePort, startDisplay, openWindow, WebDriverError, WindowGone };
