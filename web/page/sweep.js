// The L sweep's view: the sweep runs in a worker of its own, a panel at a time, so that the page answers all the
// while (an L key among them: its run goes to the page's other worker, and the sweep's next panel waits for it);
// its progress is told after each panel, Cancel ends it, and the sheet is the batch runner's (--sweep LIST --sheet
// FILE.svg). The worker puts the sheet together as the panels come and hands it over whole.
import { state, fileBytes } from './state.js';
import { pictureSize } from './picture.js';
import { whenIdle, holdRunsAhead } from './client.js';

const $ = (id) => document.getElementById(id);
let worker = null;
let sweep = null;   // the sweep on its way: {id, panels, next, started, sameScale}
let nextId = 1;

function say(text) { $('sweep-message').textContent = text; }

function ask(kind, extra = {}) {
  worker.postMessage({ id: sweep.id, kind, ...extra });
}

function start() {
  if (!worker) {
    worker = new Worker('worker.js');
    worker.onmessage = (event) => step(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      finish(`The sweep stopped in the page: ${event.message || 'its worker failed'}`);
      worker = null;
    };
  }
  const size = pictureSize();
  if (!sweep) holdRunsAhead(true);
  sweep = { id: nextId++, panels: 0, next: 0, started: performance.now(), sameScale: $('sweep-same').checked };
  $('sweep-cancel').disabled = false;
  $('sweep-run').disabled = true;
  $('sweep-get').disabled = true;
  $('sweep-progress').hidden = false;
  $('sweep-progress').removeAttribute('value');
  say('starting…');
  // The sheet as wide as the box shows it, in device pixels.
  ask('sweep-begin', { list: $('sweep-list').value, sameScale: sweep.sameScale, nomera: state.nomera,
                       width: size.width, height: size.height,
                       sheetWidth: ($('sweep-box').clientWidth - 2) * (window.devicePixelRatio || 1),
                       files: { 'Axyz.txt': fileBytes('Axyz.txt'), 'Cmd.txt': fileBytes('Cmd.txt') } });
}

function finish(text) {
  if (sweep) holdRunsAhead(false);
  sweep = null;
  $('sweep-cancel').disabled = true;
  $('sweep-run').disabled = false;
  $('sweep-progress').hidden = true;
  say(text);
}

// Each answer of the worker, and the next step asked for: the panels one by one (all at once with the same
// scale, whose fit waits for every panel), then the sheet.
function step(message) {
  if (message.kind === 'sweep-svg') return svgCame(message);
  if (message.failed) { finish(`The sweep stopped in the page: ${message.failed}`); worker.terminate(); worker = null; return; }
  if (!sweep || message.id !== sweep.id) return;  // of a sweep cancelled
  if (message.kind === 'sweep-begin') {
    if (message.panels < 0) return finish(message.error);
    sweep.panels = message.panels;
    $('sweep-progress').max = message.panels;
    if (sweep.sameScale) sweep.next = message.panels;
  } else if (message.kind === 'sweep-panel') {
    sweep.next++;
  } else {
    return showSheet(message);
  }
  // Each step once the page's other worker is free: a key pressed meanwhile has its picture, report and findings
  // first, without the sweep's worker sharing the machine with them. Asked for before the progress is told.
  const { id } = sweep;
  whenIdle(() => {
    if (!sweep || sweep.id !== id) return;
    if (sweep.next < sweep.panels) ask('sweep-panel', { panel: sweep.next });
    else ask('sweep-sheet');
  });
  $('sweep-progress').value = sweep.next;
  say(sweep.next < sweep.panels ? `panel ${sweep.next + 1} of ${sweep.panels}…` :
    sweep.sameScale ? `the ${sweep.panels} panels at one scale…` : 'the sheet…');
  return undefined;
}

// The sheet as the worker drew it, handed to the canvas whole (the page's thread does not draw it); the SVG,
// the batch runner's file, is made when Sheet SVG asks for it.
function showSheet(message) {
  if (!message.picture) return finish('The sweep\'s sheet could not be made');
  const seconds = ((performance.now() - sweep.started) / 1000).toFixed(1);
  const canvas = $('sweep-sheet');
  canvas.width = message.picture.width;
  canvas.height = message.picture.height;
  canvas.style.width = `${message.picture.width / (window.devicePixelRatio || 1)}px`;
  canvas.getContext('bitmaprenderer').transferFromImageBitmap(message.picture);
  canvas.hidden = false;
  $('sweep-get').disabled = false;
  finish(`${message.result.panels} pictures, ${seconds} s`);
  $('sweep-box').dataset.sheets = String(Number($('sweep-box').dataset.sheets || 0) + 1);
}

// Sheet SVG: the worker that ran the sweep writes it (once a sweep has begun since, there is none to write).
function saveSheet() {
  if (!worker || sweep) return;
  worker.postMessage({ id: 0, kind: 'sweep-svg' });
}

function svgCame(message) {
  if (!message.svg) {
    say('The sheet is gone with its worker: sweep again to save it');
    return;
  }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([message.svg], { type: 'image/svg+xml' }));
  a.download = 'sheet.svg';
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The sweep on its way ended, with its worker (a panel takes as long as a run): the next starts a new one.
function cancel() {
  if (!sweep) return;
  finish('cancelled');
  worker.terminate();
  worker = null;
}

export function wireSweep() {
  $('sweep-run').onclick = start;
  $('sweep-cancel').onclick = () => cancel();
  $('sweep-get').onclick = saveSheet;
}
