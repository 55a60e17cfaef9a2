// Zorvanta in a web page: the two files in editors, a run in a worker as they change, the picture pixel for pixel.
// The page's state and its actions are state.js's; each view is a module of its own, wired here.
import { state, actions, on, FILES } from './state.js';
import * as client from './client.js';
import { pictureSize, showPictureSize, wirePicture } from './picture.js';
import { notice, showRunBoxes, wireNotices } from './notices.js';
import { wireFindings, editorsCame, jumpTo, marksInView } from './findings.js';
import { restore, wireKeep } from './keep.js';
import { wireFiles, openExample } from './files.js';
import { wireSweep } from './sweep.js';
import { wireRecent } from './recent.js';

const EDITORS_AFTER_MS = 3000;
const RUNNING_AFTER_MS = 300;
const RESIZE_RUN_AFTER_MS = 200;
const $ = (id) => document.getElementById(id);

// The editors: loaded once the first picture is shown (or, should no run come, after EDITORS_AFTER_MS), so that
// the picture does not wait for them; until then each file is its text.
let editorsAsked = false;
function loadEditors() {
  if (editorsAsked) return;
  editorsAsked = true;
  import('./editors.js').then((module) => {
    const views = {};
    for (const name of FILES) {
      const parent = $(name === 'Axyz.txt' ? 'axyz' : 'cmd');
      actions.attachEditor(name, (text) => (views[name] = module.makeEditor(name, parent, text, () => actions.edited(),
                                                                             () => marksInView(name))));
    }
    editorsCame(module, views);
    // Once they have measured themselves and laid out the lines in sight, in their first frame.
    requestAnimationFrame(() => { document.body.dataset.editors = '1'; });
  }, (error) => {
    notice({ error: true, text: 'The editors could not be loaded', meaning: `${error}; reload the page to try again` });
  });
}

// ---- The toolbar and the status ---------------------------------------------------------------------------------

const ENDS = { drew: 'drew', error_box: 'ended with an error box', parallel: 'stopped at parallel lines',
               fatal: 'stopped at a bad input file' };
let runningTimer = null;

function statusOf(message) {
  const { result } = message;
  const points = client.pointCount(message);
  const what = result.end === 'drew' ? `drew ${points} point${points === 1 ? '' : 's'}` : ENDS[result.end];
  // L is null where the run read no whole number from its text (the run then ends with the box that says so), and
  // where it stopped at a file before it read L: then L is not named.
  if (result.L === null && result.end === 'fatal') return `${what}, ${Math.round(message.milliseconds)} ms`;
  const L = result.L === null ? 'L not a whole number' : `L = ${result.L}`;
  return `${L}: ${what}, ${Math.round(message.milliseconds)} ms`;
}

function showRun(message) {
  clearTimeout(runningTimer);
  runningTimer = null;
  showRunBoxes(message.result.boxes, message.result.fatal);
  $('status').textContent = statusOf(message);
  $('get-report').disabled = !message.report;
  for (const id of ['get-bmp', 'get-png', 'get-svg']) $(id).disabled = !message.pixels;
  if (!editorsAsked) requestAnimationFrame(() => setTimeout(loadEditors, 0));
  document.body.dataset.runs = String(state.runsShown);
}

// A run of the construction as it is: "running…" only for one that takes a while (a quick one's picture comes
// before it would be read).
function run() {
  if (!runningTimer) runningTimer = setTimeout(() => { $('status').textContent = 'running…'; }, RUNNING_AFTER_MS);
  client.request();
}

// The toolbar's fields from the state, where the state changed without them (a file opened, a step of L).
function showSettings() {
  if ($('l').value !== state.L) $('l').value = state.L;
  if ($('nomera').checked !== state.nomera) $('nomera').checked = state.nomera;
  // Only when it changes: setting a menu's value costs the key that changes L a millisecond or two.
  const example = [...$('examples').options].some((o) => o.value === state.example) ? state.example : '';
  if ($('examples').value !== example) $('examples').value = example;
}

function wireL() {
  const l = $('l');
  l.addEventListener('input', () => actions.setL(l.value));
  l.addEventListener('keydown', (e) => {
    const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 };
    if (e.key in steps) {
      e.preventDefault();
      actions.stepL(steps[e.key]);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      run();
    }
  });
  l.addEventListener('wheel', (e) => {
    e.preventDefault();
    actions.stepL((e.deltaY < 0 ? 1 : -1) * (e.shiftKey ? 10 : 1));
  }, { passive: false });
  $('l-down').onclick = () => actions.stepL(-1);
  $('l-up').onclick = () => actions.stepL(1);
  // What a step says: the run cannot read the L text, or L stopped at its end.
  on('lStep', (why) => notice({ text: why }, { kind: 'l-step' }));
}

function wireToolbar() {
  wireL();
  $('pusk').onclick = run;
  $('nomera').onchange = () => actions.setNomera($('nomera').checked);
  $('size').onchange = () => actions.setSize($('size').value);
  // With the panel's size, a run at the panel's new width once the window has stopped changing.
  let resizeTimer = null;
  window.addEventListener('resize', () => {
    if (state.size !== 'panel') return;
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => {
      const size = pictureSize();
      const shown = state.lastRun && state.lastRun.result;
      if (shown && (size.width !== shown.width || size.height !== shown.height)) run();
    }, RESIZE_RUN_AFTER_MS);
  });
}

// The line of Cmd.txt where a point's command begins, brought into sight in its editor (the focus stays).
const showCommand = (line) => jumpTo({ file: 'Cmd.txt', line, column: 1 }, false);

export async function startPage() {
  client.start(pictureSize);
  on('change', () => { showSettings(); run(); });
  on('size', () => run());
  on('opened', showSettings);
  on('run', showRun);
  // The runs whose findings have come, counted beside the runs shown (data-runs).
  on('check', (run) => { document.body.dataset.checks = String(run.shown); });
  wireToolbar();
  wirePicture(showCommand);
  wireFindings();
  wireKeep();
  wireRecent();
  wireFiles();
  wireSweep();
  wireNotices();
  setTimeout(loadEditors, EDITORS_AFTER_MS);
  showPictureSize();
  if (!(await restore())) await openExample('house', false).catch(() => notice({ error: true, text: 'The examples could not be loaded' }));
}

