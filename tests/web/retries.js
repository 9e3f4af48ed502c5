'use strict';
// The retry policy: a test in an engine whose web process crashes now and then (its field
// `retriesCrashes`) runs again after such a crash, and only then, at most RETRIES_IN_A_RUN times
// in a whole run.
const fs = require('fs');
const { test } = require('node:test');
const { windowsOpened, openedSince, WindowGone } = require('./webdriver');

// The retries of this run, counted in the file WOBBLEBOOM_RETRY_LOG names (scripts/test-web's,
// shared by the test files' processes), else in this process: `note(line)` adds one and gives
// the count so far; `say(line)` prints.
const RETRIES_IN_A_RUN = 3;
const retries = [];
const runRetries = {
  note: (line) => {
    const file = process.env.WOBBLEBOOM_RETRY_LOG;
    if (!file) return retries.push(line);
    fs.appendFileSync(file, `${line.replace(/\n/g, ' ')}\n`);
    return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).length;
  },
  say: (line) => process.stderr.write(`${line}\n`),
};

// The body of test `name` of `engine`, run again while it fails because the web process of a
// window it opened crashed (WindowGone from that window): any other failure fails it, and so does
// a retry past RETRIES_IN_A_RUN counted in `count`. Each retry is printed.
function retrying(engine, name, body, count = runRetries) {
  return async (t) => {
    for (;;) {
      const opened = windowsOpened();
      try {
        return await body(t);
      } catch (error) {
        if (!(error instanceof WindowGone) || !openedSince(opened).includes(error.window)) throw error;
        const retried = count.note(`${engine.name}: "${name}": ${error.message}`);
        const line = `web tests: retry ${retried} of at most ${RETRIES_IN_A_RUN} in this run, "${name}" in ${engine.name}: ${error.message}`;
        count.say(line);
        t.diagnostic(line);
        if (retried > RETRIES_IN_A_RUN)
          throw new Error(`${retried} failures from crashes of ${engine.name}'s web process in this run; the last: ${error.message}`);
      }
    }
  };
}

// `test` for the tests of `engine`: where its web process crashes now and then, each test runs
// `retrying`, each run with the test's whole time limit.
function engineTest(engine) {
  if (!engine.retriesCrashes) return test;
  return (name, options, body) =>
    test(name, { ...options, timeout: (options.timeout || Infinity) * (RETRIES_IN_A_RUN + 1) }, retrying(engine, name, body));
}

module.exports = { engineTest, retrying, RETRIES_IN_A_RUN };
