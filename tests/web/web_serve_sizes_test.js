'use strict';
// What scripts/web-serve --sizes prints, the figure the README points to: every file of the
// site counted, text gzipped as the server sends it, a PNG as it is.
const { test } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SERVE = path.join(__dirname, '..', '..', 'scripts', 'web-serve');

test('a site of text and pictures is counted raw and as served', () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'sizes-'));
  try {
    fs.mkdirSync(path.join(site, 'data', 'images'), { recursive: true });
    // 40 KiB of text that gzip takes to almost nothing, and 20 KiB of noise in a PNG, sent as it is.
    fs.writeFileSync(path.join(site, 'game.js'), 'x'.repeat(40 * 1024));
    fs.writeFileSync(path.join(site, 'data', 'images', 'noise.png'), crypto.randomBytes(20 * 1024));
    const printed = execFileSync(SERVE, ['--sizes', site], { encoding: 'utf8' }).trim();
    assert.strictEqual(printed, '2 files: 60 KiB raw, 20 KiB as served with gzip');
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
});
