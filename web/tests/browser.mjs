// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core (which downloads nothing).
//   node web/tests/browser.mjs SITE_DIR NATIVE_BATCH [--screenshot FILE.png]
// Serves SITE_DIR with python3's http.server on a free port, then: opens an example and presses PUSK and holds the
// canvas's pixels to the native batch runner's BMP; types a typo and finds its lint mark at the checker's line and
// column; steps L with the keyboard and sees the picture change; opens a link that holds a construction; and checks
// that the page asked for nothing but its own files. Exit status 0 when every check passed.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, copyFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const [site, nativeBatch] = process.argv.slice(2);
const screenshotAt = process.argv.indexOf('--screenshot');
const screenshot = screenshotAt > 0 ? process.argv[screenshotAt + 1] : null;
if (!site || !nativeBatch) {
  console.error('usage: node web/tests/browser.mjs SITE_DIR NATIVE_BATCH [--screenshot FILE.png]');
  process.exit(2);
}

let failures = 0;
function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : ': ' + detail}`);
  if (!ok) failures++;
}

const freePort = () => new Promise((done) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => done(port)); });
});

// The native runner's BMP of an example: its pixels as RGBA rows from the top.
function nativePicture(example, L, nomera) {
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-browser-'));
  for (const f of ['Axyz.txt', 'Cmd.txt']) copyFileSync(join(root, 'examples', example, f), join(dir, f));
  const args = ['-L', L, '--bmp', ...(nomera ? ['--nomera'] : [])];
  const run = spawnSync(nativeBatch, args, { cwd: dir });
  if (run.status !== 0) throw new Error(`native run failed: ${run.stderr}`);
  const bmp = readFileSync(join(dir, 'OtvetBMP.bmp'));
  rmSync(dir, { recursive: true });
  const offset = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18);
  const height = bmp.readInt32LE(22);
  const bits = bmp.readUInt16LE(28);
  if (bits !== 32) throw new Error(`unexpected BMP of ${bits} bits`);
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = offset + (height - 1 - y) * width * 4;  // rows from the bottom up
    for (let x = 0; x < width; ++x) {
      rgba[(y * width + x) * 4] = bmp[row + x * 4 + 2];
      rgba[(y * width + x) * 4 + 1] = bmp[row + x * 4 + 1];
      rgba[(y * width + x) * 4 + 2] = bmp[row + x * 4];
      rgba[(y * width + x) * 4 + 3] = 255;
    }
  }
  return { width, height, rgba, bmp };
}

const canvasPixels = (page) => page.evaluate(() => {
  const c = document.getElementById('picture');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode(...data.subarray(i, i + 0x8000));
  return { width: c.width, height: c.height, base64: btoa(s) };
});

const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                     { stdio: 'ignore' });
const origin = `http://127.0.0.1:${port}`;
for (let i = 0; i < 200; ++i) {
  try { await fetch(origin + '/index.html'); break; } catch (e) { await new Promise((r) => setTimeout(r, 100)); }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  defaultViewport: { width: 1400, height: 900, deviceScaleFactor: 1 },
});
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  const foreign = [];
  const consoleErrors = [];
  page.on('request', (r) => { if (!r.url().startsWith(origin) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) foreign.push(r.url()); });
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));

  // A fresh page opens the house; the first picture.
  await page.goto(origin + '/index.html');
  await page.evaluate(() => localStorage.clear());
  const loaded = Date.now();
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => Number(document.body.dataset.runs || 0) >= 1, { timeout: 120000 });
  console.log(`     page load to the first picture: ${Date.now() - loaded} ms`);

  // An example from the menu, Nomera ticked, PUSK: the canvas holds the native runner's BMP, pixel for pixel.
  await page.select('#examples', 'corridor');
  await page.waitForFunction(() => document.querySelector('.cm-content').textContent.length > 0);
  let next = page.evaluate(() => window.zorvanta.nextRun());
  await page.click('#nomera');
  await next;
  await page.$eval('#l', (e) => { e.value = ''; });
  await page.type('#l', '40');
  await new Promise((r) => setTimeout(r, 400));
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.click('#pusk');
  await next;
  const native = nativePicture('corridor', '40', true);
  const shown = await canvasPixels(page);
  const same = shown.width === native.width && shown.height === native.height &&
               Buffer.from(shown.base64, 'base64').equals(native.rgba);
  check('corridor, L = 40, Nomera, PUSK: the canvas is the batch runner\'s BMP pixel for pixel', same,
        `${shown.width}x${shown.height} against ${native.width}x${native.height}`);

  // L with the keyboard: Up gives L = 41 and another picture, Page Down 31.
  const before = (await canvasPixels(page)).base64;
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.focus('#l');
  await page.keyboard.press('ArrowUp');
  const up = await next;
  check('Up in the L field: L = 41 and a run', up.result.L === 41 && (await page.$eval('#l', (e) => e.value)) === '41',
        `L ${up.result.L}`);
  const after = (await canvasPixels(page)).base64;
  check('Up in the L field: the picture changed', before !== after);
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.keyboard.press('PageDown');
  const down = await next;
  check('Page Down in the L field: L = 31', down.result.L === 31, `L ${down.result.L}`);
  const at31 = nativePicture('corridor', '31', true);
  check('L = 31: the canvas is the batch runner\'s BMP', Buffer.from((await canvasPixels(page)).base64, 'base64').equals(at31.rgba));

  // A typo: the checker's finding as a lint mark at its line and column.
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.select('#examples', 'house');
  await next;
  await page.waitForFunction(() => document.querySelector('#axyz .cm-line').textContent.startsWith('House'));
  // Line 3 of Axyz.txt: its x coordinate gets a letter in front.
  const line3 = readFileSync(join(root, 'examples', 'house', 'Axyz.txt'), 'latin1').split(/\r?\n/)[2];
  await page.click('#axyz .cm-content');
  // Put the cursor at line 3's second field with the keyboard: Ctrl+Home, Down twice, End of the first number.
  await page.keyboard.down('Control'); await page.keyboard.press('Home'); await page.keyboard.up('Control');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Home');
  const firstField = /^\s*\S+\s+/.exec(line3)[0].length;
  for (let i = 0; i < firstField; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.type('q');
  await page.waitForFunction(() => {
    const r = window.zorvanta.lastResult();
    return r && r.diagnostics.some((d) => d.file === 'Axyz.txt' && d.severity !== 'note');
  });
  const typo = { result: await page.evaluate(() => window.zorvanta.lastResult()) };
  // "q24" reads as 0: a warning.
  const finding = typo.result.diagnostics.find((d) => d.file === 'Axyz.txt' && d.severity !== 'note');
  check('a typo in Axyz.txt line 3: the checker finds it there', !!finding && finding.line === 3,
        JSON.stringify(typo.result.diagnostics.slice(0, 2)));
  if (finding) {
    // Where the word with the letter starts, as the editor shows line 3 now.
    const typed = await page.evaluate(() => {
      const text = document.querySelectorAll('#axyz .cm-line')[2].textContent;
      let at = text.indexOf('q');
      while (at > 0 && !/\s/.test(text[at - 1])) --at;
      return at + 1;
    });
    check('the finding is at the column of the word with the typo', finding.column === typed,
          `column ${finding.column}, the word at ${typed} (aimed at ${firstField + 1})`);
    const selector = `#axyz .cm-lintRange-${finding.severity}`;
    await page.waitForSelector(selector);
    const mark = await page.evaluate((selector) => {
      const range = document.querySelector(selector);
      const line = range.closest('.cm-line');
      const lines = [...document.querySelectorAll('#axyz .cm-line')];
      // The mark's column: the characters of its line before it.
      const r = document.createRange();
      r.setStart(line, 0);
      r.setEndBefore(range);
      return { line: lines.indexOf(line) + 1, column: r.toString().length + 1, text: range.textContent };
    }, selector);
    check('the lint mark stands at the finding\'s line and column', mark.line === finding.line && mark.column === finding.column,
          JSON.stringify(mark));
    const listed = await page.$$eval('#problems button', (b) => b.map((x) => x.textContent));
    check('the Problems list names it',
          listed.some((t) => t.startsWith(`Axyz.txt:3:${finding.column}: ${finding.severity}`)), listed.join(' | '));
  }

  // An L that is no whole number: the error box as a notice, with its English meaning.
  await page.click('#l', { clickCount: 3 });
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.zorvanta.lastResult().end === 'error');
  const ended = await page.evaluate(() => window.zorvanta.lastResult());
  const notices = await page.$$eval('.notice', (n) => n.map((x) => x.textContent));
  check('the error box is a notice with its text and English meaning', ended.boxes.length === 1 &&
        notices.length === 1 && notices[0].includes(ended.boxes[0].text.trim()) &&
        notices[0].includes(ended.boxes[0].meaning), notices.join(' | '));
  await page.click('#l', { clickCount: 3 });
  await page.keyboard.type('0');
  await page.waitForFunction(() => window.zorvanta.lastResult().end === 'drew');

  // The address holds the construction: a new tab on it shows the same files and L.
  const link = page.url();
  const other = await browser.newPage();
  other.on('request', (r) => { if (!r.url().startsWith(origin) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) foreign.push(r.url()); });
  await other.evaluateOnNewDocument(() => localStorage.clear());
  await other.goto(link);
  await other.waitForFunction(() => Number(document.body.dataset.runs || 0) >= 1, { timeout: 120000 });
  const reopened = await other.evaluate(() => ({
    axyz: [...document.querySelectorAll('#axyz .cm-line')].map((l) => l.textContent).join('\n'),
    L: document.getElementById('l').value,
    nomera: document.getElementById('nomera').checked,
  }));
  const original = await page.evaluate(() => ({
    axyz: [...document.querySelectorAll('#axyz .cm-line')].map((l) => l.textContent).join('\n'),
    L: document.getElementById('l').value,
    nomera: document.getElementById('nomera').checked,
  }));
  check('a link that holds a construction opens it (files, L, Nomera)', JSON.stringify(reopened) === JSON.stringify(original),
        `${JSON.stringify(reopened).slice(0, 200)} against ${JSON.stringify(original).slice(0, 200)}`);

  if (screenshot) {
    await page.select('#examples', '');
    next = page.evaluate(() => window.zorvanta.nextRun());
    await page.select('#examples', 'house');
    await next;
    await page.$eval('#find', (e) => { e.value = ''; });
    await page.screenshot({ path: screenshot });
    console.log(`     screenshot: ${screenshot}`);
  }

  check('no request to anything but the page\'s own files', foreign.length === 0, foreign.join(' '));
  check('no error in the page\'s console', consoleErrors.length === 0, consoleErrors.join(' | '));
} finally {
  await browser.close();
  server.kill();
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
