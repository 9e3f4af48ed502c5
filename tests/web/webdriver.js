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

// An Xvfb on the first free display; resolves with the process and its display name.
function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  xvfb.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-2000); });
  return new Promise((resolve, reject) => {
    let number = '';
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (number.includes('\n')) resolve({ xvfb, display: `:${number.trim()}` });
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${errors}`)));
  });
}

class WebDriverError extends Error {}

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
    request.on('error', reject);
    if (data) request.write(data);
    request.end();
  });
}

let crashes = 0;
// How many times a WebKit web process has died so far, in any driver of this process.
const webProcessCrashes = () => crashes;

// The driver on a free port and display; `env` goes to the driver and the browser it starts.
async function startDriver(env = {}) {
  if (!MINIBROWSER) throw new Error('no MiniBrowser (Debian package libwebkit2gtk-4.1-0)');
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
                       { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...env, DISPLAY: display } });
  // MiniBrowser, started by the driver, says so on its standard error when its web process dies.
  driver.stderr.on('data', (chunk) => {
    process.stderr.write(chunk);
    crashes += (String(chunk).match(/WebProcess CRASHED/g) || []).length;
  });
  const stop = async () => {
    for (const child of [driver, xvfb]) {
      if (child.exitCode !== null || child.signalCode !== null) continue;
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill();
      await ended;
    }
  };
  const end = Date.now() + 60000;
  for (;;) {
    try {
      if ((await command(port, 'GET', '/status')).ready) break;
    } catch (e) {
      if (Date.now() > end || driver.exitCode !== null) {
        await stop();
        throw new Error(`WebKitWebDriver did not answer on port ${port}: ${e.message}`);
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return {
    // A new MiniBrowser window; its commands are `session.send(method, path, body)`.
    newSession: async () => {
      const { sessionId } = await command(port, 'POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      } } });
      return {
        send: (method, path = '', body) => command(port, method, `/session/${sessionId}${path}`, body),
      };
    },
    stop,
  };
}

module.exports = { startDriver, webProcessCrashes };
