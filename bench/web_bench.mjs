// The page's rows of the benchmark table (make bench, after halvern_bench_process): the page in headless
// Chromium against the desktop program in the same run.
//  - first frame after load: from the page's navigation start to the first part of the desktop drawn on
//    its canvas, the median of kLoads fresh loads, in turns with `halvern --headless` started with the
//    one-line script `state` (exec to exit, the first frame painted), the start-up of section 3;
//  - click to changed frame: kClicks clicks at scale 1 on the Frequency Analyzer's "1 Year" and "2 Years"
//    in turns, from the release reaching the page to the changed part drawn on the canvas, against the
//    real SDL window's click to changed frame at scale 1 that halvern_bench_process measured (section 6).
// The rows are appended to the driver's figures (tab-separated, as bench/figures.cpp reads them).
// Usage: node web_bench.mjs --modules DIR --page DIR --program HALVERN --figures FILE
import {createServer} from 'node:http';
import {readFileSync, writeFileSync, appendFileSync, mkdtempSync} from 'node:fs';
import {join, extname, resolve} from 'node:path';
import {tmpdir} from 'node:os';
import {spawnSync} from 'node:child_process';
import {createRequire} from 'node:module';

const option = (name) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const require = createRequire(join(resolve(option('modules')), 'node_modules', 'noop.js'));
const pageDir = option('page'), program = option('program'), figures = option('figures');

const kLoads = 15, kClicks = 40;
const kStartTarget = 20, kClickTarget = 3;
const kSection = '8. The page in headless Chromium, against the desktop program in the same run';
const kOneYear = [164, 454], kTwoYears = [60, 454];  // the Frequency Analyzer's period buttons

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
// Milliseconds as the table writes times: three significant digits.
const time = (ms) => {
  const [value, unit] = ms >= 1000 ? [ms / 1000, 's'] : ms >= 1 ? [ms, 'ms'] : [ms * 1000, 'µs'];
  return (value >= 100 ? value.toFixed(0) : value >= 10 ? value.toFixed(1) : value.toFixed(2)) + ' ' + unit;
};
const ratio = (r) => (r >= 100 ? r.toFixed(0) : r >= 10 ? r.toFixed(1) : r >= 1 ? r.toFixed(2) : r.toPrecision(2)) + '×';
function row(label, measured, floor, floorText, target, note) {
  const r = measured / floor;
  return [kSection, label, time(measured), floorText, ratio(r), `≤ ${target}×`, r <= target ? 'yes' : 'no', note];
}
const notMeasured = (label, why) => [kSection, label, 'n/a', 'n/a', 'n/a', '', 'not measured', why];
// "1.32 ms" back to milliseconds.
function parseTime(text) {
  const m = /^([0-9.]+) (µs|ms|s)\b/.exec(text || '');
  return m ? Number(m[1]) * {'µs': 1e-3, 'ms': 1, 's': 1000}[m[2]] : undefined;
}

const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};
const server = createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
  try {
    response.writeHead(200, {'Content-Type': kTypes[extname(name)] || 'application/octet-stream'});
    response.end(readFileSync(join(pageDir, name.replace(/\.\./g, ''))));
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

const rows = [];
const startLabel = 'first frame of the page after load, against halvern --headless with a one-line script';
const clickLabel = 'click to changed frame in the page, scale 1, against the SDL window at scale 1';
let browser;
try {
  const {chromium} = require('playwright-core');
  browser = await chromium.launch({
    executablePath: process.env.HALVERN_CHROMIUM || '/usr/bin/chromium',
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
} catch (e) {
  const why = 'Chromium cannot start: ' + String(e.message || e).split('\n')[0];
  rows.push(notMeasured(startLabel, why), notMeasured(clickLabel, why));
}

if (browser) {
  const context = await browser.newContext({viewport: {width: 700, height: 540}});
  const dir = mkdtempSync(join(tmpdir(), 'halvern-web-bench-'));
  writeFileSync(join(dir, 'startup.script'), 'state\n');
  const env = {...process.env, HOME: dir, XDG_DATA_HOME: join(dir, 'data'), HALVERN_DATA: ''};
  const pageTimes = [], desktopTimes = [];
  let page;
  for (let i = 0; i < kLoads; ++i) {
    const started = process.hrtime.bigint();
    const run = spawnSync(program, ['--headless', '--script', join(dir, 'startup.script')], {env});
    desktopTimes.push(Number(process.hrtime.bigint() - started) / 1e6);
    if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr}`);
    if (page) await page.close();
    page = await context.newPage();
    await page.goto(base);
    await page.waitForFunction(() => window.halvern && window.halvern.stats.frames > 0);
    pageTimes.push(await page.evaluate(() => window.halvern.stats.firstFrameAt));
  }
  rows.push(row(startLabel, median(pageTimes), median(desktopTimes), time(median(desktopTimes)) + ' desktop start-up',
                kStartTarget, `median of ${kLoads} fresh loads from loopback, in turns with the desktop program`));

  // The clicks: the Frequency Analyzer opened, then its two period buttons in turns.
  const idle = () => page.waitForFunction(() => window.halvern.idle(), null, {polling: 'raf'});
  await idle();
  const box = await page.locator('#desktop').boundingBox();
  const click = async ([x, y]) => {
    const before = await page.evaluate(() => window.halvern.stats.frames);
    await page.mouse.click(box.x + x + 0.5, box.y + y + 0.5);
    await idle();
    return page.evaluate((n) => {
      const s = window.halvern.stats;
      return s.frames > n ? s.lastFrameAt - s.lastInputAt : NaN;
    }, before);
  };
  await click([125, 316]);
  const clickTimes = [];
  for (let i = 0; i < kClicks; ++i) clickTimes.push(await click(i % 2 ? kTwoYears : kOneYear));
  // The desktop's figure from this run's driver rows.
  const lines = readFileSync(figures, 'utf8').split('\n').map((l) => l.split('\t'));
  const desktop = lines.find((f) => f.length === 8 && f[1].startsWith('click to changed frame at the default scale'));
  const desktopMs = desktop && parseTime(desktop[3]);
  if (clickTimes.some(Number.isNaN)) rows.push(notMeasured(clickLabel, 'a click changed no frame'));
  else if (!desktopMs) rows.push(notMeasured(clickLabel, 'the SDL window\'s click was not measured in this run'));
  else
    rows.push(row(clickLabel, median(clickTimes), desktopMs, time(desktopMs) + ' SDL window',
                  kClickTarget, `median of ${kClicks} clicks in turns on 1 Year and 2 Years, from the release reaching the page to the canvas drawn`));
  await browser.close();
}
server.close();
appendFileSync(figures, rows.map((r) => r.join('\t') + '\n').join(''));
for (const r of rows) console.error(`web_bench: ${r[1]}: ${r[2]} against ${r[3]} (${r[4]})`);
