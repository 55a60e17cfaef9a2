// The page's times in a real browser: Debian's chromium, headless, driven by puppeteer-core, each beside the
// module's own run under node on the same machine (the page's speed is the arithmetic's).
//   node web/bench/timing.mjs SITE_DIR FOLDER [--runs N]
// FOLDER holds the full-capacity Axyz.txt and Cmd.txt (scripts/full-capacity). Serves SITE_DIR with python3's
// http.server on a free port and prints, as the median of N runs (10 unless given):
//   - from the start of the page's load to the first picture (the shipped house): a first visit, in a browser
//     context of its own each time (nothing cached), and a reload of a page already visited (target < 1 s);
//   - the module's own run at full capacity under node (zv_run, L = 7, Nomera, 512x384), the time every other
//     figure is set beside;
//   - at full capacity: from a key in the L field (Up and Down, in turn) to the new picture (target: at most 1.3
//     times the module's run), with how many of those keys' runs the page made ahead while it waited; from the
//     last digit of an L typed to its picture, a value whose run was not made ahead (the page's own part beside a
//     run at the key); and from a keystroke in Cmd.txt to the new picture;
//   - the pictures shown while typing in Cmd.txt at 8 keys a second for 4 s (target: at least one for every two
//     module runs of that time, and no more than one for each key before the last), and the time from each key
//     to the next picture;
//   - a sweep of 8 panels (L 0:7:1) from the click to its sheet, against 8 module runs (target: at most 1.2
//     times), and the longest task of the page's main thread meanwhile (the browser's PerformanceObserver;
//     target < 50 ms; none over 50 ms is reported as none);
//   - the longest main-thread task during L keys in a sweep of 64 panels, and while typing with some 6,000
//     findings (every "." of the full-capacity construction made ","): target < 50 ms;
//   - beside an L key, an edit and a sweep, the page's own part of it: its time less the module's runs in the
//     page's workers, timed there (the runMs of the worker's answers), which is what the page adds to a run
//     whatever the arithmetic's speed.
// A picture counts as there at the first animation frame after the page has put it on the canvas: the page
// counts its runs shown in <body data-runs> once the picture is drawn, and a script that the page's own scripts
// never see records the time of each count and of each key, from the page's time origin (performance.now()), and
// hears the workers' answers beside the page. A sweep's sheet likewise: from the click on Sweep to the first frame
// after the page counts the sheet in data-sheets (not the driver's clock, whose round trips to the browser and
// polling for the count added some 10 to 20 ms).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { launchChromium, serveSite } from '../tests/chromium.mjs';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 10;
const [site, folder] = args;
if (!site || !folder || !(runs > 0)) {
  console.error('usage: node web/bench/timing.mjs SITE_DIR FOLDER [--runs N]');
  process.exit(2);
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
};
const show = (label, values, target, beside = '') => {
  const m = median(values);
  const verdict = target === undefined ? '' : `  (target ${target.toFixed(0)} ms) ${m <= target ? 'ok' : 'OVER'}`;
  console.log(`${label.padEnd(46)} ${m.toFixed(1).padStart(7)} ms  (${Math.min(...values).toFixed(1)} to ` +
              `${Math.max(...values).toFixed(1)}, ${values.length} runs)${beside}${verdict}`);
};
// The page's own part of a figure (its time less the runs in the page's workers), where its workers say how long
// their runs took (a page built before they did is not timed so).
const showOwn = (values, less = 'less the run in its worker') => {
  const timed = values.filter((v) => Number.isFinite(v));
  if (timed.length === values.length) show(`  the page's own part (${less})`, timed);
  else console.log(`  the page's own part: not timed (its workers do not say how long their runs took)`);
};

// Installed before any of the page's scripts: the time of every key and of every picture shown, and the module's
// run in the page's workers (their messages' runMs: zv_run, and each sweep panel's zv_sweep_panel).
function recorder() {
  const t = { keys: [], drawn: [], ran: [], sweepClicks: [], sheets: [] };
  window.zorvantaTiming = t;
  const PageWorker = window.Worker;
  window.Worker = function Worker(...args) {
    const worker = new PageWorker(...args);
    worker.addEventListener('message', (e) => {
      if (e.data && e.data.runMs >= 0) t.ran.push({ kind: e.data.kind, ms: e.data.runMs, foreseen: e.data.foreseen });
    });
    return worker;
  };
  window.addEventListener('keydown', () => t.keys.push(performance.now()), true);
  window.addEventListener('click', (e) => { if (e.target.id === 'sweep-run') t.sweepClicks.push(performance.now()); },
                          true);
  new MutationObserver((records) => {
    const now = (list) => requestAnimationFrame(() => list.push(performance.now()));
    if (records.some((r) => r.attributeName === 'data-sheets')) now(t.sheets);
    if (!records.some((r) => r.attributeName === 'data-runs')) return;
    const runs = Number(document.body.dataset.runs || 0);
    requestAnimationFrame(() => t.drawn.push({ runs, at: performance.now() }));
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-runs', 'data-sheets'] });
}

// The module's own runs under node: median times of zv_run at full capacity (L = 7, Nomera, 512x384) and of
// the 8 runs of a sweep's panels (L 0 to 7), the outputs read as the page's worker reads them.
async function moduleTimes() {
  const modulePath = resolve(site, 'zorvanta-web.js');
  const module = await createRequire(import.meta.url)(modulePath)({
    wasmBinary: readFileSync(modulePath.replace(/\.js$/, '.wasm')), print: () => {}, printErr: () => {} });
  try { module.FS.mkdir('/run'); } catch (e) { /* there */ }
  for (const name of ['Axyz.txt', 'Cmd.txt']) module.FS.writeFile('/run/' + name, readFileSync(join(folder, name)));
  const run = (L) => {
    module.ccall('zv_run', 'number', ['string', 'number', 'number', 'number'], [String(L), 1, 512, 384]);
    for (const name of ['result.json', 'pixels', 'points', 'labels.json', 'Otvet.txt', 'OtvetBMP.bmp']) {
      const size = module.ccall('zv_output_size', 'number', ['string'], [name]);
      const at = module.ccall('zv_output_data', 'number', ['string'], [name]);
      if (size > 0) module.HEAPU8.slice(at, at + size);
    }
  };
  run(7);  // the first, on the baseline compiler's code
  const one = [];
  const eight = [];
  for (let i = 0; i < runs; ++i) {
    let t = performance.now();
    run(7);
    one.push(performance.now() - t);
    t = performance.now();
    for (let L = 0; L < 8; ++L) run(L);
    eight.push(performance.now() - t);
  }
  return { one: median(one), eight: median(eight) };
}

const own = await moduleTimes();
console.log(`${'the module under node: one run at full capacity'.padEnd(46)} ${own.one.toFixed(1).padStart(7)} ms`);
console.log(`${'the module under node: 8 runs, L 0 to 7'.padEnd(46)} ${own.eight.toFixed(1).padStart(7)} ms`);
const ratio = (m) => `  ${(m / own.one).toFixed(2)} times the module's run`;

const { origin, server } = await serveSite(site);
const browser = await launchChromium();

// A page of a fresh context with the recorder, and the time of its first picture after a load.
async function freshPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  await page.evaluateOnNewDocument(recorder);
  return { context, page };
}
const firstPicture = async (page) => {
  await page.waitForFunction(() => window.zorvantaTiming.drawn.length >= 1);
  return page.evaluate(() => window.zorvantaTiming.drawn[0].at);
};
// Does `act` and gives the time from the key it presses to the picture of the run it starts, and that time less
// the module's run in the page's worker: the page's own part (own).
async function keyToPicture(page, act) {
  const before = await page.evaluate(() => ({ runs: Number(document.body.dataset.runs || 0),
                                             keys: window.zorvantaTiming.keys.length,
                                             ran: window.zorvantaTiming.ran.length }));
  await act();
  await page.waitForFunction((runs) => window.zorvantaTiming.drawn.some((d) => d.runs > runs), {}, before.runs);
  // Quiet before the next key, so that no run is on its way: its checker's findings come (<body data-checks>).
  await page.waitForFunction(() => document.body.dataset.checks === document.body.dataset.runs, { polling: 20 });
  await new Promise((r) => setTimeout(r, 100));
  return page.evaluate((before) => {
    const t = window.zorvantaTiming;
    const total = t.drawn.find((d) => d.runs > before.runs).at - t.keys[before.keys];
    const ran = t.ran.slice(before.ran).find((r) => r.kind === 'run');
    return { total, own: ran ? total - ran.ms : null, foreseen: Boolean(ran && ran.foreseen) };
  }, before);
}

// Keys at 8 a second in Cmd.txt for 4 s: the pictures shown from the first key to the last.
async function typing(page) {
  await new Promise((r) => setTimeout(r, 500));
  const from = await page.evaluate(() => ({ keys: window.zorvantaTiming.keys.length, drawn: window.zorvantaTiming.drawn.length }));
  for (let i = 0; i < 32; ++i) {
    await page.keyboard.press(String.fromCharCode(97 + i % 26));  // each text one never run before
    await new Promise((r) => setTimeout(r, 125));
  }
  const { shown, span, keys, lags } = await page.evaluate((from) => {
    const t = window.zorvantaTiming;
    const keys = t.keys.slice(from.keys);
    const drawn = t.drawn.slice(from.drawn);
    const first = keys[0];
    const lastKey = keys[keys.length - 1];
    // From each key but the last to the first picture after it.
    const lags = keys.slice(0, -1).map((k) => drawn.find((d) => d.at > k)).map((d, i) => (d ? d.at - keys[i] : NaN));
    return { shown: drawn.filter((d) => d.at >= first && d.at <= lastKey).length, span: lastKey - first,
             keys: keys.length, lags: lags.filter((l) => !Number.isNaN(l)) };
  }, from);
  // One picture for each two module runs, but no more than the keys can ask for: one for each key before the
  // last, whose picture comes after it (the module's run shorter than two keys apart, the target would ask for
  // pictures of texts never typed).
  const wanted = Math.min(Math.floor(span / (2 * own.one)), keys - 1);
  console.log(`${'full capacity: pictures while typing, 8 keys/s'.padEnd(46)} ${String(shown).padStart(7)}     in ` +
              `${(span / 1000).toFixed(1)} s, one each ${(span / Math.max(shown, 1)).toFixed(0)} ms  (target: at least ` +
              `${wanted}, one each two module runs, one a key at most) ${shown >= wanted ? 'ok' : 'UNDER'}`);
  if (lags.length) show('  from a key to the next picture while typing', lags, undefined, ratio(median(lags)));
  await new Promise((r) => setTimeout(r, 1000));
}

// A sweep of 8 panels from the click to its sheet, and the longest main-thread task meanwhile: the first, which
// starts the sweep's worker (and compiles the module there), and the next ones, in the worker already there.
async function sweep(page) {
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
      .observe({ type: 'longtask' });
  });
  await page.$eval('#sweep-list', (e) => { e.value = '0:7:1'; });
  const times = [];
  const owns = [];  // each sweep less its panels' runs in the sweep's worker
  for (let i = 0; i < 3; ++i) {
    const before = await page.$eval('#sweep-box', (b) => Number(b.dataset.sheets || 0));
    const ran = await page.evaluate(() => window.zorvantaTiming.ran.length);
    await page.click('#sweep-run');
    await page.waitForFunction((n) => window.zorvantaTiming.sheets.length > n, { timeout: 600000 }, before);
    // From the click to the sheet on screen, as the page's clock has them (as for the pictures).
    times.push(await page.evaluate(() => {
      const t = window.zorvantaTiming;
      return t.sheets[t.sheets.length - 1] - t.sweepClicks[t.sweepClicks.length - 1];
    }));
    const panels = await page.evaluate((from) => window.zorvantaTiming.ran.slice(from)
      .filter((r) => r.kind === 'sweep-panel').map((r) => r.ms), ran);
    owns.push(panels.length ? times[i] - panels.reduce((sum, ms) => sum + ms, 0) : NaN);
  }
  const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
  show('full capacity: the first sweep of 8 panels', times.slice(0, 1), undefined,
       `  ${(times[0] / own.eight).toFixed(2)} times 8 module runs (its worker started)`);
  show('full capacity: sweep of 8 panels to its sheet', times.slice(1), 1.2 * own.eight,
       `  ${(median(times.slice(1)) / own.eight).toFixed(2)} times 8 module runs`);
  showOwn(owns.slice(1), 'less the panels\' runs');
  console.log(`${'  the longest main-thread task of the 3 sweeps'.padEnd(46)} ${longest.toFixed(1).padStart(7)} ms  (target < 50 ms; ` +
              `0: none over 50 ms) ${longest < 50 ? 'ok' : 'OVER'}`);
}

// The longest main-thread task (the browser's PerformanceObserver; none over 50 ms is reported as none) while
// `act` goes on, from the keys it presses until the page is idle again.
async function longestTask(page, act) {
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
      .observe({ type: 'longtask' });
  });
  await act();
  await new Promise((r) => setTimeout(r, 1500));
  return page.evaluate(() => Math.max(0, ...window.longTasks));
}
const showLongest = (label, ms) => console.log(`${label.padEnd(46)} ${ms.toFixed(1).padStart(7)} ms  (target < 50 ms; ` +
                                               `0: none over 50 ms) ${ms < 50 ? 'ok' : 'OVER'}`);

// L keys during a sweep of 64 panels (Up six times, 120 ms apart), and keys in Cmd.txt at 8 a second with some
// 6,000 findings (every "." of the construction made ","): the longest main-thread task of each.
async function longTasks(page, commas) {
  await page.$eval('#sweep-list', (e) => { e.value = '0:630:10'; });
  await page.click('#sweep-run');
  await page.waitForFunction(() => /panel ([2-9]|[1-5]\d) of 64/.test(document.getElementById('sweep-message').textContent),
                             { timeout: 600000 });
  await page.focus('#l');
  showLongest('full capacity: L keys during a sweep, longest task', await longestTask(page, async () => {
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('ArrowUp');
      await new Promise((r) => setTimeout(r, 120));
    }
  }));
  await page.click('#sweep-cancel');
  const { context, page: other } = await freshPage();
  await other.goto(commas);
  await firstPicture(other);
  await other.waitForFunction(() => document.getElementById('problem-count').textContent !== '', { timeout: 120000 });
  const findings = await other.$eval('#problem-count', (c) => c.textContent.replace(/[()]/g, ''));
  await other.click('#cmd .cm-line');
  await other.keyboard.press('End');
  showLongest(`typing with ${findings} findings, longest task`, await longestTask(other, async () => {
    for (let i = 0; i < 12; ++i) {
      await other.keyboard.press(i % 2 ? 'Backspace' : ' ');
      await new Promise((r) => setTimeout(r, 125));
    }
  }));
  await context.close();
}

try {
  const firstVisit = [];
  const reload = [];
  for (let i = 0; i < runs; ++i) {
    const { context, page } = await freshPage();
    await page.goto(origin + '/index.html');
    firstVisit.push(await firstPicture(page));
    await page.reload();
    reload.push(await firstPicture(page));
    await context.close();
  }
  show('page load to the first picture, first visit', firstVisit, 1000);
  show('page load to the first picture, reload', reload, 1000);

  // Full capacity in the address, as a link that holds a construction gives it: L = 7, Nomera ticked.
  const base64url = (file) => readFileSync(join(folder, file)).toString('base64url');
  const link = `${origin}/index.html#a=${base64url('Axyz.txt')}&c=${base64url('Cmd.txt')}&L=7&n=1`;
  const { context, page } = await freshPage();
  await page.goto(link);
  await firstPicture(page);
  const drew = await page.evaluate(() => document.getElementById('status').textContent);
  if (!/: drew /.test(drew)) throw new Error(`the full-capacity run did not draw: ${drew}`);

  const lKey = [];
  await page.focus('#l');
  for (let i = 0; i < runs; ++i) lKey.push(await keyToPicture(page, () => page.keyboard.press(i % 2 ? 'ArrowDown' : 'ArrowUp')));
  show('full capacity: L key to the new picture', lKey.map((k) => k.total), 1.3 * own.one, ratio(median(lKey.map((k) => k.total))));
  console.log(`  its run made ahead of the key (while the page waited): ${lKey.filter((k) => k.foreseen).length} of ${lKey.length} keys`);
  showOwn(lKey.map((k) => k.own));

  // An L whose run nobody made ahead: typed, its first digit (untimed) and then its last (timed), each value at
  // least 3 from every other, so that no run made ahead (the values next to one shown) is the one asked for.
  const typed = [];
  for (let i = 0; i < runs; ++i) {
    const digits = String(10 + 3 * i);
    await page.click('#l', { clickCount: 3 });
    await keyToPicture(page, () => page.keyboard.type(digits.slice(0, -1)));
    typed.push(await keyToPicture(page, () => page.keyboard.type(digits.slice(-1))));
  }
  show('full capacity: L typed, a value not run ahead', typed.map((k) => k.total), undefined,
       `${ratio(median(typed.map((k) => k.total)))} (${typed.filter((k) => k.foreseen).length} run ahead)`);
  showOwn(typed.map((k) => k.own));

  const edit = [];
  await page.click('#cmd .cm-line');
  await page.keyboard.press('End');
  // A letter more at the end of the title line each time: each text one never run before.
  for (let i = 0; i < runs; ++i) edit.push(await keyToPicture(page, () => page.keyboard.press(String.fromCharCode(97 + i % 26))));
  show('full capacity: edit in Cmd.txt to the picture', edit.map((k) => k.total));
  console.log(`  of a run kept (a text run before): ${edit.filter((k) => k.foreseen).length} of ${edit.length} edits`);
  showOwn(edit.map((k) => k.own));
  const last = await page.evaluate(() => document.getElementById('status').textContent);
  if (!/: drew /.test(last)) throw new Error(`the edited construction did not draw: ${last}`);
  await typing(page);
  await sweep(page);
  const commas = `${origin}/index.html#a=${Buffer.from(readFileSync(join(folder, 'Axyz.txt'), 'latin1').replace(/\./g, ','), 'latin1')
    .toString('base64url')}&c=${base64url('Cmd.txt')}&L=7&n=1`;
  await longTasks(page, commas);
  await context.close();
} finally {
  await browser.close();
  server.kill();
}
