'use strict';
// The real world's board for the browser tests: wobbleboom-board (WOBBLEBOOM_BOARD_PROGRAM, built
// by scripts/test-web) with its SQLite database in a folder of its own, on a free port of
// 127.0.0.1, serving the site folder; resolved once its table answers.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { freePort } = require('./webdriver');

const PROGRAM = process.env.WOBBLEBOOM_BOARD_PROGRAM;

// Starts the board serving `site`, allowing the pages of `origins` on other origins. Its `url`
// ends in '/'; `stop()` ends it and removes its database.
async function startBoard(site, { origins = [], seconds = 60 } = {}) {
  if (!PROGRAM) throw new Error('WOBBLEBOOM_BOARD_PROGRAM names no wobbleboom-board (run ./scripts/test-web)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-board-'));
  const port = await freePort();
  const child = spawn(PROGRAM, ['--listen', `127.0.0.1:${port}`, '--site', site,
                                '--database', path.join(dir, 'board.sqlite'),
                                ...origins.flatMap((origin) => ['--allow-origin', origin])],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (chunk) => { log += chunk; });
  const url = `http://127.0.0.1:${port}/`;
  const stop = () => new Promise((done) => {
    const gone = () => {
      fs.rmSync(dir, { recursive: true, force: true });
      done();
    };
    if (child.exitCode !== null || child.signalCode !== null) return gone();
    child.on('exit', gone);
    child.kill();
  });
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`wobbleboom-board ended with ${child.exitCode}: ${log}`);
    try {
      if ((await fetch(`${url}api/board?span=3&page=1`)).ok) return { url, stop, log: () => log };
    } catch (error) {
      // Not listening yet.
    }
    if (Date.now() > end) {
      await stop();
      throw new Error(`wobbleboom-board did not answer at ${url} within ${seconds} s: ${log}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A table of the board as its API gives it: {pages, entries}.
async function boardTable(board, span, page = 1) {
  const answer = await fetch(`${board.url}api/board?span=${span}&page=${page}`);
  if (!answer.ok) throw new Error(`the board's table answered ${answer.status}: ${await answer.text()}`);
  return answer.json();
}

module.exports = { startBoard, boardTable, freePort };
