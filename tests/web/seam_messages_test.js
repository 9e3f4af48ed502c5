'use strict';
// The build's check of the messages between the page and the game (cmake/web/seam.js), run on
// a copy of the tree with one mismatch planted in it: each must stop the build, naming it.
const { test } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const seam = path.join(root, 'cmake', 'web', 'seam.js');
// What the check reads: the game's side, the page, and the scripts beside the game.
const READ = [['src/web', null], ['src/replay', null], ['tests/web', '.js'], ['bench/web', '.js']];

function copyOfTree() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'seam-'));
  for (const [dir, extension] of READ) {
    const from = path.join(root, dir);
    if (!fs.existsSync(from)) continue;
    fs.cpSync(from, path.join(copy, dir), {
      recursive: true,
      filter: (file) => fs.statSync(file).isDirectory() ? file === from || extension === null : !extension || file.endsWith(extension),
    });
  }
  return copy;
}

function check(plant) {
  const copy = copyOfTree();
  try {
    if (plant) {
      const file = path.join(copy, plant.file);
      const text = fs.readFileSync(file, 'utf8');
      assert.ok(text.includes(plant.from), `${plant.file} holds ${plant.from}`);
      fs.writeFileSync(file, text.replace(plant.from, plant.to));
    }
    const run = spawnSync(process.execPath, [seam, 'check', copy, path.join(copy, 'checked')], { encoding: 'utf8' });
    return { status: run.status, stderr: run.stderr };
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

test('the tree as it is passes', () => {
  const { status, stderr } = check(null);
  assert.strictEqual(status, 0, stderr);
});

// A message's name as the scripts write it, spelt here so that the check reading this file
// finds no message in it.
const message = (table, name) => `${table}.${name}`;
const toGame = (name) => message('toGame', name);
const toPage = (name) => message('toPage', name);
const unknown = (table, name) => `${message(table, 'name')}): ${name} is used but not in contract.js`;
const never = (table, name, what) => `${message(table, 'name')}): ${name} is in contract.js but never ${what}`;

const PLANTED = [
  ['a message sent by a name the table lacks', 'src/web/page/pointer.js',
   `type: ${toGame('motion')}`, `type: ${toGame('move')}`, unknown('toGame', 'move')],
  ['a message the game no longer hears', 'src/web/page/game.js',
   `case ${toGame('replay')}:`, `case ${toGame('replays')}:`, never('toGame', 'replay', 'heard')],
  ['a message the game no longer sends', 'src/web/page/game.js',
   `post({ type: ${toPage('shown')} })`, 'post({})', never('toPage', 'shown', 'sent')],
  ['a message the page no longer hears', 'src/web/page/page.js',
   `case ${toPage('ended')}:`, `case ${toPage('print')}:`, never('toPage', 'ended', 'heard')],
  ['one of a choice of messages gone', 'src/web/page/visibility.js',
   `contract.${toGame('visible')}`, `contract.${toGame('hidden')}`, never('toGame', 'visible', 'sent')],
  ['a message whose table name is not its own', 'src/web/page/contract.js',
   "replayStarted: 'replayStarted',", "replayStarted: 'replayBegan',", 'toPage replayStarted is called replayBegan'],
];

for (const [name, file, from, to, expected] of PLANTED) {
  test(`${name} stops the build`, () => {
    const { status, stderr } = check({ file, from, to });
    assert.strictEqual(status, 1, stderr);
    assert.ok(stderr.includes(expected), `expected "${expected}" in:\n${stderr}`);
  });
}
