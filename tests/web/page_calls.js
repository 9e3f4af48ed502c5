'use strict';
// What the tests and benchmarks ask of the page, under the names contract.js gives the page's
// global (PAGE), the first frame's attribute (FIRST_FRAME) and the messages: each function run in
// the page is handed the names it needs. `tab` is anything with evaluate(fn, ...args), a tab of
// engines.js or a puppeteer page.
const contract = require('../../src/web/page/contract.js');

const PAGE = contract.globals.page;
const FIRST_FRAME = contract.firstFrameKey;

// Run in the page with FIRST_FRAME: performance.now() at the game's first frame, if shown.
const firstFrameIn = (key) => document.body.dataset[key];

const firstFrame = (tab) => tab.evaluate(firstFrameIn, FIRST_FRAME);
const gameInWorker = (tab) => tab.evaluate((page) => window[page].worker, PAGE);
const sendToGame = (tab, message) => tab.evaluate((page, m) => window[page].send(m), PAGE, message);

// Runs the scripts at `urls` beside the game, in order.
async function importBeside(tab, ...urls) {
  for (const url of urls) await sendToGame(tab, { type: contract.toGame.import, url });
}

// Runs the script at `url` beside the game and gives the field `field` of the first report it
// makes with one, waited for (with the tab's waitUntil) for `seconds`.
async function reportFrom(tab, url, field, seconds) {
  const before = await tab.evaluate((page) => window[page].reports.length, PAGE);
  await importBeside(tab, url);
  await tab.waitUntil((page, n, f) => window[page].reports.slice(n).some((r) => f in r), seconds,
                      `the report of ${url}`, PAGE, before, field);
  return tab.evaluate((page, n, f) => window[page].reports.slice(n).find((r) => f in r)[f], PAGE, before, field);
}

module.exports = { PAGE, FIRST_FRAME, firstFrameIn, firstFrame, gameInWorker, importBeside, reportFrom };
