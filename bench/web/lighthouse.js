'use strict';
// Lighthouse's audit of the page as ./scripts/web serves it (scripts/web-serve on a free port),
// in Lighthouse's default mobile setting (a mid-range phone: 4 × CPU slowdown, slow 4G, both
// simulated). Each run's report goes to OUT/lighthouse-N.json; the table of docs/performance.md
// to standard output.
//
//   node bench/web/lighthouse.js SITE LIGHTHOUSE OUT [runs]   (LIGHTHOUSE: its command)
const { execFileSync } = require('child_process');
const path = require('path');
const { median } = require('./median');
const { webServe } = require(path.join(__dirname, '../../tests/web/web_serve.js'));

const CATEGORIES = [['performance', 'performance'], ['accessibility', 'accessibility'],
                    ['best-practices', 'best practices'], ['seo', 'SEO']];
const METRICS = [['first-contentful-paint', 'first contentful paint'],
                 ['largest-contentful-paint', 'largest contentful paint'],
                 ['total-blocking-time', 'total blocking time'],
                 ['cumulative-layout-shift', 'cumulative layout shift'], ['speed-index', 'speed index']];

async function main() {
  const [site, lighthouse, out, runsText = '3'] = process.argv.slice(2);
  const runs = Number(runsText);
  if (!site || !lighthouse || !out || !(runs >= 1)) throw new Error('usage: lighthouse.js SITE LIGHTHOUSE OUT [runs]');
  const server = await webServe(path.resolve(site));
  const reports = [];
  try {
    for (let i = 1; i <= runs; ++i) {
      const file = path.resolve(out, `lighthouse-${i}.json`);
      execFileSync(lighthouse, [server.url, '--output=json', `--output-path=${file}`, '--quiet',
                                '--chrome-flags=--headless=new --no-sandbox --disable-gpu'],
                   { stdio: 'inherit', env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/bin/chromium' } });
      reports.push(require(file));
      process.stderr.write(`bench-web: Lighthouse run ${i} of ${runs}\n`);
    }
  } finally {
    await server.stop();
  }
  const cells = (values, show) => `${values.map(show).join(' | ')} | ${show(median(values))}`;
  console.log(`| Lighthouse ${reports[0].lighthouseVersion}, mobile | ${reports.map((_, i) => `run ${i + 1}`).join(' | ')} | median |`);
  console.log(`|---|${reports.map(() => '---|').join('')}---|`);
  for (const [id, name] of CATEGORIES)
    console.log(`| ${name} | ${cells(reports.map((r) => Math.round(100 * r.categories[id].score)), String)} |`);
  for (const [id, name] of METRICS) {
    const unit = id === 'cumulative-layout-shift' ? '' : ' ms';
    const show = (v) => (unit ? `${Math.round(v)}${unit}` : v.toFixed(3));
    console.log(`| ${name} | ${cells(reports.map((r) => r.audits[id].numericValue), show)} |`);
  }
  // What Lighthouse found short in a scored audit, in any run.
  const short = new Set();
  for (const r of reports)
    for (const category of Object.values(r.categories))
      for (const ref of category.auditRefs)
        if (ref.weight > 0 && r.audits[ref.id].score !== null && r.audits[ref.id].score < 0.9)
          short.add(`${category.title}: ${r.audits[ref.id].title}`);
  for (const line of short) process.stderr.write(`bench-web: short in a run: ${line}\n`);
  process.stderr.write(`bench-web: the host's speed (Lighthouse's benchmark index): ${reports.map((r) => r.environment.benchmarkIndex).join(', ')}\n`);
}

main().catch((error) => {
  console.error(`bench-web: ${error.message}`);
  process.exit(1);
});
