'use strict';
// A tab's waitUntil, the same for every driver.
const { NotSeen } = require('./support');
const { WindowGone } = require('./webdriver');

// Waits until `condition(...args)`, run in the page, holds. A script that meets the page's reload
// fails; the next try runs in the new page. A page that is gone is not waited for.
async function waitUntil(tab, condition, seconds, what, args) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let failure = '';
    try {
      if (await tab.evaluate(condition, ...args)) return;
    } catch (e) {
      if (e instanceof WindowGone) throw e;
      failure = `; the last try failed: ${e.message}`;
    }
    if (Date.now() > end) throw new NotSeen(`${what} not seen within ${seconds} s${failure}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

module.exports = { waitUntil };
