// The page's history and what it adds round the canvas, in Chromium: a saved draw outlives a reload, an
// import is told first and changes the history only when confirmed, a second tab is kept off, the CSV
// export is the history, Print Screen downloads the canvas' picture, and a storage that refuses a save
// leaves the history as it was.
// Usage: node page_history_test.mjs --page DIR --modules DIR (where npm put playwright-core). Exits 0 when
// all pass, 1 on a fault; when Chromium cannot start it says why and exits 0 (skipped).
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchChromium, serve} from './browser.mjs';
import {decodePng} from './png.mjs';

const option = (name) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(join(resolve(option('modules') || '.'), 'node_modules', 'noop.js'));
const {chromium} = require('playwright-core');

// The command ids by their names in src/shell/ids.h, so that the scripts name what they press.
const ids = Object.fromEntries(
    [...readFileSync(join(root, 'src/shell/ids.h'), 'utf8').matchAll(/constexpr int (kCmd\w+) = (\d+);/g)].map(
        (m) => [m[1], Number(m[2])]));
const command = (name) => {
  if (!(name in ids)) throw new Error('no id ' + name);
  return `command ${ids[name]}\n`;
};

// The built-in history as records of six numbers, oldest first.
const builtin = readFileSync(join(root, 'src/resources/history.csv'), 'utf8')
                    .trim()
                    .split('\n')
                    .slice(1)
                    .map((line) => line.split(',').slice(2).map(Number));
// The date of each built-in draw, from the same file.
const builtinDates = readFileSync(join(root, 'src/resources/history.csv'), 'utf8')
                         .trim()
                         .split('\n')
                         .slice(1)
                         .map((line) => line.split(',')[1]);

// A result file as a German lottery site offers it: newest first, D.M.Y dates, a bonus column.
function germanResultFile(records, first) {
  const lines = ['Datum;Zahl 1;Zahl 2;Zahl 3;Zahl 4;Zahl 5;Zahl 6;Superzahl'];
  for (let k = records.length - 1; k >= 0; --k) {
    const [y, m, d] = builtinDates[first + k].split('-');
    lines.push([`${d}.${m}.${y}`, ...records[k], k % 10].join(';'));
  }
  return lines.join('\n') + '\n';
}
// Another valid draw: each number one up, 44 wrapping round to 1.
const changed = (record) => record.map((n) => (n % 44) + 1).sort((a, b) => a - b);

// The records of a CSV export, oldest first, checking its header and draw indexes.
function recordsOfCsv(text) {
  const lines = text.trim().split('\n');
  if (lines[0] !== 'draw,date,n1,n2,n3,n4,n5,n6') throw new Error('not an export: ' + lines[0]);
  return lines.slice(1).map((line, k) => {
    const fields = line.split(',');
    if (Number(fields[0]) !== k) throw new Error(`line ${k + 2} is draw ${fields[0]}`);
    return fields.slice(2).map(Number).sort((a, b) => a - b);
  });
}

async function open(context, query = '?seed=1') {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('page error: ' + error));
  page.console = lines;
  await page.goto(base + '/index.html' + query);
  await page.waitForFunction(() => window.halvern && window.halvern.pageStarted !== undefined);
  return page;
}
const started = (page) => page.evaluate(() => window.halvern.pageStarted);
const play = (page, script) => page.evaluate((text) => window.halvern.play(text), script);

async function download(page, action) {
  const [file] = await Promise.all([page.waitForEvent('download'), action()]);
  const stream = await file.createReadStream();
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return {name: file.suggestedFilename(), bytes: Buffer.concat(chunks)};
}
const exported = async (page) => recordsOfCsv((await download(page, () => page.click('#export'))).bytes.toString());

// Brings a file in through the toolbar's picker (merge false: Import), answers the page's question with
// the button given, and returns the text the page showed first and the one it showed last.
async function bringIn(page, name, text, merge, answer) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(merge ? '#merge' : '#import')]);
  await chooser.setFiles({name, mimeType: 'text/csv', buffer: Buffer.from(text)});
  await page.waitForSelector('#ask[open]');
  const asked = await page.textContent('#ask pre');
  await page.click(answer);
  if (answer === '#ask-no' || answer === '#ask-close') return {asked, told: asked};
  await page.waitForFunction((first) => {
    const shown = document.querySelector('#ask[open] pre');
    return shown && shown.textContent && shown.textContent !== first;
  }, asked);
  const told = await page.textContent('#ask pre');
  await page.click('#ask-close');
  return {asked, told};
}

// The six numbers of the next draw, typed on Enter New Data, then saved; leave: back to the main window.
const enterAndSave = (numbers, leave = true) =>
    command('kCmdEnterData') + command('kCmdOneDrawAhead') + command('kCmdOpenSecondLevel') +
    numbers.map((n) => [...String(n)].map((d) => `key ${d}\n`).join('') + 'key space\n').join('') +
    command('kCmdSaveAndExit') + (leave ? command('kCmdExitSecondLevel') + command('kCmdExit') : '');

function check(condition, what) {
  if (!condition) throw new Error(what);
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

const cases = {
  async 'a saved draw is still there after a reload'(browser) {
    const context = await browser.newContext();
    const page = await open(context);
    check((await started(page)) === '', 'the page did not start: ' + (await started(page)));
    check(await page.isVisible('#notice'), 'no notice on the built-in history');
    const draw = [4, 8, 15, 16, 23, 42];
    check((await play(page, enterAndSave(draw))) === 0, 'the script failed: ' + page.console.join('\n'));
    check(!(await page.isVisible('#notice')), 'the notice stays after a save');
    await page.reload();
    await page.waitForFunction(() => window.halvern && window.halvern.pageStarted === '');
    const records = await exported(page);
    check(records.length === builtin.length + 1, `${records.length} draws after the reload`);
    check(same(records.at(-1), draw), 'the newest draw is ' + records.at(-1));
    check(same(records.slice(0, -1), builtin), 'the older draws changed');
    check(!(await page.isVisible('#notice')), 'the notice is back after the reload');
    await context.close();
  },

  async 'an import is told first, and changes the history only when confirmed'(browser) {
    const context = await browser.newContext();
    const page = await open(context);
    const whole = builtin.slice(0, 300);
    whole[299] = changed(whole[299]);
    const file = germanResultFile(whole, 0);
    const declined = await bringIn(page, 'lotto.csv', file, false, '#ask-no');
    check(declined.asked.includes('Read lotto.csv as:') && declined.asked.includes('ignored: "Superzahl"'),
          'the report: ' + declined.asked);
    check(same(await exported(page), builtin), 'a declined import changed the history');
    const confirmed = await bringIn(page, 'lotto.csv', file, false, '#ask-yes');
    check(confirmed.told.includes('Imported 300 draws from lotto.csv'), 'told: ' + confirmed.told);
    check(same(await exported(page), whole), 'the history is not the imported one');
    check(!(await page.isVisible('#notice')), 'the notice stays after an import');

    // A file dropped onto the page is merged after the same question: one draw corrected, one new.
    const latest = germanResultFile([changed(whole[299]), builtin[300]], 299);
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'latest.csv', {type: 'text/csv'}));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true}));
    }, latest);
    await page.waitForSelector('#ask[open]');
    check((await page.textContent('#ask pre')).includes('1 new, 0 equal, 1 corrected'), 'the drop was not told');
    await page.click('#ask-yes');
    await page.waitForFunction(() => document.querySelector('#ask[open] pre')?.textContent.startsWith('Merged'));
    await page.click('#ask-close');
    await page.reload();
    await page.waitForFunction(() => window.halvern && window.halvern.pageStarted === '');
    check(same(await exported(page), [...whole.slice(0, 299), changed(whole[299]), builtin[300]]),
          'the merged history did not outlive the reload');
    await context.close();
  },

  async 'a damaged history is set aside and its backup used, as on the desktop'(browser) {
    const context = await browser.newContext();
    const page = await open(context);
    const first = [4, 8, 15, 16, 23, 42], second = [1, 2, 3, 4, 5, 6];
    check((await play(page, enterAndSave(first) + enterAndSave(second))) === 0, 'the saves failed');
    // The history file damaged in the storage, as a browser fault could leave it.
    await page.evaluate(() => {
      FS.writeFile('/data/history.dat', 'not a history');
      return new Promise((resolve) => FS.syncfs(false, resolve));
    });
    await page.reload();
    await page.waitForFunction(() => window.halvern && window.halvern.pageStarted === '');
    check((await play(page, 'state\n')) === 0, 'state');
    const state = page.console.find((line) => line.startsWith('ViewState='));
    check(state && state.includes('Windows="Halvern Analyzer|Halvern Analyzer"'), 'no message at start: ' + state);
    check(same(await exported(page), [...builtin, first]), 'the page does not run on the backup');
    const names = await page.evaluate(() => FS.readdir('/data'));
    check(names.some((name) => /^history\.dat\.broken-\d{8}-\d{6}$/.test(name)), 'not set aside: ' + names);
    await context.close();
  },

  async 'a faulty file is refused with its line, and nothing changes'(browser) {
    const context = await browser.newContext();
    const page = await open(context);
    const bad = germanResultFile(builtin.slice(0, 300), 0).replace('\n', '\n14.02.1997;1;2;3;4;5;99;0\n');
    const told = await bringIn(page, 'bad.csv', bad, false, '#ask-close');
    check(/bad\.csv:2: /.test(told.asked) && told.asked.includes('Nothing was changed.'), 'told: ' + told.asked);
    check(!(await page.isVisible('#ask-yes')), 'a faulty file may still be confirmed');
    check(same(await exported(page), builtin), 'a faulty file changed the history');
    await context.close();
  },

  async 'a second tab on the same history is kept off'(browser) {
    const context = await browser.newContext();
    const first = await open(context);
    check((await started(first)) === '', 'the first tab did not start');
    const second = await open(context);
    const refused = await started(second);
    check(refused.includes('in use by another copy of the program'), 'the second tab said: ' + refused);
    check(await second.isVisible('#status'), 'the refusal is not shown');
    check((await second.textContent('#status')).includes('another tab'), 'the page does not say why');
    await first.close();
    // Once the first tab is gone, a new one runs.
    const third = await open(context);
    check((await started(third)) === '', 'a tab after the first closed did not start: ' + (await started(third)));
    await context.close();
  },

  async 'Print Screen and Ctrl+Shift+S download the canvas as PNG'(browser) {
    const context = await browser.newContext();
    const page = await open(context);
    await play(page, command('kCmdFrequencyAnalyses'));
    await page.focus('#desktop');
    for (const key of ['PrintScreen', 'Control+Shift+S']) {
      const picture = await download(page, () => page.keyboard.press(key));
      check(/^Frequency Analyzer \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$/.test(picture.name), key + ': ' + picture.name);
      const png = decodePng(picture.bytes);
      const canvas = await page.evaluate(() => window.halvern.pixels());
      check(png.width === 640 && png.height === 480, `${key}: ${png.width} x ${png.height}`);
      const differ = png.pixels.filter((p, i) => p !== canvas[i]).length;
      check(differ === 0, `${key}: ${differ} pixels differ from the canvas`);
    }
    const report = await download(page, () => page.click('#report'));
    check(report.name.endsWith('.html') && report.bytes.toString().startsWith('<!DOCTYPE html>'), 'the report');
    await context.close();
  },

  async 'a save the storage refuses is told and leaves the history as it was'(browser) {
    const context = await browser.newContext();
    const page = await open(context);
    await page.evaluate(() => {
      window.keptSync = FS.syncfs;
      FS.syncfs = (populate, done) => (populate ? keptSync(populate, done) : done(new Error('QuotaExceededError')));
    });
    check((await play(page, enterAndSave([1, 2, 3, 4, 5, 6], false) + 'state\n')) === 0, 'the script failed');
    // The program's message box is up over the entry, which stays open.
    const state = page.console.find((line) => line.startsWith('ViewState='));
    check(state && state.includes('|Enter New Data|Save failed"'), 'after the refused save: ' + state);
    check(same(await exported(page), builtin), 'a refused save changed the history in memory');
    await page.reload();
    await page.waitForFunction(() => window.halvern && window.halvern.pageStarted === '');
    const after = await exported(page);
    check(same(after, builtin), `a refused save reached the storage: ${after.length} draws, newest ${after.at(-1)}`);
    // The next page on the same storage saves the draw.
    check((await play(page, enterAndSave([1, 2, 3, 4, 5, 6]))) === 0, 'the second save failed');
    await page.reload();
    await page.waitForFunction(() => window.halvern && window.halvern.pageStarted === '');
    check(same(await exported(page), [...builtin, [1, 2, 3, 4, 5, 6]]), 'the save after a refused one is lost');
    await context.close();
  },
};

const server = await serve(option('page'));
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium(chromium);
if (!browser) {
  server.close();
  process.exit(0);
}
let failed = 0;
try {
  for (const [name, run] of Object.entries(cases)) {
    try {
      await run(browser);
      console.log('ok   ' + name);
    } catch (error) {
      ++failed;
      console.log('FAIL ' + name + ': ' + error.message);
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`page-history-test: ${Object.keys(cases).length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
