'use strict';
// What a newcomer meets first: the scripts that install what is missing and find the sources,
// and ./scripts/web serving the page and a working board at the address it prints.
const { test } = require('node:test');
const assert = require('node:assert');
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { launchBrowser } = require('./support');
const { FIRST_FRAME, firstFrameIn } = require('./page_calls');

const ROOT = path.resolve(__dirname, '..', '..');
const script = (name) => path.join(ROOT, 'scripts', name);

// A folder of stand-in commands, first on the PATH: each prints what it was asked to, like
// apt does, on standard output.
function fakeCommands(commands) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-fake-'));
  for (const [name, body] of Object.entries(commands)) {
    fs.writeFileSync(path.join(dir, name), `#!/bin/sh\n${body}\n`, { mode: 0o755 });
  }
  return dir;
}

function which(command) {
  return spawnSync('sh', ['-c', `command -v ${command}`], { encoding: 'utf8' }).stdout.trim();
}

const APT_TALKS = {
  'dpkg-query': 'exit 1',
  'apt-get': 'echo "Get:1 apt-get $*"; echo "Setting up something"',
  sudo: 'exec "$@"',
};

test('setup-packages keeps standard output clean for the scripts that print a path', () => {
  for (const [who, id] of [['root', 'echo 0'], ['a user with sudo', 'echo 1000']]) {
    const fakes = fakeCommands({ ...APT_TALKS, id });
    const run = spawnSync(script('setup-packages'), ['emscripten', 'chromium'], {
      encoding: 'utf8', env: { ...process.env, PATH: `${fakes}:${process.env.PATH}` },
    });
    assert.strictEqual(run.status, 0, `${who}: ${run.stderr}`);
    assert.strictEqual(run.stdout, '', `${who}: nothing on standard output`);
    assert.match(run.stderr, /Installing 2 Debian packages .*: emscripten chromium/, who);
    assert.match(run.stderr, /Get:1 apt-get .*install .*emscripten chromium/, who);
  }
});

test('setup-packages without root or sudo says what to run instead', () => {
  // Only the commands it needs, so that no sudo is found.
  const fakes = fakeCommands({ 'dpkg-query': 'exit 1', 'apt-get': 'echo ran apt-get; exit 1', id: 'echo 1000' });
  for (const real of ['bash', 'grep']) fs.symlinkSync(which(real), path.join(fakes, real));
  const run = spawnSync(script('setup-packages'), ['emscripten'], { encoding: 'utf8', env: { PATH: fakes } });
  assert.strictEqual(run.status, 1);
  assert.strictEqual(run.stdout, '');
  assert.doesNotMatch(run.stderr, /ran apt-get/);
  assert.match(run.stderr, /no sudo here/);
  assert.match(run.stderr, /su -c 'apt-get update && apt-get install --no-install-recommends emscripten'/);
});

// Each case: the files below an apt folder, and the archive expected (null: none is found).
const MIRRORS = [
  ['deb822, the security archive first', {
    'sources.list.d/debian.sources':
      'Types: deb\nURIs: http://security.example/debian-security\nSuites: trixie-security\nComponents: main\n\n' +
      'Types: deb deb-src\n# a comment\nURIs: http://archive.example/debian/ http://second.example/debian\n' +
      'Suites: trixie trixie-updates\nComponents: main contrib\n',
  }, 'http://archive.example/debian'],
  ['deb822, a disabled stanza skipped', {
    'sources.list.d/debian.sources':
      'Enabled: no\nTypes: deb\nURIs: http://off.example/debian\nSuites: bookworm\nComponents: main\n\n' +
      'Types: deb\nURIs: http://on.example/debian\nSuites: bookworm\nComponents: main\n',
  }, 'http://on.example/debian'],
  ['one line with options in brackets', {
    'sources.list':
      '# deb http://commented.example/debian bookworm main\n' +
      'deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg arch=amd64] http://security.example/debian-security bookworm-security main\n' +
      'deb [ signed-by=/k.gpg ] http://archive.example/debian bookworm main non-free-firmware\n',
  }, 'http://archive.example/debian'],
  ['a .list file beside no sources.list', {
    'sources.list.d/extra.list': 'deb http://other.example/tools stable-backports contrib\ndeb http://archive.example/debian sid main\n',
  }, 'http://archive.example/debian'],
  ['no source for a release with main', {
    'sources.list': 'deb http://security.example/debian-security bookworm-security main\n',
    'sources.list.d/tools.sources': 'Types: deb\nURIs: http://tools.example/\nSuites: bookworm\nComponents: contrib\n',
  }, null],
];

test('debian-mirror finds the archive apt uses, in either format', () => {
  for (const [name, files, expected] of MIRRORS) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-apt-'));
    fs.mkdirSync(path.join(dir, 'sources.list.d'));
    for (const [file, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, file), text);
    const run = spawnSync(script('debian-mirror'), [dir], { encoding: 'utf8' });
    if (expected) {
      assert.deepStrictEqual([run.status, run.stdout], [0, `${expected}\n`], name);
    } else {
      assert.deepStrictEqual([run.status, run.stdout], [1, ''], name);
      assert.match(run.stderr, /no Debian archive [^]*Configure one/, name);
    }
  }
});

test('./scripts/web serves the game and a working board at the address it prints', { timeout: 600000 }, async () => {
  // Port 0: the server takes a free one and says which. Its own process group, so that the
  // server it execs goes with it.
  const web = spawn(script('web'), ['0'], { detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  web.stderr.on('data', (chunk) => { errors += chunk; });
  const stdoutLines = [];
  try {
    const address = await new Promise((resolve, reject) => {
      readline.createInterface({ input: web.stdout }).on('line', (line) => {
        stdoutLines.push(line);
        const found = line.match(/^wobbleboom-board is at (http:\/\/\S+) /);
        if (found) resolve(found[1]);
      });
      web.on('exit', (code) => reject(new Error(`scripts/web ended with ${code}: ${errors}`)));
    });
    assert.match(address, /^http:\/\/127\.0\.0\.1:[1-9][0-9]*\/$/);
    assert.deepStrictEqual(stdoutLines.length, 1, `only the address on standard output: ${stdoutLines}`);
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      const failures = [];
      page.on('response', (r) => { if (r.status() >= 400) failures.push(`${r.status()} ${r.url()}`); });
      await page.goto(address, { waitUntil: 'load' });
      await page.waitForFunction(firstFrameIn, { timeout: 120000 }, FIRST_FRAME);
      // The board answers where the page finds it (board.json: the same origin), and its own page
      // shows its table.
      const table = await page.evaluate(async () => {
        const { board } = await (await fetch('board.json')).json();
        const answer = await fetch(`${board || '.'}/api/board?span=3&page=1`);
        return { status: answer.status, body: await answer.json() };
      });
      assert.strictEqual(table.status, 200, JSON.stringify(table.body));
      assert.ok(Array.isArray(table.body.entries), `a table: ${JSON.stringify(table.body)}`);
      await page.goto(`${address}board`, { waitUntil: 'load' });
      await page.waitForFunction(() => /^Page 1 of \d+$/.test(document.getElementById('page-number').textContent),
                                 { timeout: 30000 });
      assert.deepStrictEqual(failures, []);
    } finally {
      await browser.close();
    }
  } finally {
    // Gone already when scripts/web ended by itself: the reason is the error above, not this.
    try {
      process.kill(-web.pid, 'SIGTERM');
    } catch (error) {
      if (error.code !== 'ESRCH') throw error;
    }
  }
});
