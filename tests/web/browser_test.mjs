// The program's page in a real browser (Debian's Chromium driven by playwright-core), served on
// loopback from the page's build folder:
//  - every golden picture: the script of its golden test (kept by the golden tests in a folder, see
//    HALVERN_GOLDEN_SCRIPTS) replayed in the page, its clicks as real mouse events at the page's scale
//    and its program commands through the page's script hook, then the canvas read back and compared
//    with tests/golden/NAME.png pixel for pixel;
//  - scripts of keys and mouse presses played as real input, compared with what the native headless
//    program shows after the same script;
//  - the page at scale 2 as the browser shows it, reduced exactly, against the main window's picture;
//    that screenshot is also written for the README when asked;
//  - the program ended by its Exit Program button, and the page saying so.
// Usage: node browser_test.mjs --page DIR --scripts DIR --golden DIR --program HALVERN [--shot FILE]
// Exits 0 when all pass, 1 on a difference; when Chromium cannot start it says why and exits 0 (skipped).
import {readFileSync, readdirSync, writeFileSync, mkdtempSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {tmpdir} from 'node:os';
import {execFileSync} from 'node:child_process';
import {createRequire} from 'node:module';
import {commandId, launchChromium, serve} from './browser.mjs';
import {decodePng} from './png.mjs';
import {keyForBrowser, splitLine} from './script_lines.mjs';

const option = (name) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const pageDir = option('page'), scriptsDir = option('scripts'), goldenDir = option('golden');
const program = option('program'), shot = option('shot');
const require = createRequire(join(resolve(option('modules') || '.'), 'node_modules', 'noop.js'));
const {chromium} = require('playwright-core');

async function waitIdle(page) {
  await page.waitForFunction(() => window.halvern && window.halvern.idle(), null, {timeout: 20000, polling: 'raf'});
}

// Opens the page at viewport size, with the seed the script's arguments give.
async function openPage(browser, base, args, viewport = {width: 700, height: 540}) {
  const seedAt = args.indexOf('--seed');
  const query = seedAt >= 0 ? '?seed=' + args[seedAt + 1] : '';
  const page = await browser.newPage({viewport});
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + '/index.html' + query);
  await page.evaluate(() => window.halvern.ready);
  await waitIdle(page);
  return {page, errors};
}

// Plays one line: a click, press or release of the mouse, or a key, as real input at the page's scale;
// anything else (the program's own commands) through the page's script hook.
async function playLine(page, line) {
  const words = splitLine(line);
  if (!words.length) return;
  const [command, ...rest] = words;
  if (command === 'click' || command === 'down' || command === 'up') {
    const box = await page.locator('#desktop').boundingBox();
    const scale = box.width / 640;
    const x = box.x + (Number(rest[0]) + 0.5) * scale, y = box.y + (Number(rest[1]) + 0.5) * scale;
    await page.mouse.move(x, y);
    if (command !== 'up') await page.mouse.down();
    if (command !== 'down') await page.mouse.up();
  } else if (command === 'key') {
    await page.keyboard.press(keyForBrowser(rest.join(' ')));
  } else {
    const code = await page.evaluate((text) => window.halvern.play(text + '\n'), line);
    if (code !== 0) throw new Error(`the page refused the line "${line}" (exit ${code})`);
  }
  await waitIdle(page);
}

async function canvasPixels(page) {
  return page.evaluate(() => window.halvern.pixels());
}

// How two pictures of 640 × 480 differ: '' or the count and bounding box of the differing pixels.
function difference(actual, expected) {
  let count = 0, left = 640, top = 480, right = -1, bottom = -1;
  for (let i = 0; i < 640 * 480; ++i) {
    if ((actual[i] & 0xffffff) === (expected[i] & 0xffffff)) continue;
    ++count;
    const x = i % 640, y = Math.floor(i / 640);
    left = Math.min(left, x), top = Math.min(top, y), right = Math.max(right, x), bottom = Math.max(bottom, y);
  }
  return count ? `${count} pixels differ in (${left},${top})-(${right},${bottom})` : '';
}

function golden(name) {
  const picture = decodePng(readFileSync(join(goldenDir, name + '.png')));
  if (picture.width !== 640 || picture.height !== 480) throw new Error(`${name}.png is not 640 x 480`);
  return picture.pixels;
}

const failures = [];
let passed = 0;
function check(name, what) {
  if (what) {
    failures.push(`${name}: ${what}`);
    console.log(`FAIL ${name}: ${what}`);
  } else {
    ++passed;
    console.log(`ok   ${name}`);
  }
}

async function goldenCases(browser, base) {
  const names = readdirSync(scriptsDir).filter((f) => f.endsWith('.script')).map((f) => f.slice(0, -7)).sort();
  if (!names.length) throw new Error(`no golden scripts in ${scriptsDir}`);
  for (const name of names) {
    const args = readFileSync(join(scriptsDir, name + '.args'), 'utf8').split('\n').filter(Boolean);
    const other = args.filter((a, i) => a !== '--seed' && args[i - 1] !== '--seed');
    if (other.length) {
      console.log(`skip ${name}: the page takes no ${other.join(' ')}`);
      continue;
    }
    const {page, errors} = await openPage(browser, base, args);
    try {
      for (const line of readFileSync(join(scriptsDir, name + '.script'), 'utf8').split('\n')) await playLine(page, line);
      check(`golden ${name}`, difference(await canvasPixels(page), golden(name)) || errors.join('; '));
    } catch (e) {
      check(`golden ${name}`, String(e.message || e));
    }
    await page.close();
  }
}

// Scripts of keys and mouse presses only, played as real input: the page shows what the native program
// shows after the same script.
const kInputScripts = [
  ['the menu bar by F10, its first menu by Down', ['key f10', 'key down']],
  ['the system menu walked to Close with the arrows', ['key f10', 'key right', 'key right', 'key down', 'key down']],
  ['a help dialog opened from its menu by keys', ['key f10', 'key right', 'key down', 'key return']],
  ['the focus moved along the buttons by Tab', ['key tab', 'key tab', 'key tab']],
  ['the focus moved back by Shift+Tab', ['key tab', 'key tab', 'key shift+tab']],
  ['a screen opened by Tab and Space', ['key tab', 'key tab', 'key space']],
  ['a letter with Alt held, then Return', ['key alt+a', 'key return']],
  ['digits and Tab on the date selection', [`command ${commandId('kCmdEnterData')}`, 'key 1', 'key 2', 'key tab', 'key 3']],
  ['a button pressed, the mouse dragged off it and released', ['down 60 310', 'up 400 50']],
  ['a button pressed and released on it', ['down 60 310', 'up 62 312']],
  // The first desktop pixel of a button's left and top edges, and the one before each: at scale 1 and 2
  // a click a pixel off would open the screen, or not.
  ['a click on the pixel left of a button', ['click 10 310']],
  ['a click on the first pixel of a button', ['click 11 310']],
  ['a click on the pixel above a button', ['click 60 298']],
  ['a click on the top pixel of a button', ['click 60 299']],
  ['a click on the pixel left of a button at scale 2', ['click 10 310'], {width: 1400, height: 1100}],
  ['a click on the first pixel of a button at scale 2', ['click 11 310'], {width: 1400, height: 1100}],
  ['a click on the top pixel of a button at scale 2', ['click 60 299'], {width: 1400, height: 1100}],
  // The focus left the page's canvas: a click on the canvas brings it back, and the keys go there again.
  ['keys after the focus left and a click on the canvas', ['click 10 310', 'key f10', 'key down'], undefined, true],
];

function nativePicture(script, dir, n) {
  const scriptPath = join(dir, `input-${n}.script`), picture = join(dir, `input-${n}.png`);
  writeFileSync(scriptPath, script.join('\n') + '\nscreenshot ' + picture + '\n');
  execFileSync(program, ['--headless', '--seed', '1997', '--script', scriptPath], {env: {...process.env, HOME: dir}});
  return decodePng(readFileSync(picture)).pixels;
}

async function inputCases(browser, base) {
  const dir = mkdtempSync(join(tmpdir(), 'halvern-input-'));
  for (const [n, [name, script, viewport, blur]] of kInputScripts.entries()) {
    const {page, errors} = await openPage(browser, base, ['--seed', '1997'], viewport);
    try {
      // The page gives the canvas the focus when it loads; the keys of every script rely on that.
      if (blur) await page.evaluate(() => document.getElementById('desktop').blur());
      for (const line of script) await playLine(page, line);
      const expected = nativePicture(script, dir, n);
      check(`input: ${name}`, difference(await canvasPixels(page), expected) || errors.join('; '));
    } catch (e) {
      check(`input: ${name}`, String(e.message || e));
    }
    await page.close();
  }
}

// The page as the browser shows it at scale 2: each desktop pixel a 2 × 2 block of one colour, the
// desktop centred, and the whole the main window's golden picture.
async function shownAtScale(browser, base) {
  // Room for scale 2 below the page's toolbar and the built-in history's notice.
  const viewport = {width: 1400, height: 1100};
  const {page} = await openPage(browser, base, ['--seed', '1997'], viewport);
  const scale = await page.evaluate(() => window.halvern.scale());
  const box = await page.locator('#desktop').boundingBox();
  let what = '';
  if (scale !== 2) what = `the page chose scale ${scale} in ${viewport.width} x ${viewport.height}, not 2`;
  const leftGap = box.x, rightGap = viewport.width - box.x - box.width;
  if (!what && Math.abs(leftGap - rightGap) > 1) what = `the desktop is not centred (${leftGap} px left, ${rightGap} px right)`;
  if (!what) {
    const png = await page.screenshot({clip: box});
    const shown = decodePng(png);
    const reduced = new Array(640 * 480);
    for (let y = 0; y < 480 && !what; ++y) {
      for (let x = 0; x < 640; ++x) {
        const at = (dy, dx) => shown.pixels[(2 * y + dy) * shown.width + 2 * x + dx] & 0xffffff;
        const p = at(0, 0);
        if (at(0, 1) !== p || at(1, 0) !== p || at(1, 1) !== p) {
          what = `desktop pixel (${x},${y}) is not one colour on the page (blurred scaling)`;
          break;
        }
        reduced[y * 640 + x] = p;
      }
    }
    if (!what) what = difference(reduced, golden('main_window'));
  }
  check('the page at scale 2, as shown', what);
  if (shot) {
    await page.setViewportSize({width: 1300, height: 1100});
    await waitIdle(page);
    await page.evaluate((line) => window.halvern.play(line), `command ${commandId('kCmdFrequencyAnalyses')}\n`);
    writeFileSync(shot, await page.screenshot());
    console.log(`     the page's picture is in ${shot}`);
  }
  // A smaller page: the desktop follows it down to scale 1.
  await page.setViewportSize({width: 1000, height: 700});
  await page.waitForFunction(() => window.halvern.scale() === 1, null, {timeout: 5000}).catch(() => {});
  const smaller = await page.locator('#desktop').boundingBox();
  check('the page made smaller takes scale 1', smaller.width === 640 && smaller.height === 480 ? '' :
        `the desktop is ${smaller.width} x ${smaller.height} in 1000 x 700`);
  await page.close();
}

// The main window's Exit Program button ends the program; the page then says so, and nothing failed.
async function programEnds(browser, base) {
  const {page, errors} = await openPage(browser, base, ['--seed', '1997']);
  const box = await page.locator('#desktop').boundingBox();
  await page.mouse.click(box.x + (320 + 0.5) * box.width / 640, box.y + (335 + 0.5) * box.height / 480);
  const said = await page.waitForFunction(() => !document.getElementById('status').hidden, null, {timeout: 10000})
      .then(() => page.evaluate(() => document.getElementById('status').textContent), () => '');
  check('the program ended by its Exit Program button, the page says so',
        /has ended/.test(said) ? errors.join('; ') : `the page says "${said}" after Exit Program`);
  await page.close();
}

const server = await serve(pageDir);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium(chromium);
if (!browser) {
  server.close();
  process.exit(0);
}
try {
  await goldenCases(browser, base);
  await inputCases(browser, base);
  await shownAtScale(browser, base);
  await programEnds(browser, base);
} finally {
  await browser.close();
  server.close();
}
console.log(`web-test: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
