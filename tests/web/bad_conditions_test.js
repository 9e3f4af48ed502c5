'use strict';
// What the page says when the game cannot run: never a blank canvas.
const { test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { startServer, launchBrowser, openGame } = require('./support');

const SITE = process.env.WOBBLEBOOM_SITE;

async function shownMessage(page) {
  await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 60000 });
  return page.evaluate(() => ({
    title: document.getElementById('message-title').textContent,
    text: document.getElementById('message-text').textContent,
    again: !document.getElementById('again').hidden,
    firstFrame: document.body.dataset.firstFrame || null,
  }));
}

async function withBrowser(args, body) {
  const browser = await launchBrowser(args);
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

test('opened as a file the page asks for a web server', { timeout: 120000 }, () => withBrowser([], async (browser) => {
  const { page } = await openGame(browser, 'file://' + path.resolve(SITE, 'index.html'));
  const message = await shownMessage(page);
  assert.strictEqual(message.title, 'Wobbleboom needs a web server');
  assert.match(message.text, /static web server/);
  assert.deepStrictEqual([message.again, message.firstFrame], [false, null]);
}));

// Chromium's V8 without its compilers offers no WebAssembly.
test('without WebAssembly the page says the browser cannot run the game', { timeout: 120000 }, async () => {
  const server = await startServer(SITE);
  try {
    await withBrowser(['--js-flags=--jitless'], async (browser) => {
      const { page, consoleLines, failures } = await openGame(browser, server.url);
      const message = await shownMessage(page);
      assert.strictEqual(message.title, 'This browser cannot run Wobbleboom');
      assert.match(message.text, /WebAssembly/);
      assert.deepStrictEqual([message.again, message.firstFrame], [false, null]);
      assert.deepStrictEqual([consoleLines, failures], [[], []]);
      assert.ok(!server.served.some((f) => f.name === 'wobbleboom.wasm'), 'the game was not fetched');
    });
  } finally {
    await server.close();
  }
});

test('with a sprite missing the page shows the game\'s own two-line message', { timeout: 120000 }, async () => {
  const server = await startServer(SITE, { hidden: ['data/images/cannon.png'] });
  try {
    await withBrowser([], async (browser) => {
      const { page, failures } = await openGame(browser, server.url);
      const message = await shownMessage(page);
      assert.strictEqual(message.title, 'Wobbleboom could not start');
      assert.strictEqual(message.text, "Error: Couldn't load image data/images/cannon.png:\n" +
                                       "Couldn't open data/images/cannon.png");
      assert.deepStrictEqual([message.again, message.firstFrame], [true, null]);
      assert.deepStrictEqual(failures.map((f) => f.replace(server.url, '')), ['404 data/images/cannon.png']);
    });
  } finally {
    await server.close();
  }
});
