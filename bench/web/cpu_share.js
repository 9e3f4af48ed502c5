'use strict';
// The whole browser on a share of one core, as on a slow phone: Chromium starts inside a cgroup
// of its own, so that every process and thread it runs (the page, the game's worker, painting)
// shares the CPU quota the benchmark sets for each load. DevTools' CPU throttling slows only a
// page's main thread, never its workers. Needs root and the cgroup v1 cpu controller or cgroup v2.
const fs = require('fs');
const os = require('os');
const path = require('path');

// The shortest period whose quarter is still the kernel's smallest quota (1 ms): the shorter the
// period, the shorter the waits for the next one, which no slow processor has.
const PERIOD_US = 4000;

function cgroupRoot() {
  if (fs.existsSync('/sys/fs/cgroup/cgroup.controllers')) return { dir: '/sys/fs/cgroup', v2: true };
  if (fs.existsSync('/sys/fs/cgroup/cpu/cpu.cfs_quota_us')) return { dir: '/sys/fs/cgroup/cpu', v2: false };
  throw new Error('no cgroup cpu controller at /sys/fs/cgroup: the CPU share needs one');
}

// Makes the cgroup and a launcher that starts `chromium` inside it; `set(share)` gives the
// browser `share` of one core (null: no limit), `remove()` deletes the cgroup once it is empty.
function cpuShare(chromium) {
  const { dir: root, v2 } = cgroupRoot();
  const dir = path.join(root, `wobbleboom-bench-${process.pid}`);
  try {
    if (v2) fs.writeFileSync(path.join(root, 'cgroup.subtree_control'), '+cpu');
    fs.mkdirSync(dir);
  } catch (error) {
    throw new Error(`cannot make the cgroup ${dir} (${error.code}): the CPU share needs root`);
  }
  const launcher = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'wobbleboom-bench-')), 'chromium');
  const quote = (text) => `'${text.replace(/'/g, "'\\''")}'`;
  fs.writeFileSync(launcher, `#!/bin/sh\necho $$ > ${quote(path.join(dir, 'cgroup.procs'))} && exec ${quote(chromium)} "$@"\n`,
                   { mode: 0o755 });
  const write = (name, text) => fs.writeFileSync(path.join(dir, name), text);
  if (!v2) write('cpu.cfs_period_us', String(PERIOD_US));
  return {
    launcher,
    set(share) {
      const quota = share === null ? null : Math.round(share * PERIOD_US);
      if (v2) write('cpu.max', quota === null ? `max ${PERIOD_US}` : `${quota} ${PERIOD_US}`);
      else write('cpu.cfs_quota_us', quota === null ? '-1' : String(quota));
    },
    async remove() {
      fs.rmSync(path.dirname(launcher), { recursive: true, force: true });
      // The browser's last processes may take a moment to leave.
      for (let tries = 0; ; ++tries) {
        try {
          fs.rmdirSync(dir);
          return;
        } catch (error) {
          if (error.code !== 'EBUSY' || tries >= 100) throw error;
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      }
    },
  };
}

module.exports = { cpuShare };
