'use strict';
// A reporter for node --test that writes one line for each failed test: its file and its name
// within its suites. scripts/test-web prints them last, so that no failure is lost in the log. A
// suite that failed only through its tests is named by them; a file that failed on its own (a
// crash, a failed require) is named by itself.
const path = require('path');

module.exports = async function* failedNames(source) {
  const suites = new Map();  // file -> the names of the tests open at each nesting
  for await (const event of source) {
    const { name, nesting, file } = event.data || {};
    const where = file ? path.relative(process.cwd(), file) : '';
    if (event.type === 'test:start') {
      const open = suites.get(where) || [];
      open.length = nesting;
      open.push(name);
      suites.set(where, open);
    } else if (event.type === 'test:fail' && event.data.details?.error?.failureType !== 'subtestsFailed') {
      const within = (suites.get(where) || []).slice(0, nesting);
      yield `${(name === file ? [where] : [where, ...within, name]).join(' › ')}\n`;
    }
  }
};
