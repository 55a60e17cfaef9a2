// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core (which downloads nothing).
//   node web/tests/browser.mjs SITE_DIR NATIVE_BATCH [--screenshot FILE.png] [--shots FOLDER]
// Serves SITE_DIR with python3's http.server on a free port, then: opens an example and presses PUSK and holds the
// canvas's pixels to the native batch runner's BMP; types a typo and finds its lint mark at the checker's line and
// column; steps L with the keyboard and sees the picture change; opens a link that holds a construction; hovers the
// points and reads their tooltips against the files and the report; clicks a point and finds its chain marked;
// zooms and pans and fits again; drops files and folders (and is refused what the page does not take); downloads
// every file and holds it to the batch runner's; shows the picture pixel for pixel at a laptop's and a tablet's
// size; and checks that the page asked for nothing but its own files. Exit status 0 when every check passed.
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, copyFileSync, rmSync, readdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, serveSite } from './chromium.mjs';
import { buildSite } from '../build.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const [site, nativeBatchGiven] = process.argv.slice(2);
const nativeBatch = nativeBatchGiven && resolve(nativeBatchGiven);
const screenshotAt = process.argv.indexOf('--screenshot');
const screenshot = screenshotAt > 0 ? process.argv[screenshotAt + 1] : null;
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;  // a folder for the page at each size tried
// --only GROUP,...: those groups alone (points, drop, download, size, keep, documents, axe, keys, long, live,
// sweep, living, tablet, lStep), for work on them.
const onlyAt = process.argv.indexOf('--only');
const only = onlyAt > 0 ? process.argv[onlyAt + 1].split(',') : null;
if (!site || !nativeBatch) {
  console.error('usage: node web/tests/browser.mjs SITE_DIR NATIVE_BATCH [--screenshot FILE.png] [--shots FOLDER]');
  process.exit(2);
}

let failures = 0;
process.on('unhandledRejection', (e) => { console.log('UNHANDLED', e && e.stack); process.exit(3); });
function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : ': ' + detail}`);
  if (!ok) failures++;
}

// The native runner on an example (or a folder of the two files): its report, its BMP, its SVG, and the BMP's
// pixels as RGBA rows from the top.
function nativeRun(example, L, nomera, size = '512x384') {
  const from = existsSync(join(example, 'Axyz.txt')) ? example : join(root, 'examples', example);
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-browser-'));
  for (const f of ['Axyz.txt', 'Cmd.txt']) copyFileSync(join(from, f), join(dir, f));
  const args = ['-L', L, '--size', size, '--bmp', '--svg', 'picture.svg', ...(nomera ? ['--nomera'] : [])];
  const run = spawnSync(nativeBatch, args, { cwd: dir });
  if (run.status !== 0) throw new Error(`native run failed: ${run.error || run.stderr}`);
  const bmp = readFileSync(join(dir, 'OtvetBMP.bmp'));
  const report = readFileSync(join(dir, 'Otvet.txt'));
  const svg = readFileSync(join(dir, 'picture.svg'));
  rmSync(dir, { recursive: true });
  return { ...bmpPixels(bmp), report, svg };
}
const nativePicture = nativeRun;

// The native runner's --check on an example with L: its lines.
function nativeCheck(example, L, size = '512x384') {
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-browser-'));
  for (const f of ['Axyz.txt', 'Cmd.txt']) copyFileSync(join(root, 'examples', example, f), join(dir, f));
  const run = spawnSync(nativeBatch, ['--check', '-L', L, '--size', size], { cwd: dir, encoding: 'utf8' });
  rmSync(dir, { recursive: true });
  return run.stdout;
}

function bmpPixels(bmp) {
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

// Pixels the page decodes from an image file's bytes (a PNG), as RGBA rows from the top.
const decodeInPage = (page, bytes) => page.evaluate(async (base64) => {
  const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const image = await createImageBitmap(new Blob([data], { type: 'image/png' }),
                                        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const c = new OffscreenCanvas(image.width, image.height);
  const g = c.getContext('2d');
  g.drawImage(image, 0, 0);
  const rgba = g.getImageData(0, 0, image.width, image.height).data;
  let s = '';
  for (let i = 0; i < rgba.length; i += 0x8000) s += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
  return { width: image.width, height: image.height, base64: btoa(s) };
}, Buffer.from(bytes).toString('base64')).then((d) => ({ width: d.width, height: d.height, rgba: Buffer.from(d.base64, 'base64') }));

// What the screen shows of the picture: a screenshot of the canvas's box, in device pixels.
async function shownPixels(page) {
  const png = await (await page.$('#picture')).screenshot({ type: 'png' });
  return decodeInPage(page, png);
}

// How many pixels of two RGBA images differ, and how many of those are grey (resampled).
function differing(a, b) {
  let n = 0, grey = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a.readUInt32BE(i) === b.readUInt32BE(i)) continue;
    n++;
    if (a[i] !== 0 && a[i] !== 255) grey++;
  }
  return `${n} pixels differ, ${grey} grey`;
}

// The device pixels the screen shows of an element, from a screenshot of the whole viewport: its rectangle in
// device pixels (`whole` when every edge lies on one) and its pixels as RGBA rows.
async function devicePixelsOf(page, selector) {
  const box = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return { left: r.left * ratio, top: r.top * ratio, width: r.width * ratio, height: r.height * ratio };
  });
  const shot = decodeInPage(page, await page.screenshot({ type: 'png' }));
  const image = await shot;
  // A whole device pixel where the picture starts; its size within a 64th of a CSS pixel of the exact one.
  const near = (v) => Math.abs(v - Math.round(v)) < 1e-3;
  const whole = near(box.left) && near(box.top);
  const [left, top] = [box.left, box.top].map(Math.round);
  const [width, height] = [box.width, box.height].map(Math.round);
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) image.rgba.copy(rgba, y * width * 4, ((top + y) * image.width + left) * 4, ((top + y) * image.width + left + width) * 4);
  return { rect: box, whole, width, height, rgba };
}

// A screenshot of N x N device pixels for each bitmap pixel, brought back to one pixel each when every block is
// of one colour; null when a block is not.
function blocksOf(shot, n, width, height) {
  if (shot.width !== width * n || shot.height !== height * n) return null;
  const out = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = ((y * n) * shot.width + x * n) * 4;
      for (let dy = 0; dy < n; ++dy) {
        for (let dx = 0; dx < n; ++dx) {
          const other = (((y * n) + dy) * shot.width + x * n + dx) * 4;
          if (shot.rgba.readUInt32BE(at) !== shot.rgba.readUInt32BE(other)) return null;
        }
      }
      shot.rgba.copy(out, (y * width + x) * 4, at, at + 4);
    }
  }
  return out;
}

// The first pixel where two RGBA images differ, in words.
function firstDifference(a, b, width) {
  if (!a || !b) return 'no picture';
  if (a.length !== b.length) return `${a.length} bytes against ${b.length}`;
  for (let i = 0; i < a.length; i += 4) {
    if (a.readUInt32BE(i) !== b.readUInt32BE(i)) {
      return `pixel ${(i / 4) % width}, ${Math.floor(i / 4 / width)}: ${[...a.subarray(i, i + 4)]} against ${[...b.subarray(i, i + 4)]}`;
    }
  }
  return 'the same';
}

// The next run's result (not its bytes).
const nextResult = (page) => page.evaluate(() => window.zorvanta.nextRun().then((m) => m.result));

// Opens an example from the menu with the given L and Nomera, and waits for its run.
async function openCase(page, example, L, nomera) {
  await page.evaluate((L, nomera) => {
    // As a person sets them: each field then tells the page.
    const l = document.getElementById('l');
    l.value = L;
    l.dispatchEvent(new Event('input'));
    const box = document.getElementById('nomera');
    box.checked = nomera;
    box.dispatchEvent(new Event('change'));
  }, L, nomera);
  // The runs of those changes done, so that the run awaited below is the example's.
  await page.waitForFunction(() => window.zorvanta.idle());
  await page.select('#examples', '');
  const next = nextResult(page);
  await page.select('#examples', example);
  const result = await next;
  if (result.L !== Number(L)) throw new Error(`${example}: a run at L = ${result.L}, not ${L}`);
  return result;
}

// Drops files or folders (paths on this machine) on the page at a point, the way a file manager does.
async function dropPaths(page, paths, x, y) {
  const cdp = await page.createCDPSession();
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, x, y, data });
  await cdp.detach();
}

// The two editors' texts, whole (an editor lays out only the lines in sight).
const editorTexts = (page) => page.evaluate(() => window.zorvanta.texts());
const noticeTexts = (page) => page.$$eval('.notice', (n) => n.map((x) => x.textContent));
const fileText = (path) => readFileSync(path, 'latin1').split(/\r?\n/).join('\n');
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// What every page must not do: ask for anything but its own files, or log an error.
const foreign = [];
const consoleErrors = [];
function watch(page) {
  page.on('request', (r) => { if (!r.url().startsWith(origin) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) foreign.push(r.url()); });
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));
  page.on('error', (e) => { consoleErrors.push(`the page crashed: ${e}`); console.log(`     the page crashed: ${e}`); });
  return page;
}

// A page of the site in a window of the given size, its first run done.
// A page loaded: its first run shown and its editors there (they come after the first picture).
const loaded = (page) => page.waitForFunction(() => Number(document.body.dataset.runs || 0) >= 1 &&
                                                    document.body.dataset.editors === '1', { timeout: 120000 });

async function openPage(browser, viewport = { width: 1400, height: 900, deviceScaleFactor: 1 }) {
  const page = watch(await browser.newPage());
  page.setDefaultTimeout(120000);
  await page.setViewport(viewport);
  await page.goto(origin + '/index.html');
  await loaded(page);
  return page;
}

// The report's tables as the run wrote them: the points (number, x y z, label), the commands, and each point's
// P Q after the fit.
function reportTables(report) {
  const lines = report.toString('latin1').split(/\r?\n/);
  const tokens = (l) => l.trim().split(/\s+/);
  const points = new Map();
  const commands = [];
  const fitted = new Map();
  let table = null;
  for (const line of lines) {
    const t = tokens(line);
    if (/^\s*i\s+x\s+y\s+z\s*$/.test(line)) table = 'points';
    else if (/^\s*Cmd\s+i1\s+i2\s+i3\s*$/.test(line)) table = 'commands';
    else if (/^\s*i\s+P\s+Q\s*$/.test(line)) table = 'fitted';
    else if (!/^\s*-?\d/.test(line)) table = null;
    else if (table === 'points') points.set(Number(t[0]), { xyz: t.slice(1, 4).map(Number), label: t.slice(4).join(' ') });
    else if (table === 'commands') commands.push(t.map(Number));
    else if (table === 'fitted') fitted.set(Number(t[0]), t.slice(1, 3).map(Number));
  }
  return { points, commands, fitted };
}

// The largest distance of pairs (a, b) from the straight line b = k a + c that fits them best.
function offLine(pairs) {
  const n = pairs.length;
  const ma = pairs.reduce((s, [a]) => s + a, 0) / n;
  const mb = pairs.reduce((s, [, b]) => s + b, 0) / n;
  const k = pairs.reduce((s, [a, b]) => s + (a - ma) * (b - mb), 0) / pairs.reduce((s, [a]) => s + (a - ma) ** 2, 0);
  return Math.max(...pairs.map(([a, b]) => Math.abs(mb + k * (a - ma) - b)));
}

const canvasBox = (page) => page.$eval('#picture', (c) => {
  const r = c.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, sx: r.width / c.width, sy: r.height / c.height };
});
// The picture's zoom and pan: the stage's transform.
const stageMatrix = (page) => page.$eval('#stage', (s) => {
  const m = new DOMMatrixReadOnly(getComputedStyle(s).transform);
  return { a: m.a, d: m.d, e: m.e, f: m.f, isIdentity: m.isIdentity, text: m.toString() };
});

// Tooltips, the chain of base points, zoom and pan: the house at L = 0, every point hovered.
async function pointsGroup(browser) {
  const page = await openPage(browser);
  const result = await openCase(page, 'house', '0', false);
  const native = nativeRun('house', '0', false);
  const tables = reportTables(native.report);
  const axyzLines = fileText(join(root, 'examples', 'house', 'Axyz.txt')).split('\n').slice(1);
  const axyz = new Map(axyzLines.map((l) => l.trim().split(/\s+/)).map((t) => [Number(t[0]), t]));
  const cmdAll = fileText(join(root, 'examples', 'house', 'Cmd.txt')).split('\n');
  const cmdLines = cmdAll.slice(1).map((l) => l.trim().split(/\s+/));
  // The line of Cmd.txt (1-based) of each command's record, k - 1 for command k: the house writes one a line.
  const cmdRecordLine = cmdLines.map((_, i) => i + 2);

  // Each point's tooltip: its number, label, x y z, P Q and command, against Axyz.txt, Cmd.txt and the report.
  const box = await canvasBox(page);
  const faults = [];
  const pairsP = [];
  const pairsQ = [];
  let hovered = 0;
  for (const p of result.points) {
    await page.mouse.move(box.left + (p.X + 0.5) * box.sx, box.top + (p.Y + 0.5) * box.sy);
    const tip = await page.$eval('#tooltip', (t) => (t.hidden ? null : t.textContent));
    if (!tip) { faults.push(`point ${p.n}: no tooltip`); continue; }
    ++hovered;
    const entries = tip.split(/\n(?=point )/).map((e) => e.split('\n'));
    if (!entries.some((e) => e[0].split(' ')[1] === String(p.n))) faults.push(`point ${p.n}: not in its tooltip`);
    const ink = native.rgba.readUInt32BE((p.Y * native.width + p.X) * 4) !== 0xffffffff;
    if (!ink) faults.push(`point ${p.n}: the batch runner's BMP has no ink at ${p.X}, ${p.Y}`);
    for (const e of entries) {
      const head = /^point (-?\d+) ?(.*)$/.exec(e[0]);
      const xyz = /^ x y z (\S+) (\S+) (\S+)$/.exec(e[1] || '');
      const pq = /^ P Q (\S+) (\S+) \(before the fit\)$/.exec(e[2] || '');
      const pixel = /^ pixel (\d+), (\d+)$/.exec(e[3] || '');
      const built = /^ built by (?:the first point \(Cmd\.txt line (\d+)\)|command (\d+) \(Cmd\.txt line (\d+)\): (.*))$/.exec(e[4] || '');
      if (!head || !xyz || !pq || !pixel || !built) { faults.push(`point ${p.n}: a tooltip of another form: ${JSON.stringify(e)}`); continue; }
      const n = Number(head[1]);
      const row = tables.points.get(n);
      const line = axyz.get(n);
      if (!row || head[2] !== row.label || head[2] !== line.slice(4).join(' ')) faults.push(`point ${n}: label "${head[2]}"`);
      const numbers = xyz.slice(1, 4).map(Number);
      if (!row || numbers.join() !== row.xyz.join() || numbers.join() !== line.slice(1, 4).map(Number).join()) {
        faults.push(`point ${n}: x y z ${numbers}`);
      }
      if (tables.fitted.has(n)) {
        pairsP.push([Number(pq[1]), tables.fitted.get(n)[0]]);
        pairsQ.push([Number(pq[2]), tables.fitted.get(n)[1]]);
      }
      if (n === p.n && (Number(pixel[1]) !== p.X || Number(pixel[2]) !== p.Y)) faults.push(`point ${n}: pixel ${pixel[0]}`);
      if (built[2] === undefined) {
        if (Number(cmdLines[0][1]) !== n) faults.push(`point ${n}: called the first point`);
        if (Number(built[1]) !== cmdRecordLine[0]) faults.push(`point ${n}: the first point at line ${built[1]}`);
      } else {
        const k = Number(built[2]);
        const words = built[4].split(' ');
        const reportRow = tables.commands[k - 1] || [];
        if (words.join(' ') !== (cmdLines[k - 1] || []).join(' ') || words[1] !== String(n) ||
            !reportRow.every((v, i) => (i < words.length ? v === Number(words[i]) : v === 0))) {
          faults.push(`point ${n}: built by command ${k}: ${built[4]}`);
        }
        if (Number(built[3]) !== cmdRecordLine[k - 1]) faults.push(`point ${n}: command ${k} at line ${built[3]}, not ${cmdRecordLine[k - 1]}`);
      }
    }
  }
  check(`a tooltip on each of the ${result.points.length} points: number, label, x y z, pixel and command as Axyz.txt, ` +
        'Cmd.txt and the report have them', hovered === result.points.length && hovered === tables.points.size &&
        faults.length === 0, faults.slice(0, 4).join('; '));
  // The report's P Q are the tooltip's after the fit: on one straight line each, to the report's rounding.
  const offP = offLine(pairsP);
  const offQ = offLine(pairsQ);
  check('the tooltips\' P Q are the report\'s before the fit (one scale and shift, within the rounding)',
        pairsP.length === tables.fitted.size && offP < 1 && offQ < 1, `off by ${offP}, ${offQ}`);
  await page.mouse.move(2, 2);
  check('the tooltip goes away off the points', await page.$eval('#tooltip', (t) => t.hidden));

  // A click on the last point marks its chain of base points: the screen shows the batch runner's picture with
  // a red square on each point of the chain, as Cmd.txt names them, and nothing else.
  const last = cmdLines.filter((t) => Number(t[0]) > 0).at(-1);
  const bases = new Map(cmdLines.filter((t) => Number(t[0]) > 0).map((t) => [Number(t[1]), t.slice(2).map(Number)]));
  const chain = new Set();
  const walk = (n) => { if (!bases.has(n) || chain.has(n)) return; chain.add(n); bases.get(n).forEach(walk); };
  walk(Number(last[1]));
  const lastPoint = result.points.find((p) => p.n === Number(last[1]));
  await page.mouse.click(box.left + (lastPoint.X + 0.5) * box.sx, box.top + (lastPoint.Y + 0.5) * box.sy);
  await page.mouse.move(2, 2);  // the tooltip away
  const expected = Buffer.from(native.rgba);
  for (const p of result.points.filter((q) => chain.has(q.n))) {
    for (let y = Math.max(0, p.Y - 2); y <= Math.min(native.height - 1, p.Y + 2); ++y) {
      for (let x = Math.max(0, p.X - 2); x <= Math.min(native.width - 1, p.X + 2); ++x) {
        expected.writeUInt32BE(0xee0000ff, (y * native.width + x) * 4);
      }
    }
  }
  const markedShot = await shownPixels(page);
  check(`a click on point ${last[1]} marks its chain ${[...chain].join(' ')}: on screen the picture with a red square on each`,
        chain.size > 2 && markedShot.rgba.equals(expected), firstDifference(markedShot.rgba, expected, native.width));
  await page.keyboard.press('Escape');
  const cleared = await shownPixels(page);
  check('Escape clears the marks: the screen shows the batch runner\'s picture', cleared.rgba.equals(native.rgba),
        firstDifference(cleared.rgba, native.rgba, native.width));

  // Zoom and pan: + zooms about the picture's middle and shows the run's SVG; the arrows, Ctrl + wheel and a
  // drag move it; 0 and a double click fit it again, pixel for pixel.
  const fit = await canvasBox(page);
  await page.focus('#picture');
  await page.keyboard.press('+');
  let m = await stageMatrix(page);
  // (The worker makes the SVG when the page first asks for it: it comes a moment after the key.)
  await page.waitForFunction(() => !document.getElementById('vectors').hidden, { timeout: 10000 }).catch(() => {});
  const vectors = await page.$eval('#vectors', async (img) => {
    if (img.hidden) return null;
    await img.decode();
    return { src: img.src, natural: [img.naturalWidth, img.naturalHeight], width: img.getBoundingClientRect().width };
  });
  check('+ on the picture: scale 1.25 about its middle', m.a === 1.25 && m.d === 1.25 &&
        Math.abs((256 - m.e) / m.a - 256) < 1e-9 && Math.abs((192 - m.f) / m.d - 192) < 1e-9, m.text);
  // (The SVG's bytes are held to the batch runner's --svg by the download below; the page's content security
  // policy lets no script read a blob.)
  check('zoomed, the picture is shown from the run\'s SVG, 512 x 384 scaled with the rest', vectors !== null &&
        vectors.src.startsWith('blob:') && vectors.natural.join('x') === '512x384' && vectors.width === 512 * 1.25,
        JSON.stringify(vectors));
  await page.keyboard.press('ArrowLeft');
  const panned = await stageMatrix(page);
  check('ArrowLeft pans by 40 pixels', panned.e === m.e + 40 && panned.f === m.f, panned.text);
  // Ctrl + wheel: the point of the picture under the mouse stays under it (the stage's transform is from the
  // panel's inside corner, where the picture sits at scale 1).
  const mx = Math.round(fit.left + 300);  // mouse events are at whole CSS pixels
  const my = Math.round(fit.top + 100);
  const under = (t) => [(mx - fit.left - t.e) / t.a, (my - fit.top - t.f) / t.d];
  const before = under(panned);
  await page.mouse.move(mx, my);
  await page.keyboard.down('Control');
  await page.mouse.wheel({ deltaY: -100 });
  await page.keyboard.up('Control');
  await page.waitForFunction((a) => new DOMMatrixReadOnly(getComputedStyle(document.getElementById('stage')).transform).a > a,
                            { timeout: 5000 }, panned.a).catch(() => {});
  const wheeled = await canvasBox(page);
  m = await stageMatrix(page);
  const after = under(m);
  // (The computed transform has six digits: within a hundredth of a pixel.)
  check('Ctrl + wheel zooms in about the mouse', m.a === 1.25 * 1.25 && Math.abs(before[0] - after[0]) < 0.01 &&
        Math.abs(before[1] - after[1]) < 0.01, `${m.text}: the mouse at ${before} of the picture, then ${after}`);
  await page.mouse.down();
  await page.mouse.move(mx + 15, my + 10, { steps: 3 });
  await page.mouse.move(mx + 30, my + 20, { steps: 3 });
  await page.mouse.up();
  const dragged = await canvasBox(page);
  check('a drag pans the picture with the mouse', Math.abs(dragged.left - wheeled.left - 30) < 1e-6 &&
        Math.abs(dragged.top - wheeled.top - 20) < 1e-6, `moved by ${dragged.left - wheeled.left}, ${dragged.top - wheeled.top}`);
  await page.focus('#picture');
  await page.keyboard.press('0');
  const refit = await canvasBox(page);
  const refitShot = await shownPixels(page);
  check('0 fits it again: no transform, the vectors hidden, the screen the batch runner\'s BMP pixel for pixel',
        (await stageMatrix(page)).isIdentity && await page.$eval('#vectors', (i) => i.hidden) &&
        refit.left === fit.left && refit.top === fit.top && refitShot.rgba.equals(native.rgba),
        firstDifference(refitShot.rgba, native.rgba, native.width));
  await page.keyboard.press('+');
  await page.keyboard.press('+');
  await page.mouse.click(mx, my, { clickCount: 2 });
  const minus = await stageMatrix(page);
  await page.keyboard.press('+');
  await page.keyboard.press('-');
  check('a double click fits it again, and - zooms back to 1', minus.isIdentity && (await stageMatrix(page)).isIdentity);
  await page.close();
}

// Files and folders dropped on the page: the two files open (dropped on an editor too, which must not take
// their text); a file that is not one of the two, one too large, and a folder without them are refused with a
// notice naming them, and the user's text stays, in the editors and after a reload.
async function dropGroup(browser) {
  const page = await openPage(browser);
  await openCase(page, 'house', '0', false);
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-drop-'));
  try {
    const corridor = join(dir, 'corridor');
    const house = join(dir, 'house');
    const empty = join(dir, 'empty');
    for (const [to, from] of [[corridor, 'corridor'], [house, 'house']]) {
      mkdirSync(to);
      for (const f of ['Axyz.txt', 'Cmd.txt']) copyFileSync(join(root, 'examples', from, f), join(to, f));
    }
    writeFileSync(join(house, 'notes.txt'), 'not a file of the construction\n');
    mkdirSync(empty);
    writeFileSync(join(empty, 'readme.md'), 'nothing here\n');
    writeFileSync(join(dir, 'notes.txt'), 'not a file of the construction\n');
    mkdirSync(join(dir, 'big'));
    writeFileSync(join(dir, 'big', 'Axyz.txt'), Buffer.alloc((1 << 20) + 1, 0x20));

    // The corridor's Cmd.txt dropped on the Axyz.txt editor: it opens as Cmd.txt, and Axyz.txt keeps its text
    // (the editor it fell on does not insert it).
    const at = await page.$eval('#axyz .cm-content', (e) => { const r = e.getBoundingClientRect(); return { x: r.left + 60, y: r.top + 60 }; });
    const onCmd = await page.$eval('#cmd .cm-content', (e) => { const r = e.getBoundingClientRect(); return { x: r.left + 60, y: r.top + 60 }; });
    let next = nextResult(page);
    await dropPaths(page, [join(corridor, 'Cmd.txt')], at.x, at.y);
    await next;
    await pause(300);
    let texts = await editorTexts(page);
    check('Cmd.txt dropped on the Axyz.txt editor: it opens as Cmd.txt, Axyz.txt as it was, nothing inserted where it fell',
          texts[0] === fileText(join(house, 'Axyz.txt')) && texts[1] === fileText(join(corridor, 'Cmd.txt')),
          texts.map((t) => JSON.stringify(t.slice(0, 60))).join(' | '));

    // Both files dropped (on the other editor): both editors hold them, the run is the batch runner's on them.
    next = page.evaluate(() => window.zorvanta.nextRun().then((m) => btoa(String.fromCharCode(...m.report))));
    await dropPaths(page, [join(corridor, 'Axyz.txt'), join(corridor, 'Cmd.txt')], onCmd.x, onCmd.y);
    const report = Buffer.from(await next, 'base64');
    await pause(300);
    texts = await editorTexts(page);
    check('the two files dropped: each editor holds its file',
          texts[0] === fileText(join(corridor, 'Axyz.txt')) && texts[1] === fileText(join(corridor, 'Cmd.txt')),
          texts.map((t) => JSON.stringify(t.slice(0, 60))).join(' | '));
    check('... and the run on them gives the batch runner\'s report', report.equals(nativeRun(corridor, '0', false).report));

    // The user's own change to the text, then drops the page refuses.
    await page.click('#cmd .cm-line');
    await page.keyboard.press('End');
    await page.keyboard.type(' (mine)');
    await page.waitForFunction(() => document.querySelector('#cmd .cm-line').textContent.endsWith('(mine)'));
    const mine = await editorTexts(page);
    await pause(600);
    const runs = await page.evaluate(() => document.body.dataset.runs);
    const refusals = [
      [[join(dir, 'notes.txt')], /"notes\.txt" is not Axyz\.txt or Cmd\.txt/, 'a file that is not one of the two'],
      [[join(dir, 'big', 'Axyz.txt')], /"Axyz\.txt" has 1048577 bytes, more than the page takes \(1048576\)/, 'a file larger than 1 MiB'],
      [[empty], /The folder "empty" holds neither Axyz\.txt nor Cmd\.txt/, 'a folder without them'],
    ];
    for (const [paths, message, what] of refusals) {
      await page.evaluate(() => document.getElementById('notices').replaceChildren());
      await dropPaths(page, paths, at.x, at.y);
      await page.waitForFunction(() => document.querySelectorAll('.notice').length > 0, { timeout: 10000 }).catch(() => {});
      const notices = await noticeTexts(page);
      check(`${what} dropped: refused with a notice naming it`, notices.length === 1 && message.test(notices[0]),
            notices.join(' | '));
    }
    await pause(400);
    check('... and the user\'s text is as it was, with no run', JSON.stringify(await editorTexts(page)) === JSON.stringify(mine) &&
          await page.evaluate(() => document.body.dataset.runs) === runs);
    await page.goto('about:blank');
    await page.goto(origin + '/index.html');
    await loaded(page);
    const reloaded = await editorTexts(page);
    check('... and after a reload (from local storage)', JSON.stringify(reloaded) === JSON.stringify(mine),
          reloaded.map((t) => JSON.stringify(t.slice(0, 60))).join(' | '));

    // A folder with the two files (and another file, passed over): both open.
    next = nextResult(page);
    await dropPaths(page, [house], at.x, at.y);
    const result = await next;
    const opened = await editorTexts(page);
    check('a folder dropped: its two files open and run, its other file passed over in silence',
          opened[0] === fileText(join(house, 'Axyz.txt')) && opened[1] === fileText(join(house, 'Cmd.txt')) &&
          result.end === 'drew' && (await noticeTexts(page)).filter((n) => !n.includes('opened as a document of its own')).length === 0,
          (await noticeTexts(page)).join(' | '));

    // The picker takes the same files.
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    next = nextResult(page);
    await chooser.accept([join(corridor, 'Axyz.txt'), join(corridor, 'Cmd.txt')]);
    await next;
    const picked = await editorTexts(page);
    check('Open… with the two files: both open', picked[0] === fileText(join(corridor, 'Axyz.txt')) &&
          picked[1] === fileText(join(corridor, 'Cmd.txt')));
  } finally {
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// Downloads, through the browser's own download path into a folder: each file is the batch runner's.
async function downloadGroup(browser) {
  const page = await openPage(browser);
  const L = '40';
  await openCase(page, 'corridor', L, true);
  const native = nativeRun('corridor', L, true);
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-downloads-'));
  const cdp = await browser.target().createCDPSession();
  const states = new Map();
  const waiting = new Map();
  cdp.on('Browser.downloadProgress', (e) => {
    if (e.state === 'inProgress') return;
    states.set(e.guid, e.state);
    if (waiting.has(e.guid)) waiting.get(e.guid)(e.state);
  });
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true });
  // A button's download: the name the page gave it and its bytes as saved.
  const download = async (button) => {
    const began = new Promise((resolve) => cdp.once('Browser.downloadWillBegin', resolve));
    await page.click(button);
    const { guid, suggestedFilename } = await began;
    const state = states.get(guid) ?? await new Promise((resolve) => waiting.set(guid, resolve));
    return { name: suggestedFilename, bytes: state === 'completed' ? readFileSync(join(dir, guid)) : null };
  };
  try {
    const report = await download('#get-report');
    check('the Otvet.txt download: the batch runner\'s report byte for byte', report.name === 'Otvet.txt' &&
          report.bytes && report.bytes.equals(native.report), `${report.name}, ${report.bytes?.length} bytes`);
    const bmp = await download('#get-bmp');
    check('the OtvetBMP.bmp download: the batch runner\'s --bmp byte for byte', bmp.name === 'OtvetBMP.bmp' &&
          bmp.bytes && bmp.bytes.equals(native.bmp), `${bmp.name}, ${bmp.bytes?.length} bytes`);
    const svg = await download('#get-svg');
    check('the SVG download: the batch runner\'s --svg byte for byte', /\.svg$/.test(svg.name) && svg.bytes &&
          svg.bytes.equals(native.svg), `${svg.name}, ${svg.bytes?.length} bytes`);
    const png = await download('#get-png');
    const decoded = png.bytes ? await decodeInPage(page, png.bytes) : null;
    check('the PNG download: a PNG of the batch runner\'s pixels', /\.png$/.test(png.name) && decoded &&
          decoded.width === native.width && decoded.height === native.height && decoded.rgba.equals(native.rgba),
          decoded ? firstDifference(decoded.rgba, native.rgba, native.width) : 'nothing downloaded');
    for (const [button, file] of [['#get-axyz', 'Axyz.txt'], ['#get-cmd', 'Cmd.txt']]) {
      const got = await download(button);
      check(`the ${file} download: the file's bytes as opened`, got.name === file && got.bytes &&
            got.bytes.equals(readFileSync(join(root, 'examples', 'corridor', file))));
    }
  } finally {
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'default' });
    await cdp.detach();
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// The picture pixel for pixel at a laptop's and a tablet's size: the canvas a whole number of CSS pixels for
// each bitmap pixel and a whole number of device pixels, and the screen showing the batch runner's BMP.
async function sizeGroup(browser, shots) {
  const native = nativeRun('house', '0', true);
  // Each with the CSS pixels a bitmap pixel takes: two where the panel and the window have room for twice the
  // picture.
  const cases = [
    ['a laptop', { width: 1366, height: 768, deviceScaleFactor: 1 }, 1],
    ['a tablet', { width: 1024, height: 768, deviceScaleFactor: 2 }, 1],
    ['a tablet upright', { width: 768, height: 1024, deviceScaleFactor: 2 }, 1],
    ['a large screen', { width: 2560, height: 1440, deviceScaleFactor: 1 }, 2],
    ['a laptop at 125 %', { width: 1366, height: 768, deviceScaleFactor: 1.25 }, 1 / 1.25],
    ['a laptop at 150 %', { width: 1366, height: 768, deviceScaleFactor: 1.5 }, 1 / 1.5],
  ];
  for (const [what, viewport, expected] of cases) {
    const page = await openPage(browser, viewport);
    await openCase(page, 'house', '0', true);
    const size = await page.$eval('#picture', (c) => {
      const r = c.getBoundingClientRect();
      const p = document.getElementById('panel').getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
               inPanel: r.left >= p.left && r.right <= p.right };
    });
    const factor = size.cssWidth / size.width;
    const name = `${viewport.width}x${viewport.height}, device pixel ratio ${viewport.deviceScaleFactor}`;
    if (!Number.isInteger(viewport.deviceScaleFactor)) {
      // At a fractional ratio: one device pixel a bitmap pixel, at a whole device pixel, read off the screen's
      // own device pixels.
      const shown = await devicePixelsOf(page, '#picture');
      const n = Math.floor(viewport.deviceScaleFactor);  // device pixels a bitmap pixel: no more than the ratio
      const blocks = shown.whole ? blocksOf({ width: shown.width, height: shown.height, rgba: shown.rgba }, n, 512, 384) : null;
      check(`${what} (${name}): the canvas ${n} device pixels a bitmap pixel at a whole device pixel, the screen ` +
            `holding the batch runner's BMP pixel for pixel`,
            size.width === 512 && size.height === 384 && blocks !== null && blocks.equals(native.rgba),
            `${JSON.stringify(shown.rect)}: ${blocks ? firstDifference(blocks, native.rgba, 512) + ', ' + differing(blocks, native.rgba) : 'not whole blocks'}`);
      if (shots) await page.screenshot({ path: join(shots, `page-${viewport.width}x${viewport.height}-${viewport.deviceScaleFactor}.png`) });
      await page.close();
      continue;
    }
    check(`${what} (${name}): the canvas ${factor} CSS pixels a bitmap pixel, a whole number, within the panel`,
          size.width === 512 && size.height === 384 && factor === expected &&
          size.cssHeight === size.height * factor && Number.isInteger(factor * viewport.deviceScaleFactor) && size.inPanel,
          JSON.stringify(size));
    const pixels = Buffer.from((await canvasPixels(page)).base64, 'base64');
    const shot = await shownPixels(page);
    const blocks = blocksOf(shot, factor * viewport.deviceScaleFactor, size.width, size.height);
    check(`${what}: the canvas and the screen hold the batch runner's BMP pixel for pixel`,
          pixels.equals(native.rgba) && blocks !== null && blocks.equals(native.rgba),
          `canvas: ${firstDifference(pixels, native.rgba, 512)}; screen ${shot.width}x${shot.height}: ` +
          (blocks ? firstDifference(blocks, native.rgba, 512) : 'not whole blocks'));
    if (shots) {
      const file = join(shots, `page-${viewport.width}x${viewport.height}.png`);
      await page.screenshot({ path: file });
      console.log(`     screenshot: ${file}`);
    }
    await page.close();
  }

  // The panel's size: the run made at the panel's width, shown one bitmap pixel to a CSS pixel.
  const page = await openPage(browser, { width: 768, height: 1024, deviceScaleFactor: 2 });
  await openCase(page, 'house', '0', true);
  let next = nextResult(page);
  await page.select('#size', 'panel');
  const result = await next;
  const panelSize = await page.$eval('#picture', (c) => {
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, panel: document.getElementById('panel').clientWidth };
  });
  const atPanel = nativeRun('house', '0', true, `${result.width}x${result.height}`);
  const shot = await shownPixels(page);
  const blocks = blocksOf(shot, 2, panelSize.width, panelSize.height);
  check('the panel\'s size: the picture run at the panel\'s width, shown pixel for pixel as the batch runner draws it',
        panelSize.width === result.width && panelSize.width === panelSize.panel - 2 && panelSize.cssWidth === panelSize.width &&
        blocks !== null && blocks.equals(atPanel.rgba), JSON.stringify(panelSize));

  // The window made wider: a run at the panel's new width, without a keystroke.
  next = nextResult(page);
  await page.setViewport({ width: 900, height: 1024, deviceScaleFactor: 2 });
  const wider = await next;
  const widerPanel = await page.$eval('#panel', (p) => p.clientWidth);
  check('the panel\'s size: a wider window runs again at the panel\'s new width',
        wider.width === widerPanel - 2 && wider.width > result.width, `${wider.width} in a panel of ${widerPanel}`);

  // A panel narrower than the picture: still one CSS pixel a bitmap pixel, the panel scrolls.
  next = nextResult(page);
  await page.select('#size', '512x384');
  await next;
  await page.setViewport({ width: 480, height: 900, deviceScaleFactor: 1 });
  const narrow = await page.evaluate(() => {
    const panel = document.getElementById('panel');
    return { css: document.getElementById('picture').getBoundingClientRect().width, scrolls: panel.scrollWidth > panel.clientWidth };
  });
  check('a window narrower than the picture: 512 CSS pixels wide still, in a panel that scrolls', narrow.css === 512 && narrow.scrolls,
        JSON.stringify(narrow));
  await page.close();
}

// ---- The page a person lives in -------------------------------------------------------------------------------

// A construction of `points` points, each from the one before by command 1 (as large as the page's capacity at
// 2000), with `cmdLines` command lines (past the capacity, the reader's box), CR LF line ends.
function chainConstruction(points, commands = points - 1) {
  const a = ['Chain: generated points'];
  for (let k = 1; k <= points; ++k) {
    a.push(`${k} ${(60 * Math.sin(k * 0.7)).toFixed(2)} ${(120 + 80 * Math.sin(k * 0.31)).toFixed(2)} ` +
           `${(40 * Math.cos(k * 0.53)).toFixed(2)} p${k}`);
  }
  a.push('0 0 0 0 end');
  const c = ['Chain: each point from the one before', '1 1'];
  for (let k = 1; k <= commands; ++k) c.push(`1 ${(k % points) + 1} ${((k - 1) % points) + 1}`);
  c.push('0');
  return { axyz: a.join('\r\n') + '\r\n', cmd: c.join('\r\n') + '\r\n' };
}

// Writes the files of `files` ({name: bytes or text}) into a new folder: its path.
function folderWith(files) {
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-living-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  return dir;
}

// Opens files through Open… and waits for their run.
async function openThroughPicker(page, paths) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  const next = nextResult(page);
  await chooser.accept(paths);
  return next;
}

// The browser's downloads of `page` into a folder: download(button) gives the name the page gave and the bytes.
async function downloads(browser, page) {
  const dir = mkdtempSync(join(tmpdir(), 'zorvanta-downloads-'));
  const cdp = await browser.target().createCDPSession();
  const states = new Map();
  const waiting = new Map();
  cdp.on('Browser.downloadProgress', (e) => {
    if (e.state === 'inProgress') return;
    states.set(e.guid, e.state);
    if (waiting.has(e.guid)) waiting.get(e.guid)(e.state);
  });
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true });
  return {
    async download(button) {
      const began = new Promise((resolve) => cdp.once('Browser.downloadWillBegin', resolve));
      await page.click(button);
      const { guid, suggestedFilename } = await began;
      const state = states.get(guid) ?? await new Promise((resolve) => waiting.set(guid, resolve));
      return { name: suggestedFilename, bytes: state === 'completed' ? readFileSync(join(dir, guid)) : null };
    },
    async close() {
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'default' });
      await cdp.detach();
      rmSync(dir, { recursive: true });
    },
  };
}

// The documents kept in the browser's storage, as the page reads them (their files as text).
const stored = (page) => page.evaluate(() => window.zorvanta.documents().then((d) => JSON.stringify(d)));
const storedDocs = (page) => page.evaluate(() => window.zorvanta.documents());
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Nothing typed is lost: the work kept is written only from the user's own changes; a link that cannot be read
// says so in a notice that stays, and the work kept is shown and left as it was; a construction too large for a
// link is kept in storage, and said; a full storage is said once.
async function keepGroup(browser) {
  const page = await openPage(browser);
  await page.click('#cmd .cm-line');
  await page.keyboard.press('End');
  await page.keyboard.type(' (kept)');
  await page.waitForFunction(() => window.zorvanta.addressKept() && window.zorvanta.documentId() &&
                             document.querySelector('#cmd .cm-line').textContent.endsWith('(kept)'));
  const mine = await editorTexts(page);
  const kept = await stored(page);
  const hash = new URL(page.url()).hash;
  check('an edit is kept in the address, compressed (#z=)', /^#z=[A-Za-z0-9_-]+$/.test(hash), hash.slice(0, 40));
  const broken = [
    ['a link cut in the middle', hash.slice(0, Math.floor(hash.length / 2))],
    ['a link of bad base64', '#a=!!!!&c=****'],
    ['the link #a=Q&c=Q', '#a=Q&c=Q'],
    ['a link of percent junk', '#a=%E0%A4%A&c=%zz'],
    ['a link without c', `#a=${Buffer.from('Points\n1 0 100 0 A\n').toString('base64url')}`],
  ];
  for (const [what, brokenHash] of broken) {
    await page.goto('about:blank');
    await page.goto(`${origin}/index.html${brokenHash}`);
    await loaded(page);
    await page.waitForFunction(() => window.zorvanta.lastResult());
    const notices = await noticeTexts(page);
    check(`${what}: a notice that it cannot be read stays after the run; the work kept is shown, and stays kept`,
          notices.some((n) => n.includes('This link cannot be read')) && same(await editorTexts(page), mine) &&
          await stored(page) === kept, `${notices.join(' | ')}; ${(await editorTexts(page))[1].slice(0, 60)}`);
    check(`${what}: the notice says why in the page's words, not the browser's`,
          !notices.some((n) => /atob|Failed to execute|\.\./.test(n)), notices.join(' | '));
  }
  await page.goto('about:blank');
  await page.goto(`${origin}/index.html`);
  await loaded(page);
  check('... and the plain address then opens the work kept', same(await editorTexts(page), mine));

  // A reload at once after a key: the page is left before it has written the address, which the reload has taken
  // already; the work kept over that address is the newer, and it opens.
  await page.goto(`${origin}/index.html${hash}`);
  await loaded(page);
  await page.click('#cmd .cm-line');
  await page.keyboard.press('End');
  await page.keyboard.type(' now');
  await page.reload();
  await loaded(page);
  const reloaded = await editorTexts(page);
  check('a reload at once after typing, the address not yet written: the text typed comes back',
        reloaded[1].split('\n')[0].endsWith('(kept) now'), reloaded[1].split('\n')[0]);
  await page.click('#cmd .cm-line');
  await page.keyboard.press('End');
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
  await page.waitForFunction(() => window.zorvanta.addressKept());

  // A link pasted into the page already open (the hash alone changes): its construction opens, with an Undo that
  // brings the work back.
  const houseFile = (name) => readFileSync(join(root, 'examples', 'house', name));
  const houseLink = `#a=${houseFile('Axyz.txt').toString('base64url')}&c=${houseFile('Cmd.txt').toString('base64url')}&L=3&n=0`;
  let linkRun = nextResult(page);
  await page.evaluate((h) => { location.hash = h; }, houseLink);
  await linkRun;
  const linked = await editorTexts(page);
  const offered = await noticeTexts(page);
  check('a link pasted into the open page opens its construction, with an Undo offered',
        linked[0] === fileText(join(root, 'examples', 'house', 'Axyz.txt')) && (await page.$eval('#l', (l) => l.value)) === '3' &&
        offered.some((n) => n.startsWith('The link opened as a document of its own')), offered.join(' | '));
  linkRun = nextResult(page);
  await page.evaluate(() => [...document.querySelectorAll('.notice button')].find((b) => b.textContent === 'Undo').click());
  await linkRun;
  check('... and Undo brings the work back', same(await editorTexts(page), mine));

  // Storage full: said once, however many changes follow, and the change kept once there is room again. (A
  // browser's quota cannot be filled here: its storage refuses each write as a full one does.)
  await page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function put() { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  for (const key of ['a', 'b']) {
    await page.click('#cmd .cm-line');
    await page.keyboard.type(key);
    await page.waitForFunction(() => window.zorvanta.addressKept());
  }
  const full = (await noticeTexts(page)).filter((n) => n.includes('storage is full'));
  check('a full storage: said once, in one notice, over two changes', full.length === 1 && !full[0].includes('×'), full.join(' | '));
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  await page.click('#cmd .cm-line');
  await page.keyboard.press('End');
  await page.keyboard.type('c');
  await page.waitForFunction(() => window.zorvanta.addressKept());
  const fullAfter = (await noticeTexts(page)).filter((n) => n.includes('storage is full'));
  check('... and once it has room again, the notice goes and the change is kept', fullAfter.length === 0 &&
        (await storedDocs(page)).some((d) => d.cmd.split(/\r?\n/)[0].endsWith('c')), fullAfter.join(' | '));

  // Files the page takes (1 MiB and 0.9 MiB) whose link would be longer than a browser opens: kept in storage,
  // said, and there after a reload.
  // Random bytes of Windows-1251 text, lines of 100, which deflate cannot make much smaller.
  const noise = (n) => {
    const out = randomBytes(n);
    for (let i = 0; i < n; ++i) out[i] = i % 100 === 99 ? 0x0a : 0x20 + (out[i] % 0xdf);
    return out;
  };
  const house = (file) => readFileSync(join(root, 'examples', 'house', file));
  const big = {
    'Axyz.txt': Buffer.concat([house('Axyz.txt'), noise((1 << 20) - house('Axyz.txt').length)]),
    'Cmd.txt': Buffer.concat([house('Cmd.txt'), noise(900000)]),
  };
  const dir = folderWith(big);
  try {
    await openThroughPicker(page, [join(dir, 'Axyz.txt'), join(dir, 'Cmd.txt')]);
    await page.waitForFunction(() => window.zorvanta.addressKept(), { timeout: 60000 });
    const notices = await noticeTexts(page);
    check('a construction too large for a link: said, and the address holds no link that would not open',
          notices.some((n) => n.includes('too large to share as a link')) && new URL(page.url()).hash === '',
          `${notices.join(' | ').slice(0, 200)}; ${page.url().length} characters`);
    const opened = await editorTexts(page);
    await page.reload();
    await loaded(page);
    const reloaded = await editorTexts(page);
    check('... and a reload opens it again from storage', reloaded[0].length > 1e6 && same(reloaded, opened),
          `${reloaded[0].length} and ${reloaded[1].length} characters: ${reloaded[0].slice(0, 40)}`);
  } finally {
    rmSync(dir, { recursive: true });
  }

  await page.close();
}

// Documents, not a slot: each construction a document of its own in the browser's storage. Two tabs on one
// document know of each other and lose nothing of either; a link pasted into the open page opens as a document of
// its own, and Back and Forward move between the two; a link edited in a fresh tab leaves every other document as
// it was; the Undo after an example is withdrawn by the next change, and Redo opens it again; the Recent list
// renames, duplicates and deletes (with an Undo); storage refused is said; New asks for the code page.
async function documentsGroup(browser) {
  const bytesOf = (example, f) => readFileSync(join(root, 'examples', example, f));
  const linkOf = (example, L) => `#a=${bytesOf(example, 'Axyz.txt').toString('base64url')}&c=${bytesOf(example, 'Cmd.txt').toString('base64url')}` +
                                 `&L=${L}&n=0`;
  const firstLine = async (page, file = 0) => (await editorTexts(page))[file].split('\n')[0];
  const kept = (page) => page.waitForFunction(() => window.zorvanta.addressKept() && window.zorvanta.documentId(), { polling: 100 });
  const typeAtEnd = async (page, text, file = '#axyz') => {
    await page.bringToFront();
    await page.click(`${file} .cm-line`);
    await page.keyboard.press('End');
    await page.keyboard.type(text);
    await kept(page);
  };
  const byId = (docs) => new Map(docs.map((d) => [d.id, JSON.stringify(d)]));
  const titles = async (page) => (await storedDocs(page)).map((d) => d.axyz.split(/\r?\n/)[0]);
  const undoOffered = (page) => page.$$eval('.notice button', (b) => b.some((x) => x.textContent === 'Undo'));
  const pages = [];
  try {
    // Two tabs: A types " AAA" at the end of the house's title; B, opened on the plain address, shows it; each
    // says the other has it open; B types " BBB", which A takes in; A types " A2"; once B is closed, the plain
    // address shows all three.
    const a = await openPage(browser);
    pages.push(a);
    await openCase(a, 'house', '0', false);
    await typeAtEnd(a, ' AAA');
    const b = await openPage(browser);
    const bFirst = await firstLine(b);
    const shared = await Promise.all([a, b].map((p) => p.waitForFunction(() => document.body.dataset.sharedWith === '1', { timeout: 10000 })
      .then(() => true, () => false)));
    check('two tabs: a second one on the plain address opens the document changed last, and each says the other has it open',
          bFirst.endsWith(' AAA') && shared.every(Boolean) &&
          await a.evaluate(() => window.zorvanta.documentId()) === await b.evaluate(() => window.zorvanta.documentId()),
          `${bFirst}; ${shared}`);
    await typeAtEnd(b, ' BBB');
    const took = await a.waitForFunction(() => window.zorvanta.texts()[0].split('\n')[0].endsWith(' AAA BBB'), { timeout: 10000 })
      .then(() => true, () => false);
    const told = (await noticeTexts(a)).some((n) => n.includes('was changed in another tab'));
    check('... B\'s change taken in by A, which says so', took && told, `${await firstLine(a)}; ${(await noticeTexts(a)).join(' | ')}`);
    await typeAtEnd(a, ' A2');
    await b.close();
    const c = await openPage(browser);
    pages.push(c);
    const cFirst = await firstLine(c);
    check('... and with B closed, the plain address shows A\'s and B\'s changes: nothing overwritten', cFirst.endsWith(' AAA BBB A2'), cFirst);

    // Both tabs change it before either has written: nothing is lost, and where both wrote over one version, the
    // tab that came second keeps its own as a document of its own and says so.
    await a.bringToFront();
    await a.click('#axyz .cm-line');
    await a.keyboard.press('End');
    await c.bringToFront();
    await c.click('#axyz .cm-line');
    await c.keyboard.press('End');
    await c.keyboard.type(' C1');
    await a.keyboard.type(' A3');
    await kept(c);
    await kept(a);
    await pause(300);
    const both = await titles(a);
    const forked = [...await noticeTexts(a), ...await noticeTexts(c)].some((n) => n.includes('was changed in another tab meanwhile'));
    check('two tabs changing one document at once: both changes kept, said where they were kept apart',
          both.some((t) => t.includes(' C1')) && both.some((t) => t.includes(' A3')) &&
          (forked || both.some((t) => t.includes(' C1') && t.includes(' A3'))), `${both.join(' | ')}; forked ${forked}`);
    await c.close();
    pages.pop();
    await a.bringToFront();

    // A link pasted into the open page: a document of its own, the one shown before kept as it was; Back shows
    // that one again, Forward the link's, and a reload the link's.
    await typeAtEnd(a, ' mine');
    const mine = await editorTexts(a);
    const mineId = await a.evaluate(() => window.zorvanta.documentId());
    let next = nextResult(a);
    await a.evaluate((h) => { location.hash = h; }, linkOf('house', '5'));
    await next;
    const linkId = await a.evaluate(() => window.zorvanta.documentId());
    const mineKept = (await storedDocs(a)).find((d) => d.id === mineId);
    check('a link pasted into the open page: a document of its own, the one before kept as it was',
          linkId !== mineId && (await editorTexts(a))[0] === fileText(join(root, 'examples', 'house', 'Axyz.txt')) &&
          mineKept && mineKept.axyz.replace(/\r\n/g, '\n') === mine[0], `${linkId} ${mineId}`);
    await a.goBack();
    await a.waitForFunction((t) => JSON.stringify(window.zorvanta.texts()) === t, { timeout: 10000 }, JSON.stringify(mine)).catch(() => {});
    const back = await a.evaluate(() => window.zorvanta.documentId());
    await a.goForward();
    await a.waitForFunction((id) => window.zorvanta.documentId() === id, { timeout: 10000 }, linkId).catch(() => {});
    const forward = await a.evaluate(() => [window.zorvanta.documentId(), document.getElementById('l').value]);
    await a.reload();
    await loaded(a);
    const reloaded = await a.evaluate(() => window.zorvanta.documentId());
    check('... Back shows the work before it, Forward the link\'s (L 5), a reload the link\'s', back === mineId &&
          forward[0] === linkId && forward[1] === '5' && reloaded === linkId, `${back} ${forward} ${reloaded}`);

    // A link edited in a fresh tab: its own document (or the one that holds the same); every other as it was.
    const fresh = watch(await browser.newPage());
    pages.push(fresh);
    fresh.setDefaultTimeout(120000);
    await fresh.goto(`${origin}/index.html${linkOf('corridor', '7')}`);
    await loaded(fresh);
    const before = byId(await storedDocs(fresh));
    const freshId = await fresh.evaluate(() => window.zorvanta.documentId());
    await typeAtEnd(fresh, ' tweak', '#cmd');
    const after = await storedDocs(fresh);
    const changed = after.filter((d) => before.get(d.id) !== JSON.stringify(d)).map((d) => d.id);
    const tweaked = after.find((d) => d.id === freshId);
    check('a link edited in a fresh tab: its change in its own document, every other document as it was',
          changed.length === 1 && changed[0] === freshId && tweaked.cmd.split(/\r?\n/)[0].endsWith(' tweak') &&
          !before.has(freshId) === (before.size + 1 === after.length), `${changed.length} changed`);

    // The Undo after an example: withdrawn by the next change, which is kept in the example's document; the
    // document before stays as it was. Undo and Redo of the next example.
    next = nextResult(fresh);
    await fresh.select('#examples', 'house');
    await next;
    const offered = await undoOffered(fresh);
    await typeAtEnd(fresh, ' typed', '#cmd');
    const withdrawn = !(await undoOffered(fresh));
    const afterTyping = await storedDocs(fresh);
    check('an example over edited work: an Undo, withdrawn by the next change; the change kept, the work before as it was',
          offered && withdrawn && afterTyping.some((d) => d.cmd.split(/\r?\n/)[0].endsWith(' typed') && d.axyz.startsWith('House')) &&
          JSON.stringify(afterTyping.find((d) => d.id === freshId)) === JSON.stringify(tweaked), `offered ${offered}, withdrawn ${withdrawn}`);
    const typed = await editorTexts(fresh);
    next = nextResult(fresh);
    await fresh.select('#examples', 'corridor');
    await next;
    await fresh.evaluate(() => [...document.querySelectorAll('.notice button')].find((x) => x.textContent === 'Undo').click());
    await fresh.waitForFunction((t) => JSON.stringify(window.zorvanta.texts()) === t, { timeout: 10000 }, JSON.stringify(typed)).catch(() => {});
    const undone = same(await editorTexts(fresh), typed);
    await fresh.evaluate(() => [...document.querySelectorAll('.notice button')].find((x) => x.textContent === 'Redo').click());
    await fresh.waitForFunction(() => window.zorvanta.texts()[1].startsWith('Corridor'), { timeout: 10000 }).catch(() => {});
    check('... Undo of an example brings the work back, Redo the example again', undone &&
          (await editorTexts(fresh))[1].startsWith('Corridor'), (await editorTexts(fresh))[1].slice(0, 40));

    // The Recent list: every document, the one shown marked; Rename, Duplicate, Delete with an Undo.
    await typeAtEnd(fresh, ' here', '#cmd');
    await fresh.click('#recent-box summary');
    const shownId = await fresh.evaluate(() => window.zorvanta.documentId());
    const count = () => fresh.evaluate(() => document.querySelectorAll('#recent li[data-id]').length);
    const docsNow = (await storedDocs(fresh)).length;
    const marked = await fresh.$eval(`#recent li[data-id="${shownId}"]`, (li) => li.classList.contains('shown')).catch(() => false);
    check(`the Recent list: the ${docsNow} documents, the one shown marked`, await count() === docsNow && marked);
    await fresh.click(`#recent li[data-id="${shownId}"] button[aria-label^="Rename"]`);
    await fresh.keyboard.down('Control'); await fresh.keyboard.press('a'); await fresh.keyboard.up('Control');
    await fresh.keyboard.type('My corridor');
    await fresh.keyboard.press('Enter');
    // (Kept once the list is made again from storage.)
    await fresh.waitForFunction((id) => document.querySelector(`#recent li[data-id="${id}"] .doc-open`)?.textContent === 'My corridor' &&
                                window.zorvanta.documents().then((ds) => ds.find((d) => d.id === id)?.name === 'My corridor'),
                                { timeout: 10000, polling: 200 }, shownId).catch(() => {});
    const renamed = (await storedDocs(fresh)).find((d) => d.id === shownId);
    check('... Rename: the name kept, shown in the list and over the editors', renamed.name === 'My corridor' &&
          await fresh.$eval('#doc-name', (n) => n.textContent) === 'My corridor', JSON.stringify(renamed.name));
    await fresh.click(`#recent li[data-id="${shownId}"] button[aria-label^="Duplicate"]`);
    await fresh.waitForFunction((n) => document.querySelectorAll('#recent li[data-id]').length === n, { timeout: 10000 }, docsNow + 1).catch(() => {});
    const copy = (await storedDocs(fresh)).find((d) => d.name === 'My corridor (copy)');
    check('... Duplicate: a copy of its own, the same files', await count() === docsNow + 1 && copy && copy.cmd === renamed.cmd);
    await fresh.click(`#recent li[data-id="${copy.id}"] button[aria-label^="Delete"]`);
    await fresh.waitForFunction((n) => document.querySelectorAll('#recent li[data-id]').length === n, { timeout: 10000 }, docsNow).catch(() => {});
    const gone = !(await storedDocs(fresh)).some((d) => d.id === copy.id);
    await fresh.evaluate(() => [...document.querySelectorAll('.notice')].find((n) => n.textContent.includes('deleted'))
      .querySelector('button').click());
    await fresh.waitForFunction((n) => document.querySelectorAll('#recent li[data-id]').length === n, { timeout: 10000 }, docsNow + 1).catch(() => {});
    check('... Delete: gone, with an Undo that brings it back as it was', gone &&
          JSON.stringify((await storedDocs(fresh)).find((d) => d.id === copy.id)) === JSON.stringify(copy));
    await fresh.click(`#recent li[data-id="${mineId}"] .doc-open`);
    await fresh.waitForFunction((id) => window.zorvanta.documentId() === id, { timeout: 10000 }, mineId).catch(() => {});
    check('... and a document opened from it', same(await editorTexts(fresh), mine));

    // New asks for the code page: Windows-1251 unless UTF-8 is chosen; Cyrillic typed is written in it.
    // (The test reads the documents' bytes as the page's "latin1" decoder gives them.)
    const asRead = (bytes) => fresh.evaluate((b) => new TextDecoder('latin1').decode(Uint8Array.from(b)), [...bytes]);
    for (const [encoding, bytes] of [['windows-1251', await asRead([0xc4, 0xee, 0xec])], ['utf-8', await asRead(Buffer.from('Дом'))]]) {
      await fresh.click('#new');
      const asked = await fresh.$eval('#new-dialog', (d) => d.open && document.getElementById('new-encoding').value);
      await fresh.select('#new-encoding', encoding);
      next = nextResult(fresh);
      await fresh.click('#new-make');
      await next;
      await fresh.click('#axyz .cm-line:nth-child(2)');
      await fresh.keyboard.press('End');
      await fresh.keyboard.type(' Дом');
      await kept(fresh);
      const id = await fresh.evaluate(() => window.zorvanta.documentId());
      const doc = (await storedDocs(fresh)).find((d) => d.id === id);
      check(`New asks for the code page (Windows-1251 first); with ${encoding}, Cyrillic typed is written in it`,
            asked === 'windows-1251' && doc && doc.axyz.split(/\r?\n/)[1].endsWith(` ${bytes}`) && doc.encodings['Axyz.txt'] === encoding,
            doc ? JSON.stringify(doc.axyz.split(/\r?\n/)[1]) : 'no document');
    }
  } finally {
    for (const p of pages) await p.close().catch(() => {});
  }

  // Storage refused (a browser that gives the page none): said, and the page draws all the same.
  const refused = watch(await browser.newPage());
  try {
    await refused.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('The page may not store anything.', 'SecurityError'); } });
    });
    await refused.goto(`${origin}/index.html`);
    await loaded(refused);
    await refused.click('#cmd .cm-line');
    await refused.keyboard.type('x');
    await refused.waitForFunction(() => window.zorvanta.addressKept());
    const said = (await noticeTexts(refused)).filter((n) => n.includes('refuses the page its storage'));
    check('storage refused: said, once, and the page draws', said.length === 1 &&
          await refused.evaluate(() => Number(document.body.dataset.runs)) >= 1, (await noticeTexts(refused)).join(' | '));
  } finally {
    await refused.close();
  }
}

// Live while typing, in a construction at the page's capacity (2000 points and commands): each run that ends is
// shown while the keys go on, and no worker is started again.
async function liveGroup(browser) {
  const page = await openPage(browser);
  const chain = chainConstruction(2000);
  const dir = folderWith({ 'Axyz.txt': chain.axyz, 'Cmd.txt': chain.cmd });
  const started = [];
  page.on('workercreated', (w) => started.push(w.url()));
  try {
    const result = await openThroughPicker(page, [join(dir, 'Axyz.txt'), join(dir, 'Cmd.txt')]);
    const runs = () => page.evaluate(() => Number(document.body.dataset.runs));
    const checks = () => page.evaluate(() => Number(document.body.dataset.checks));
    await page.click('#cmd .cm-line');
    await page.keyboard.press('End');
    const aheadMade = () => page.evaluate(() => window.zorvanta.runsAheadMade());
    await page.waitForFunction(() => window.zorvanta.idle() && window.zorvanta.aheadDone());
    let before = await runs();
    const checksBefore = await checks();
    const aheadBefore = await aheadMade();
    for (let i = 0; i < 24; ++i) {
      await page.keyboard.press(i % 2 ? 'Backspace' : ' ');
      await pause(125);
    }
    const typing = (await runs()) - before;
    const checkedWhileTyping = (await checks()) - checksBefore;
    const aheadWhileTyping = (await aheadMade()) - aheadBefore;
    check(`24 keys at 8 a second in Cmd.txt at full capacity (${result.points.length} points drawn): ` +
          `pictures shown while the keys go on (${typing})`, result.points.length === 2000 && typing >= 3);
    // The checker waits for the keys to pause (a key would wait behind it), and then explains the last text.
    check(`... the checker not run between them (findings of ${checkedWhileTyping} of the ${typing} pictures)`,
          checkedWhileTyping <= typing / 4, `${checkedWhileTyping}`);
    // Runs ahead are of the L keys next to a picture: while the keys change the text, none (each would be of a
    // text gone at the next key), but for those after a pause in the keys, two a picture at most.
    check(`... and no runs ahead made while the keys change the text (${aheadWhileTyping} for ${typing} pictures)`,
          aheadWhileTyping <= 2 * Math.max(checkedWhileTyping, 0), `${aheadWhileTyping}`);
    await page.waitForFunction(() => window.zorvanta.idle());
    const explained = await page.evaluate(() => ({ checks: document.body.dataset.checks, runs: document.body.dataset.runs,
      same: window.zorvanta.lastResult() === window.zorvanta.state.lastRun.result }));
    check('... and once they stop, the findings of the last picture come', explained.checks === explained.runs && explained.same,
          JSON.stringify(explained));
    await pause(1000);
    await page.focus('#l');
    before = await runs();
    const aheadBeforeHeld = await aheadMade();
    for (let i = 0; i < 45; ++i) {
      await page.keyboard.press('ArrowUp');
      await pause(33);
    }
    const held = (await runs()) - before;
    const aheadWhileHeld = (await aheadMade()) - aheadBeforeHeld;
    // How many runs ahead fit between keys depends on the machine: a fast one makes one after nearly every
    // picture, a slow one none (each key's run is still on its way when the next key comes). Said, not asserted.
    check(`L held (45 repeats at 30 a second): pictures shown while it is held (${held}; ${aheadWhileHeld} runs ` +
          'ahead made meanwhile), and no worker started again', held >= 2 && started.length === 0, started.join(' '));
    // What the keys may count on, by the page's own events: once a picture of a held key is shown, the run of the
    // next L is asked ahead of the next key, and that key takes it. Each key here comes as soon as the run ahead of
    // its L has been asked, whatever the machine's pace.
    await page.waitForFunction(() => window.zorvanta.idle() && window.zorvanta.aheadDone());
    const taken = [];
    for (let i = 0; i < 5; ++i) {
      const [shown, made] = await page.evaluate(() =>
        [window.zorvanta.state.runsShown, window.zorvanta.runsAheadAsked().made]);
      await page.keyboard.press('ArrowUp');
      await page.waitForFunction((n) => window.zorvanta.state.runsShown > n, {}, shown);
      const run = await page.evaluate(() => {
        const last = window.zorvanta.state.lastRun;
        return { L: last.result.L, foreseen: last.foreseen };
      });
      taken.push(run);
      // The run ahead of L + 1 asked since the key (among them perhaps one still due to the picture before).
      await page.waitForFunction((before, next) => {
        const asked = window.zorvanta.runsAheadAsked();
        return asked.L.slice(Math.max(0, asked.L.length - (asked.made - before))).includes(next);
      }, {}, made, String(run.L + 1));
    }
    const L0 = taken[0].L;
    check('... the next L\'s run made ahead while it is held: each key after the first takes the run asked ahead of it',
          taken.every((t, i) => t.L === L0 + i) && taken.slice(1).every((t) => t.foreseen === true),
          JSON.stringify(taken));
  } finally {
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// The sweep: in a worker of its own, a panel at a time with its progress, no task of the page's over 50 ms (the
// browser's PerformanceObserver), an L key answered before it ends, Cancel, and the sheet the batch runner's.
async function sweepGroup(browser) {
  const page = await openPage(browser);
  const chain = chainConstruction(2000);
  const dir = folderWith({ 'Axyz.txt': chain.axyz, 'Cmd.txt': chain.cmd });
  const files = await downloads(browser, page);
  try {
    await openThroughPicker(page, [join(dir, 'Axyz.txt'), join(dir, 'Cmd.txt')]);
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => Math.round(e.duration))))
        .observe({ type: 'longtask' });
    });
    await page.$eval('#sweep-list', (e) => { e.value = '0:7:1'; });
    const sheets = (n) => page.waitForFunction((n) => document.getElementById('sweep-box').dataset.sheets === String(n),
                                               { timeout: 300000 }, n);
    // The progress as it stands when the message tells a later panel, read in the same look: a fast sweep may have
    // ended by the time a second look came.
    const progressed = () => page.waitForFunction(() => {
      const p = document.getElementById('sweep-progress');
      return /panel [3-8] of 8/.test(document.getElementById('sweep-message').textContent) &&
        { hidden: p.hidden, value: p.value, max: p.max };
    });
    await page.click('#sweep-run');
    const progress = await (await progressed()).jsonValue();
    await sheets(1);
    const longTasks = await page.evaluate(() => window.longTasks);
    check('a sweep of 8 panels: its progress told panel by panel', !progress.hidden && progress.max === 8 && progress.value >= 2,
          JSON.stringify(progress));
    check('... and no task of the page over 50 ms while it ran', longTasks.length === 0, `${longTasks.join(', ')} ms`);
    const sheet = await files.download('#sweep-get');
    const nomera = await page.$eval('#nomera', (n) => n.checked);
    const native = spawnSync(nativeBatch, ['--sweep', '0:7:1', '--sheet', 'native.svg', '--size', '512x384',
                                           ...(nomera ? ['--nomera'] : [])], { cwd: dir });
    const nativeSheet = native.status === 0 ? readFileSync(join(dir, 'native.svg')) : null;
    check('... its sheet the batch runner\'s --sweep --sheet byte for byte', sheet.bytes && nativeSheet &&
          sheet.bytes.equals(nativeSheet), `${sheet.bytes?.length} bytes against ${nativeSheet?.length}`);

    // The sheet on screen: a sweep of one panel, whose sheet the box shows at its own size, holds the batch
    // runner's picture in its place (16 pixels in, below the caption's band of 24) in a grey frame: its panel's
    // picture put there by the page as it came, and with the same scale, the sheet's pictures made by the worker.
    await page.$eval('#sweep-list', (e) => { e.value = '40'; });
    const at40 = nativeRun(dir, '40', nomera);
    let sheetCount = 1;
    for (const sameScale of [false, true]) {
      if (sameScale) await page.click('#sweep-same');
      await page.click('#sweep-run');
      await sheets(++sheetCount);
      const onScreen = await page.evaluate(() => {
        const canvas = document.getElementById('sweep-sheet');
        const copy = new OffscreenCanvas(canvas.width, canvas.height);
        const g = copy.getContext('2d');
        g.drawImage(canvas, 0, 0);
        const rows = g.getImageData(16, 40, 512, 384).data;
        let s = '';
        for (let i = 0; i < rows.length; i += 0x8000) s += String.fromCharCode(...rows.subarray(i, i + 0x8000));
        return { width: canvas.width, rgba: btoa(s),
                 frame: [...g.getImageData(15, 39, 1, 1).data, ...g.getImageData(528, 424, 1, 1).data] };
      });
      check(`a sweep of one panel${sameScale ? ', same scale' : ''}: the sheet on screen holds the batch runner's ` +
            'picture in its place, framed in grey', onScreen.width === 16 + 512 + 16 &&
            Buffer.from(onScreen.rgba, 'base64').equals(at40.rgba) &&
            onScreen.frame.join() === '160,160,160,255,160,160,160,255', `${onScreen.width} wide, frame ${onScreen.frame}`);
      if (sameScale) await page.click('#sweep-same');
    }

    // An L key during a sweep: its picture before the sheet. A sweep of 64 panels, so that it is still on its way
    // when the key's picture comes, however fast a panel is. The sweep's next panel waits for the key's findings
    // (the panels done, when the key is pressed and when its findings come).
    await page.$eval('#sweep-list', (e) => { e.value = '0:63:1'; });
    await page.click('#sweep-run');
    await page.waitForFunction(() => /panel ([3-9]|1\d) of 64/.test(document.getElementById('sweep-message').textContent));
    await page.evaluate(() => {
      const done = () => document.getElementById('sweep-progress').value;
      window.sweepAt = {};
      window.addEventListener('keydown', () => { window.sweepAt.key = done(); }, { capture: true, once: true });
      new MutationObserver((_, o) => { window.sweepAt.findings = done(); o.disconnect(); })
        .observe(document.body, { attributes: true, attributeFilter: ['data-checks'] });
    });
    const next = nextResult(page);
    await page.focus('#l');
    await page.keyboard.press('ArrowUp');
    await next;
    const sheetsWhenDrawn = await page.$eval('#sweep-box', (b) => b.dataset.sheets);
    const sweepAt = await page.evaluate(() => window.sweepAt);
    await sheets(4);
    check('an L key during a sweep draws before the sweep ends', sheetsWhenDrawn === '3');
    check('... and no panel after the one on its way runs before its findings come', sweepAt.findings <= sweepAt.key + 1,
          JSON.stringify(sweepAt));

    // Cancel: the sweep (of 64 panels still) ends at once, with no sheet.
    await page.click('#sweep-run');
    await page.waitForFunction(() => /panel \d+ of 64/.test(document.getElementById('sweep-message').textContent));
    await page.click('#sweep-cancel');
    await pause(1500);
    const after = await page.evaluate(() => ({ message: document.getElementById('sweep-message').textContent,
      sheets: document.getElementById('sweep-box').dataset.sheets, canRun: !document.getElementById('sweep-run').disabled }));
    check('Cancel ends the sweep: said, no sheet, a new one can start', after.message === 'cancelled' && after.sheets === '4' &&
          after.canRun, JSON.stringify(after));
  } finally {
    await files.close();
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// What a person meets besides: refusals that stay, a picture marked when it is not of the text, line ends and a
// byte-order mark kept byte for byte, many boxes in few notices, the newcomer's start, and the focus ring.
async function livingGroup(browser) {
  const page = await openPage(browser);
  const house = (file) => readFileSync(join(root, 'examples', 'house', file));
  const dir = folderWith({ 'Axyz.txt': house('Axyz.txt'), 'Otvet.txt': 'a report\r\n' });
  mkdirSync(join(dir, 'big'));
  writeFileSync(join(dir, 'big', 'Cmd.txt'), Buffer.alloc((1 << 20) + 1, 0x20));
  const files = await downloads(browser, page);
  try {
    // A pair one of whose files is refused opens neither (the other alone would make a construction of two
    // different pairs): said, and no run; a file that is not one of the two is passed over, and its refusal stays
    // after the run of the pair taken.
    {
      await page.evaluate(() => document.getElementById('notices').replaceChildren());
      const textsBefore = await editorTexts(page);
      const runsBefore = await page.evaluate(() => document.body.dataset.runs);
      await dropPaths(page, [join(dir, 'Axyz.txt'), join(dir, 'big', 'Cmd.txt')], 700, 300);
      await page.waitForFunction(() => [...document.querySelectorAll('.notice')].some((n) => n.textContent.includes('whole or not at all')),
                                 { timeout: 10000 }).catch(() => {});
      await pause(500);
      const notices = await noticeTexts(page);
      check('a pair whose Cmd.txt is over 1 MiB: neither opened, said, the files on screen as they were, no run',
            notices.some((n) => n.includes('"Cmd.txt" has 1048577 bytes')) && notices.some((n) => n.includes('Nor was Axyz.txt opened')) &&
            same(await editorTexts(page), textsBefore) && await page.evaluate(() => document.body.dataset.runs) === runsBefore,
            notices.join(' | '));
    }
    for (const [paths, refused] of [[[join(dir, 'Axyz.txt'), join(root, 'examples', 'house', 'Cmd.txt'), join(dir, 'Otvet.txt')],
                                     '"Otvet.txt" is not Axyz.txt or Cmd.txt']]) {
      await page.evaluate(() => document.getElementById('notices').replaceChildren());
      const next = nextResult(page);
      await dropPaths(page, paths, 700, 300);
      await next;
      await pause(300);
      const notices = await noticeTexts(page);
      check(`${refused}: its notice stays after the run of the file taken`, notices.some((n) => n.includes(refused)),
            notices.join(' | '));
    }

    // Some 2000 boxes (a point built again at each command): a few notices, each with its count, the picture in
    // sight below them, and the Problems list counting what it does not show.
    const again = ['Again: point 2 built again and again', '1 1', ...Array(1999).fill('1 2 1'), '0'].join('\r\n') + '\r\n';
    writeFileSync(join(dir, 'Cmd.txt'), again);
    let next = nextResult(page);
    await dropPaths(page, [join(dir, 'Axyz.txt'), join(dir, 'Cmd.txt')], 700, 300);
    const many = await next;
    const shown = await page.evaluate(() => ({ notices: document.querySelectorAll('.notice').length,
      panelTop: document.getElementById('panel').getBoundingClientRect().top, window: innerHeight,
      listed: document.querySelectorAll('#problems li').length }));
    check(`${many.boxes.length} boxes of a run: ${shown.notices} notices, the picture in sight below them, ` +
          `${shown.listed} entries listed of ${many.diagnostics.length} findings`, many.boxes.length > 1000 &&
          shown.notices <= 5 && shown.panelTop < shown.window / 2 && shown.listed <= 201, JSON.stringify(shown));
    // The notices the band hides below its edge are told under it, until the list is scrolled to its end.
    await pause(100);
    const hint = await page.evaluate(() => {
      const band = document.getElementById('notices');
      const more = document.getElementById('notices-more');
      const edge = band.getBoundingClientRect().bottom;
      return { text: more.hidden ? null : more.textContent, overflows: band.scrollHeight > band.clientHeight,
               below: [...band.children].filter((n) => n.getBoundingClientRect().bottom > edge + 1).length };
    });
    await page.$eval('#notices', (b) => { b.scrollTop = b.scrollHeight; });
    await pause(200);
    const toldAtEnd = await page.$eval('#notices-more', (m) => (m.hidden ? null : m.textContent));
    check(`... the notices below the band's edge told under it ("${hint.text}"), and not once it is scrolled to its end`,
          hint.overflows && hint.below > 0 && hint.text === `${hint.below} notice${hint.below > 1 ? 's' : ''} cut off below: ` +
          'scroll the list' && toldAtEnd === null, `${JSON.stringify(hint)}, at the end: ${toldAtEnd}`);
    next = nextResult(page);
    await dropPaths(page, [join(root, 'examples', 'house', 'Cmd.txt')], 700, 300);
    await next;

    // The status in words; the notes apart from the problems.
    const status = await page.$eval('#status', (s) => s.textContent);
    const lists = await page.evaluate(() => ({ problems: document.getElementById('problem-count').textContent,
      notes: document.querySelectorAll('#notes li').length, notesOpen: document.getElementById('notes-box').open }));
    check('the house: "drew 14 points" in the status, no problems, its notes apart and collapsed',
          /^L = -?\d+: drew 14 points, \d+ ms$/.test(status) && lists.problems === '' && lists.notes > 0 && !lists.notesOpen,
          `${status}; ${JSON.stringify(lists)}`);

    // A run that draws nothing: the picture before it is marked, and its tooltips say why.
    const point = (await page.evaluate(() => window.zorvanta.lastResult())).points[0];
    await page.click('#l', { clickCount: 3 });
    await page.keyboard.type('x');
    await page.waitForFunction(() => window.zorvanta.lastResult() && window.zorvanta.lastResult().end === 'error_box');
    const stale = await page.$eval('#stale', (s) => (s.hidden ? null : s.textContent));
    const stoppedStatus = await page.$eval('#status', (s) => s.textContent);
    check('... its status names no L it did not read', /^L not a whole number: ended with an error box, \d+ ms$/
      .test(stoppedStatus), stoppedStatus);
    const box = await canvasBox(page);
    await page.mouse.move(box.left + (point.X + 0.5) * box.sx, box.top + (point.Y + 0.5) * box.sy);
    const tip = await page.$eval('#tooltip', (t) => (t.hidden ? null : t.textContent));
    const drawnL = await page.evaluate(() => window.zorvanta.state.drawnRun.result.L);
    check('an L that stops the run: the picture before it marked as of an earlier L, named with the L typed; its ' +
          'tooltip says so',
          stale === `This picture is of an earlier L (${drawnL}): with the same text, the L now set ("x") drew none ` +
                   '(its run ended with an error box).' && tip !== null && tip.startsWith(stale) &&
          tip.includes(`point ${point.n}`), `${stale} | ${tip}`);
    await page.mouse.move(2, 2);
    await page.click('#l', { clickCount: 3 });
    await page.keyboard.type('0');
    await page.waitForFunction(() => window.zorvanta.lastResult() && window.zorvanta.lastResult().end === 'drew');
    check('... and the mark gone once a run draws', await page.$eval('#stale', (s) => s.hidden));
    // A command on a point that is not there (line 3 of Cmd.txt, "1 2 1", made "1 2 19"): the text is named.
    await page.click('#cmd .cm-content');
    await page.keyboard.down('Control'); await page.keyboard.press('Home'); await page.keyboard.up('Control');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('End');
    await page.keyboard.type('9');
    await page.waitForFunction(() => window.zorvanta.lastResult() && window.zorvanta.lastResult().end === 'fatal');
    const staleText = await page.$eval('#stale', (s) => (s.hidden ? null : s.textContent));
    check('a text that stops the run: the picture before it marked as of an earlier text', staleText ===
          'This picture is of an earlier text: the text now on the left drew none (its run stopped at a bad input file).',
          staleText);
    const fileStopped = await page.$eval('#status', (s) => s.textContent);
    check('... and its status blames no L', /^(L = -?\d+: )?stopped at a bad input file, \d+ ms$/.test(fileStopped), fileStopped);
    await page.keyboard.press('Backspace');
    await page.waitForFunction(() => window.zorvanta.lastResult() && window.zorvanta.lastResult().end === 'drew');

    // Line ends and a byte-order mark: kept byte for byte through an edit; CR alone is one line, as read.
    const crOnly = Buffer.from(house('Axyz.txt').toString('latin1').replace(/\r?\n/g, '\r'), 'latin1');
    const bom = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), house('Axyz.txt')]);
    for (const [what, bytes] of [['CR alone', crOnly], ['a UTF-8 byte-order mark', bom]]) {
      writeFileSync(join(dir, 'Axyz.txt'), bytes);
      const next = nextResult(page);
      await dropPaths(page, [join(dir, 'Axyz.txt')], 700, 300);
      await next;
      const text = (await editorTexts(page))[0];
      await page.focus('#axyz .cm-content');
      await page.keyboard.down('Control'); await page.keyboard.press('End'); await page.keyboard.up('Control');
      await page.keyboard.type('x');
      await page.waitForFunction((n) => window.zorvanta.texts()[0].length === n, { timeout: 10000 }, text.length + 1).catch(() => {});
      await pause(200);
      const saved = await files.download('#get-axyz');
      check(`${what}: an edit keeps every other byte of the file`, saved.bytes && saved.bytes.equals(Buffer.concat([bytes, Buffer.from('x')])),
            saved.bytes ? `${saved.bytes.subarray(0, 12).toString('hex')} .. ${saved.bytes.length} bytes` : 'nothing saved');
      if (what === 'CR alone') check('CR alone: one line in the editor, as the reader reads it', !text.includes('\n') && text.includes('\r'));
    }

    // The newcomer: a start line, the example's name in its menu, the sweep in sight, L buttons; New replaces
    // edited work with an Undo.
    const start = await page.evaluate(() => ({ start: document.querySelector('.start').textContent,
      sweepOpen: document.getElementById('sweep-box').open }));
    check('a one-line start, and the sweep open', start.start === 'Edit the two files on the left; the picture follows; L bends the perspective.' &&
          start.sweepOpen, JSON.stringify(start));
    next = nextResult(page);
    await page.click('#l-up');
    const stepped = await next;
    check('the L + button: L = 1 and a run', stepped.L === 1 && await page.$eval('#l', (l) => l.value) === '1');
    const edited = await editorTexts(page);
    await page.click('#new');
    await page.click('#new-make');
    await page.waitForFunction(() => [...document.querySelectorAll('.notice')].some((n) => n.textContent.includes('Undo')));
    await page.evaluate(() => [...document.querySelectorAll('.notice button')].find((b) => b.textContent === 'Undo').click());
    await page.waitForFunction((t) => JSON.stringify(window.zorvanta.texts()) === t, { timeout: 10000 }, JSON.stringify(edited)).catch(() => {});
    check('New over edited work: an Undo that brings it back', same(await editorTexts(page), edited));
    await page.select('#examples', 'corridor');
    await page.waitForFunction(() => document.querySelector('#cmd .cm-line').textContent.startsWith('Corridor'));
    check('the Example menu names the example on screen', await page.$eval('#examples', (s) => s.value) === 'corridor');

    // The focus ring: on the panel, not the scaled picture.
    await page.focus('#picture');
    await page.keyboard.press('+');
    const ring = await page.evaluate(() => ({ canvas: getComputedStyle(document.getElementById('picture')).outlineStyle,
      panel: getComputedStyle(document.getElementById('panel')).boxShadow }));
    check('zoomed from the keyboard: the focus ring on the panel, the picture without an outline',
          ring.canvas === 'none' && ring.panel.includes('42, 98, 201'), JSON.stringify(ring));
  } finally {
    await files.close();
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// A tablet: a tap on a point shows its tooltip and a tap elsewhere hides it; two fingers pinch the picture.
async function tabletGroup(browser) {
  const page = await openPage(browser, { width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  try {
    const result = await openCase(page, 'house', '0', false);
    const box = await canvasBox(page);
    const p = result.points[result.points.length - 1];
    await page.touchscreen.tap(box.left + (p.X + 0.5) * box.sx, box.top + (p.Y + 0.5) * box.sy);
    const tip = await page.$eval('#tooltip', (t) => (t.hidden ? null : t.textContent));
    await page.touchscreen.tap(5, 5);
    const hidden = await page.$eval('#tooltip', (t) => t.hidden);
    check('a tap on a point shows its tooltip, a tap elsewhere hides it', tip !== null && tip.startsWith(`point ${p.n}`) && hidden,
          `${tip} | hidden after: ${hidden}`);
    const cx = box.left + box.width / 2;
    const cy = box.top + box.height / 2;
    const cdp = await page.createCDPSession();
    const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: spread === null ? [] :
      [{ x: cx - spread, y: cy, id: 1 }, { x: cx + spread, y: cy, id: 2 }] });
    await touch('touchStart', 20);
    for (const spread of [30, 40, 50, 60]) await touch('touchMove', spread);
    await touch('touchEnd', null);
    await cdp.detach();
    const m = await stageMatrix(page);
    check('two fingers moving apart zoom the picture in', m.a > 2 && m.a === m.d, m.text);
  } finally {
    await page.close();
  }
}

// The L keys step L as the run reads it: Up on "0x10" (16 to the run) gives 17, and a run at L = 17.
async function lStepGroup(browser) {
  const page = await openPage(browser);
  try {
    await openCase(page, 'house', '0', false);
    let next = page.evaluate(() => window.zorvanta.nextRun());
    await page.$eval('#l', (l) => { l.value = '0x10'; l.dispatchEvent(new Event('input')); });
    const typed = await next;
    await page.waitForFunction(() => window.zorvanta.idle());
    next = page.evaluate(() => window.zorvanta.nextRun());
    await page.focus('#l');
    await page.keyboard.press('ArrowUp');
    const stepped = await next;
    const shown = await page.$eval('#l', (l) => l.value);
    check('Up on L "0x10" (the run reads 16): L = 17 and a run at 17', typed.result.L === 16 && shown === '17' &&
          stepped.result.L === 17, `read ${typed.result.L}, shown "${shown}", run at ${stepped.result.L}`);
  } finally {
    await page.close();
  }
}

// The picture by keyboard and what leaves with the pointer: with the picture focused, ] and [ step from point to
// point with its tooltip shown and Enter marks its chain; a tooltip leaves a point that the next picture moved
// from under the pointer; zoomed, the focus ring shows on all four sides; the notices dismissed all at once.
async function keysGroup(browser) {
  const page = await openPage(browser);
  const dir = folderWith({ 'one.txt': 'x\n', 'two.txt': 'y\n', 'three.txt': 'z\n' });
  try {
    const result = await openCase(page, 'house', '0', false);
    const drawn = result.points.filter((p) => p.drawn);
    const tip = () => page.$eval('#tooltip', (t) => (t.hidden ? null : t.textContent));
    const names = (t, n) => t !== null && new RegExp(`^point ${n}[ \\n]`).test(t);
    await page.mouse.move(2, 2);
    await page.focus('#picture');
    await page.keyboard.press(']');
    const first = await tip();
    await page.keyboard.press(']');
    const second = await tip();
    await page.keyboard.press('[');
    await page.keyboard.press('[');
    const last = await tip();
    await page.keyboard.press('Enter');
    const red = await page.$eval('#marks', (c) => {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 3] && d[i] === 0xee) ++n;
      return n;
    });
    check(`the picture focused: ] and [ step from point to point with its tooltip (${drawn[0].n}, ${drawn[1].n}, then ` +
          `${drawn.at(-1).n}), Enter marks its chain`, names(first, drawn[0].n) && names(second, drawn[1].n) &&
          names(last, drawn.at(-1).n) && red > 25, `${first?.split('\n')[0]} | ${second?.split('\n')[0]} | ${last?.split('\n')[0]}; ${red} red pixels`);
    await page.keyboard.press('Escape');

    // The pointer on a point; then a run at another L moves the points.
    const box = await canvasBox(page);
    const p = drawn.at(-1);
    const at = { x: box.left + (p.X + 0.5) * box.sx, y: box.top + (p.Y + 0.5) * box.sy };
    await page.mouse.move(at.x, at.y);
    const before = await tip();
    const next = nextResult(page);
    await page.$eval('#l', (l) => { l.value = '40'; l.dispatchEvent(new Event('input')); });
    const moved = await next;
    await pause(100);
    const after = await tip();
    const px = Math.floor((at.x - box.left) / box.sx);
    const py = Math.floor((at.y - box.top) / box.sy);
    const under = moved.points.filter((q) => Math.abs(q.X - px) <= 3 && Math.abs(q.Y - py) <= 3);
    const q = moved.points.find((r) => r.n === p.n);
    check('a tooltip leaves a point that the next picture moved from under the pointer', names(before, p.n) &&
          (q.X !== p.X || q.Y !== p.Y) && (under.length ? names(after, under[0].n) : after === null),
          `${before?.split('\n')[0]} | then ${after?.split('\n')[0] ?? 'none'}, ${under.length} under the pointer`);
    await page.mouse.move(2, 2);

    // Zoomed from the keyboard: the ring on all four sides of the panel, over the zoomed picture.
    await page.focus('#picture');
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    await pause(100);
    const shot = await decodeInPage(page, await (await page.$('#panel')).screenshot({ type: 'png' }));
    const at2 = (x, y) => [...shot.rgba.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 3)].join();
    const sides = [at2(1, shot.height >> 1), at2(shot.width - 2, shot.height >> 1), at2(shot.width >> 1, 1), at2(shot.width >> 1, shot.height - 2)];
    check('zoomed, the picture\'s focus ring shows on all four sides', sides.every((c) => c === '42,98,201'), sides.join(' | '));
    await page.keyboard.press('0');

    // Three refusals, three notices: one click dismisses them all.
    await page.evaluate(() => document.getElementById('notices').replaceChildren());
    await dropPaths(page, ['one.txt', 'two.txt', 'three.txt'].map((n) => join(dir, n)), 700, 300);
    await page.waitForFunction(() => document.querySelectorAll('.notice').length === 3, { timeout: 10000 }).catch(() => {});
    const offered = await page.waitForFunction(() => !document.getElementById('notices-clear').hidden, { timeout: 10000 })
      .then(() => true, () => false);
    await page.click('#notices-clear');
    const left = await page.evaluate(() => ({ notices: document.querySelectorAll('.notice').length,
      hidden: document.getElementById('notices-clear').hidden }));
    check('three notices: "Dismiss all notices" dismisses them at once', offered && left.notices === 0 && left.hidden, JSON.stringify(left));
  } finally {
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// Long tasks: with 6,000 findings (every "." of a construction at full capacity made ","), keys in Cmd.txt give
// the page's main thread no task over 50 ms (the browser's PerformanceObserver); nor do L keys during a sweep.
async function longGroup(browser) {
  const page = await openPage(browser);
  const chain = chainConstruction(2000);
  const dir = folderWith({ 'Axyz.txt': chain.axyz.replace(/\./g, ','), 'Cmd.txt': chain.cmd });
  try {
    await openThroughPicker(page, [join(dir, 'Axyz.txt'), join(dir, 'Cmd.txt')]);
    await page.waitForFunction(() => window.zorvanta.idle() && window.zorvanta.aheadDone());
    const findings = await page.evaluate(() => window.zorvanta.lastResult().diagnostics.length);
    await page.click('#cmd .cm-line');
    await page.keyboard.press('End');
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => Math.round(e.duration))))
        .observe({ type: 'longtask' });
    });
    const checksBefore = await page.evaluate(() => Number(document.body.dataset.checks));
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press(i % 2 ? 'Backspace' : ' ');
      await pause(125);
    }
    await page.waitForFunction((n) => window.zorvanta.idle() && Number(document.body.dataset.checks) > n, {}, checksBefore);
    await pause(300);
    const typing = await page.evaluate(() => window.longTasks.splice(0));
    check(`typing with ${findings} findings: no task of the page's main thread over 50 ms, their findings shown`,
          findings >= 6000 && typing.length === 0, `${typing.join(', ')} ms`);

    // L keys during a sweep of 64 panels at full capacity: Up six times, 120 ms apart, each key's picture shown.
    await page.$eval('#sweep-list', (e) => { e.value = '0:630:10'; });
    await page.click('#sweep-run');
    await page.waitForFunction(() => /panel ([2-9]|[1-5]\d) of 64/.test(document.getElementById('sweep-message').textContent));
    await page.focus('#l');
    const runsBefore = await page.evaluate(() => Number(document.body.dataset.runs));
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('ArrowUp');
      await pause(120);
    }
    await page.waitForFunction((n) => Number(document.body.dataset.runs) >= n + 1 && window.zorvanta.idle(), {}, runsBefore);
    await pause(300);
    const during = await page.evaluate(() => window.longTasks.splice(0));
    const sweeping = await page.$eval('#sweep-run', (b) => b.disabled);
    await page.click('#sweep-cancel');
    check('L keys during a sweep at full capacity: no task of the page\'s main thread over 50 ms', sweeping && during.length === 0,
          `${during.join(', ')} ms${sweeping ? '' : ' (the sweep ended before)'}`);
  } finally {
    rmSync(dir, { recursive: true });
    await page.close();
  }
}

// Accessibility: axe-core (the page's own npm package) on the house with one typo at a laptop's and a tablet's
// size finds no violation (touch targets of 24 x 24 CSS pixels among its rules); the L buttons are as large; a
// notice's OK is named by what it says.
async function axeGroup(browser) {
  const source = readFileSync(join(root, 'web', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
  for (const viewport of [{ width: 1366, height: 768, deviceScaleFactor: 1 }, { width: 820, height: 1180, deviceScaleFactor: 2, hasTouch: true }]) {
    const page = await openPage(browser, viewport);
    try {
      await openCase(page, 'house', '0', false);
      // One typo: a letter in front of line 3's x, whose finding is a lint mark and a line in Problems.
      await page.click('#axyz .cm-content');
      await page.keyboard.down('Control'); await page.keyboard.press('Home'); await page.keyboard.up('Control');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Home');
      const next = nextResult(page);
      await page.keyboard.type('q');
      await next;
      await page.waitForFunction(() => window.zorvanta.idle() && document.querySelectorAll('#problems li').length > 0);
      await page.waitForSelector('.cm-lintRange');
      await page.evaluate(source);
      const found = await page.evaluate(() => window.axe.run(document, { rules: { 'target-size': { enabled: true } } })
        .then((r) => r.violations.map((v) => `${v.id} (${v.nodes.length}: ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(', ')})`)));
      const name = `${viewport.width}x${viewport.height}`;
      check(`axe-core at ${name}, the house with a typo: no violation`, found.length === 0, found.join('; '));
      // (A field in a label is touched through its label too.)
      const small = await page.$$eval('button, select, input, summary', (all) => all.map((e) => [e, (e.closest('label') || e).getBoundingClientRect()])
        .filter(([e, r]) => r.width > 0 && (r.width < 24 || r.height < 24) && !e.closest('.cm-editor'))
        .map(([e, r]) => `${e.id || e.textContent.trim().slice(0, 20)} ${Math.round(r.width)}x${Math.round(r.height)}`));
      check(`... and at ${name} every button, menu, field and summary at least 24 x 24 CSS pixels`, small.length === 0, small.join(', '));
    } finally {
      await page.close();
    }
  }
}

// The page built for the test beside the shipped one (BUILD_DIR/site-test): the same page, and the test's reach
// into its state (page/testing.js).
const { origin, server } = await serveSite(await buildSite(dirname(resolve(site)), true));
const browser = await launchChromium();
const groups = { points: pointsGroup, drop: dropGroup, download: downloadGroup, size: sizeGroup, keep: keepGroup,
                 documents: documentsGroup, axe: axeGroup, keys: keysGroup, long: longGroup,
                 live: liveGroup, sweep: sweepGroup, living: livingGroup, tablet: tabletGroup, lStep: lStepGroup };
if (only) {
  try {
    for (const name of only) await groups[name](browser, shots);
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  watch(page);

  // A fresh page opens the house; the first picture.
  await page.goto(origin + '/index.html');
  await page.evaluate(() => localStorage.clear());
  const started = Date.now();
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => Number(document.body.dataset.runs || 0) >= 1, { timeout: 120000 });
  console.log(`     page load to the first picture: ${Date.now() - started} ms`);
  await loaded(page);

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

  // The report: Otvet.txt decoded from Windows-1251, line for line; find marks the lines that hold the text (case
  // aside) and brings the first into sight, Enter the next.
  const reportText = new TextDecoder('windows-1251').decode(native.report).replace(/\r\n/g, '\n').replace(/\n$/, '');
  const reportShown = await page.evaluate(() => window.zorvanta.reportText());
  check('the report view: the batch runner\'s Otvet.txt decoded from Windows-1251', reportShown === reportText,
        JSON.stringify(reportShown.slice(0, 80)));
  const railLines = reportText.split('\n').filter((l) => l.toLowerCase().includes('rail'));
  await page.type('#find', 'RAIL');
  const currentLine = () => page.$eval('#report .cm-line.current', (l) => l.textContent);
  const firstHit = await currentLine();
  const marked = await page.$$eval('#report .cm-line.hit', (ls) => ls.map((l) => l.textContent));
  await page.keyboard.press('Enter');
  const secondHit = await currentLine();
  check('find in the report: the lines with the text marked, the first current, Enter the next',
        railLines.length > 2 && marked.length > 2 && marked.every((l) => railLines.includes(l)) &&
        firstHit === railLines[0] && secondHit === railLines[1], `${marked.length} marked, ${firstHit} | ${secondHit}`);
  await page.$eval('#find', (e) => { e.value = ''; });

  // L with the keyboard: Up gives L = 41 and another picture, Page Down 31. The run of Up was made while the page
  // waited (ahead of the key): its picture, report and findings must be those of a run made at the key.
  const before = (await canvasPixels(page)).base64;
  await page.waitForFunction(() => window.zorvanta.idle() && window.zorvanta.aheadDone());
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.focus('#l');
  await page.keyboard.press('ArrowUp');
  const up = await next;
  check('Up in the L field: L = 41 and a run', up.result.L === 41 && (await page.$eval('#l', (e) => e.value)) === '41',
        `L ${up.result.L}`);
  const after = (await canvasPixels(page)).base64;
  check('Up in the L field: the picture changed', before !== after);
  const at41 = nativePicture('corridor', '41', true);
  const report41 = new TextDecoder('windows-1251').decode(at41.report).replace(/\r\n/g, '\n').replace(/\n$/, '');
  check('... its run made ahead of the key, and its picture, report and findings those of L = 41: the batch ' +
        'runner\'s BMP, Otvet.txt and a checker run on L = 41',
        up.foreseen === true && Buffer.from(after, 'base64').equals(at41.rgba) &&
        (await page.evaluate(() => window.zorvanta.reportText())) === report41 &&
        up.result.checkOutput === nativeCheck('corridor', '41'),
        `foreseen ${up.foreseen}, ${JSON.stringify(up.result.checkOutput)}`);
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.keyboard.press('PageDown');
  const down = await next;
  check('Page Down in the L field: L = 31, run at the key (only the L keys next to it run ahead)',
        down.result.L === 31 && down.foreseen === false, `L ${down.result.L}, foreseen ${down.foreseen}`);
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
  await page.waitForFunction(() => window.zorvanta.lastResult().end === 'error_box');
  const ended = await page.evaluate(() => window.zorvanta.lastResult());
  const notices = await page.$$eval('.notice', (n) => n.map((x) => x.textContent));
  check('the error box is a notice with its text and English meaning', ended.boxes.length === 1 &&
        notices.length === 1 && notices[0].includes(ended.boxes[0].text.trim()) &&
        notices[0].includes(ended.boxes[0].meaning), notices.join(' | '));
  await page.click('#l', { clickCount: 3 });
  await page.keyboard.type('0');
  await page.waitForFunction(() => window.zorvanta.lastResult().end === 'drew');

  // A run that fails inside the worker (here its module made to throw, as a trap would): a notice, not a page left
  // waiting, and a new worker for the next run, which draws as before.
  const [moduleWorker] = page.workers();
  await moduleWorker.evaluate(() => ready.then((m) => { m._zv_run = () => { throw new Error('a trap in the module'); }; }));
  await page.evaluate(() => document.getElementById('notices').replaceChildren());
  next = page.evaluate(() => window.zorvanta.nextRun());
  await page.click('#pusk');
  const failed = await next;
  const failNotices = await page.$$eval('.notice', (n) => n.map((x) => x.textContent));
  check('a run that fails in the worker: a notice that says so, with what failed',
        failed.kind === 'failed' && failNotices.length === 1 && failNotices[0].includes('The run stopped in the page') &&
        failNotices[0].includes('a trap in the module'), failNotices.join(' | '));
  next = page.evaluate(() => window.zorvanta.nextRun().then((m) => m.result));
  await page.click('#pusk');
  const again = await next;
  check('... and the next run, in a new worker, draws', again.end === 'drew' && page.workers().length === 1,
        `${again.end}, ${page.workers().length} workers`);

  // The address holds the construction once the changes pause: a new tab on it shows the same files and L.
  await page.waitForFunction(() => window.zorvanta.addressKept());
  const link = page.url();
  const other = await browser.newPage();
  other.on('request', (r) => { if (!r.url().startsWith(origin) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) foreign.push(r.url()); });
  await other.evaluateOnNewDocument(() => localStorage.clear());
  await other.goto(link);
  await loaded(other);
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

  // A construction kept by an earlier page, its L and Nomera in the one entry with its files: it opens with them.
  const kept = await browser.newPage();
  await kept.goto(origin + '/index.html');
  await kept.evaluate((a, c) => {
    localStorage.clear();
    localStorage.setItem('zorvanta.construction', JSON.stringify({ a, c, L: '-15', n: 1 }));
  }, readFileSync(join(root, 'examples', 'corridor', 'Axyz.txt')).toString('base64url'),
  readFileSync(join(root, 'examples', 'corridor', 'Cmd.txt')).toString('base64url'));
  await kept.goto('about:blank');
  await kept.goto(origin + '/index.html');
  await loaded(kept);
  const keptShown = await kept.evaluate(() => ({ L: document.getElementById('l').value,
    nomera: document.getElementById('nomera').checked, title: document.querySelector('#cmd .cm-line').textContent }));
  check('a construction kept whole by an earlier page opens with its L and Nomera',
        keptShown.L === '-15' && keptShown.nomera && keptShown.title.startsWith('Corridor'), JSON.stringify(keptShown));
  await kept.close();

  await pointsGroup(browser);
  await dropGroup(browser);
  await downloadGroup(browser);
  await sizeGroup(browser, shots);
  await keepGroup(browser);
  await documentsGroup(browser);
  await liveGroup(browser);
  await sweepGroup(browser);
  await livingGroup(browser);
  await tabletGroup(browser);
  await lStepGroup(browser);
  await axeGroup(browser);
  await keysGroup(browser);
  await longGroup(browser);

  if (screenshot) {
    // The page as a person finds it, in a browser of its own storage: two constructions kept (one renamed), the
    // house on screen, the Recent list open.
    const context = await browser.createBrowserContext();
    const shot = watch(await context.newPage());
    shot.setDefaultTimeout(120000);
    await shot.setViewport({ width: 1400, height: 900, deviceScaleFactor: 1 });
    await shot.bringToFront();
    await shot.goto(origin + '/index.html');
    await loaded(shot);
    const keep = async (text) => {
      await shot.click('#cmd .cm-line');
      await shot.keyboard.press('End');
      await shot.keyboard.type(text);
      await shot.waitForFunction(() => window.zorvanta.addressKept() && window.zorvanta.documentId());
    };
    await keep(' (mine)');
    const house = await shot.evaluate(() => window.zorvanta.documentId());
    await shot.select('#examples', 'corridor');
    await shot.waitForFunction(() => window.zorvanta.texts()[1].startsWith('Corridor') && window.zorvanta.idle());
    await keep(' (kept)');
    await shot.click('#recent-box summary');
    await shot.waitForFunction(() => document.querySelectorAll('#recent li[data-id]').length === 2);
    await shot.click(`#recent li[data-id="${house}"] button[aria-label^="Rename"]`);
    await shot.waitForSelector('#recent li input');
    await shot.keyboard.down('Control'); await shot.keyboard.press('a'); await shot.keyboard.up('Control');
    await shot.keyboard.type('My house');
    await shot.keyboard.press('Enter');
    await shot.waitForFunction((id) => window.zorvanta.documents().then((ds) => ds.find((d) => d.id === id)?.name === 'My house'),
                               { polling: 200 }, house);
    await pause(300);  // the list made again
    const shown = shot.evaluate(() => window.zorvanta.nextRun().then(() => true));
    await shot.click(`#recent li[data-id="${house}"] .doc-open`);
    await shown;
    await shot.waitForFunction(() => window.zorvanta.idle());
    await shot.$$eval('.notice button.dismiss', (buttons) => buttons.forEach((b) => b.click()));
    await shot.mouse.move(2, 2);
    await shot.$$eval('.cm-scroller', (all) => all.forEach((e) => { e.scrollLeft = 0; }));
    await pause(300);
    await shot.screenshot({ path: screenshot });
    console.log(`     screenshot: ${screenshot}`);
    await context.close();
  }

  check('no request to anything but the page\'s own files', foreign.length === 0, foreign.join(' '));
  check('no error in the page\'s console', consoleErrors.length === 0, consoleErrors.join(' | '));
} finally {
  await browser.close();
  server.kill();
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
