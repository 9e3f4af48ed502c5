'use strict';
// The page's import message runs a script beside the game only from the page's own origin: a
// script of another origin is refused and never fetched, the same script from the page's origin
// runs. In each engine and each place it runs the game.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { engines, serve, gameShown } = require('./engines');
const { startServer } = require('./support');
const { reportFrom } = require('./page_calls');

const SCRIPT = 'screen_hash.js';
const extra = { [SCRIPT]: path.join(__dirname, SCRIPT) };

for (const engine of engines()) describe(engine.name, () => {
  for (const place of engine.places) test(`with the game ${place.name}, a script of another origin is not run beside it`, { timeout: 120000 }, async () => {
    // Another port: another origin.
    const elsewhere = await startServer(process.env.WOBBLEBOOM_SITE, { extra });
    const server = await serve(engine, place, { extra });
    const browser = await engine.launch();
    try {
      const tab = await browser.open(server.url, { server });
      await gameShown(tab, place);
      const foreign = elsewhere.url + SCRIPT;
      assert.strictEqual(await reportFrom(tab, foreign, 'refused', 30), foreign);
      assert.strictEqual(typeof await reportFrom(tab, SCRIPT, 'screenHash', 30), 'number', 'the same script from the page\'s origin runs');
      assert.deepStrictEqual(elsewhere.served.map((f) => f.name), [], 'nothing fetched from the other origin');
    } finally {
      await browser.close();
      await server.close();
      await elsewhere.close();
    }
  });
});
