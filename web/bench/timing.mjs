// The page's times in a real browser: Debian's chromium, headless, driven by puppeteer-core.
//   node web/bench/timing.mjs SITE_DIR FOLDER [--runs N]
// FOLDER holds the full-capacity Axyz.txt and Cmd.txt (scripts/full-capacity). Serves SITE_DIR with python3's
// http.server on a free port and prints, as the median of N runs (10 unless given):
//   - from the start of the page's load to the first picture (the shipped house): a first visit, in a browser
//     context of its own each time (nothing cached), and a reload of a page already visited;
//   - at full capacity with numbers (L = 7, the picture 512x384): from a key in the L field (Up and Down, in
//     turn) to the new picture, and from a keystroke in Cmd.txt (a space at the end of its title line, then
//     Backspace) to the new picture.
// A picture counts as there at the first animation frame after the page has put it on the canvas: the page
// counts its runs shown in <body data-runs> once the picture is drawn, and a script that the page's own scripts
// never see records the time of each count and of each key, from the page's time origin (performance.now()).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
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
const show = (label, values, target) => {
  const m = median(values);
  const verdict = target === undefined ? '' : `  (target ${target} ms) ${m <= target ? 'ok' : 'OVER'}`;
  console.log(`${label.padEnd(46)} ${m.toFixed(1).padStart(7)} ms  (${Math.min(...values).toFixed(1)} to ` +
              `${Math.max(...values).toFixed(1)}, ${values.length} runs)${verdict}`);
};

// Installed before any of the page's scripts: the time of every key and of every picture shown.
function recorder() {
  const t = { keys: [], drawn: [] };
  window.zorvantaTiming = t;
  window.addEventListener('keydown', () => t.keys.push(performance.now()), true);
  new MutationObserver(() => {
    const runs = Number(document.body.dataset.runs || 0);
    requestAnimationFrame(() => t.drawn.push({ runs, at: performance.now() }));
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-runs'] });
}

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
// Does `act` and gives the time from the key it presses to the picture of the run it starts.
async function keyToPicture(page, act) {
  const before = await page.evaluate(() => ({ runs: Number(document.body.dataset.runs || 0),
                                             keys: window.zorvantaTiming.keys.length }));
  await act();
  await page.waitForFunction((runs) => window.zorvantaTiming.drawn.some((d) => d.runs > runs), {}, before.runs);
  // Quiet before the next key, so that no run is on its way.
  await new Promise((r) => setTimeout(r, 100));
  return page.evaluate((before) => {
    const t = window.zorvantaTiming;
    return t.drawn.find((d) => d.runs > before.runs).at - t.keys[before.keys];
  }, before);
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
  show('full capacity: L key to the new picture', lKey, 100);

  const edit = [];
  await page.click('#cmd .cm-line');
  await page.keyboard.press('End');
  for (let i = 0; i < runs; ++i) edit.push(await keyToPicture(page, () => page.keyboard.press(i % 2 ? 'Backspace' : ' ')));
  show('full capacity: edit in Cmd.txt to the picture', edit);
  const last = await page.evaluate(() => document.getElementById('status').textContent);
  if (!/: drew /.test(last)) throw new Error(`the edited construction did not draw: ${last}`);
  await context.close();
} finally {
  await browser.close();
  server.kill();
}
