'use strict';
// What the page says when the game cannot run: never a blank canvas.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { engines, serve } = require('./engines');
const { FIRST_FRAME } = require('./page_calls');

const SITE = process.env.WOBBLEBOOM_SITE;

async function shownMessage(tab) {
  await tab.waitUntil(() => !document.getElementById('message').hidden, 60, 'the message');
  return tab.evaluate((key) => ({
    title: document.getElementById('message-title').textContent,
    text: document.getElementById('message-text').textContent,
    again: !document.getElementById('again').hidden,
    firstFrame: document.body.dataset[key] || null,
  }), FIRST_FRAME);
}

async function withBrowser(engine, options, body) {
  const browser = await engine.launch(options);
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

// A server for the page with the game where the page puts it, unless `place` says.
async function withServer(engine, { place = engine.places[0], ...options }, body) {
  const server = await serve(engine, place, options);
  try {
    await body(server);
  } finally {
    await server.close();
  }
}

for (const engine of engines()) describe(engine.name, () => {
  test('opened as a file the page asks for a web server', { timeout: 120000 }, () => withBrowser(engine, {}, async (browser) => {
    const tab = await browser.open('file://' + path.resolve(SITE, 'index.html'));
    const message = await shownMessage(tab);
    assert.strictEqual(message.title, 'Wobbleboom needs a web server');
    assert.match(message.text, /static web server/);
    assert.deepStrictEqual([message.again, message.firstFrame], [false, null]);
  }));

  test('without WebAssembly the page says the browser cannot run the game', { timeout: 120000 }, () =>
    withServer(engine, {}, (server) => withBrowser(engine, { noWebAssembly: true }, async (browser) => {
      const tab = await browser.open(server.url, { server });
      const message = await shownMessage(tab);
      assert.strictEqual(message.title, 'This browser cannot run Wobbleboom');
      assert.match(message.text, /WebAssembly/);
      assert.deepStrictEqual([message.again, message.firstFrame], [false, null]);
      const { lines, failures } = await tab.output();
      assert.deepStrictEqual([lines, failures], [[], []]);
      assert.ok(!server.served.some((f) => f.name === 'wobbleboom.wasm'), 'the game was not fetched');
    })));

  test('with a sprite missing the page shows the game\'s own two-line message', { timeout: 120000 }, () =>
    withServer(engine, { missing: ['data/images/cannon.png'] }, (server) => withBrowser(engine, {}, async (browser) => {
      const tab = await browser.open(server.url, { server });
      const message = await shownMessage(tab);
      assert.strictEqual(message.title, 'Wobbleboom could not start');
      assert.strictEqual(message.text, "Error: Couldn't load image data/images/cannon.png:\n" +
                                       "Couldn't open data/images/cannon.png");
      assert.deepStrictEqual([message.again, message.firstFrame], [true, null]);
      const { failures } = await tab.output();
      assert.deepStrictEqual(failures.map((f) => f.replace(server.url, '')), ['404 data/images/cannon.png']);
    })));

  // The game's scripts, each missing in turn, with the game in each place the engine runs it.
  for (const file of ['game.js', 'wobbleboom.js']) {
    for (const place of engine.places) {
      test(`with ${file} missing and the game ${place.name} the page says which file`, { timeout: 120000 }, () =>
        withServer(engine, { missing: [file], place }, (server) =>
          withBrowser(engine, {}, async (browser) => {
            const tab = await browser.open(server.url, { server });
            const message = await shownMessage(tab);
            assert.deepStrictEqual(message, { title: 'Wobbleboom could not be loaded',
                                              text: `${file} is missing from the site.`, again: true, firstFrame: null });
          })));
    }
  }
});
