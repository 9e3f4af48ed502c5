'use strict';
// The desktop's wobbleboom-replay (WOBBLEBOOM_REPLAY_PROGRAM, built by scripts/test-web) on a
// replay the browser made or is given: its check, and its link.
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const ROOT = path.join(__dirname, '..', '..');
const PROGRAM = process.env.WOBBLEBOOM_REPLAY_PROGRAM;

// What wobbleboom-replay --check says of a replay file's bytes: its exit status and its line.
function nativeCheck(bytes) {
  if (!PROGRAM) throw new Error('WOBBLEBOOM_REPLAY_PROGRAM names no wobbleboom-replay (run ./scripts/test-web)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-replay-'));
  try {
    const file = path.join(dir, 'game.wbreplay');
    fs.writeFileSync(file, bytes);
    const run = spawnSync(PROGRAM, ['--check', file], { cwd: ROOT, encoding: 'utf8', timeout: 60000 });
    const end = /^score (\d+), level (\d+), frames (\d+), \d+:\d\d\n$/.exec(run.stdout);
    assert.ok(end, `wobbleboom-replay --check printed ${JSON.stringify(run.stdout)} ${run.stderr}`);
    return { status: run.status, stderr: run.stderr, score: Number(end[1]), level: Number(end[2]), frames: Number(end[3]) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function nativeLink(file, page) {
  const run = spawnSync(PROGRAM, ['--link', file, page], { encoding: 'utf8' });
  assert.strictEqual(run.status, 0, run.stderr);
  return run.stdout.trim();
}

// The viewer's keys on one line, as wobbleboom-replay's usage gives them from their one table.
function nativeKeysLine() {
  const run = spawnSync(PROGRAM, ['--help'], { encoding: 'utf8' });
  const line = /^keys: (.*)$/m.exec(run.stdout + run.stderr);
  assert.ok(line, `wobbleboom-replay --help printed ${JSON.stringify(run.stdout)} ${run.stderr}`);
  return line[1];
}

module.exports = { nativeCheck, nativeLink, nativeKeysLine };
