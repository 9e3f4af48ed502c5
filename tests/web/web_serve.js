'use strict';
// scripts/web-serve, the server of ./scripts/web, as a child process: for the tests and the
// benchmark that need the page served exactly as a player gets it.
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');

// Serves `site` at `port` (0: a free one); resolves once it listens, with its address, its log
// lines and a `stop` that waits for it to end (at once if it has).
function webServe(site, port = 0) {
  const child = spawn(path.join(__dirname, '..', '..', 'scripts', 'web-serve'), [site, String(port)],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  readline.createInterface({ input: child.stderr }).on('line', (line) => log.push(line));
  return new Promise((resolve, reject) => {
    child.on('exit', (code) => reject(new Error(`web-serve ended with ${code}: ${log.join('\n')}`)));
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const url = line.match(/http:\/\/127\.0\.0\.1:\d+\//)[0];
      const stop = () => new Promise((done) => {
        child.removeAllListeners('exit');
        if (child.exitCode !== null || child.signalCode !== null) return done();
        child.on('exit', done);
        child.kill();
      });
      resolve({ url, log, stop });
    });
  });
}

module.exports = { webServe };
