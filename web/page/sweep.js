// The L sweep's view: the sweep runs in a worker of its own, a panel at a time, so that the page answers all the
// while (an L key among them: its run goes to the page's other worker, and the sweep's next panel waits for it);
// its progress is told after each panel, Cancel ends it, and the sheet is the batch runner's (--sweep LIST --sheet
// FILE.svg). The sheet on screen is made here as the panels come, each made the size the box shows it while the
// worker runs the next one.
import { state, fileBytes } from './state.js';
import { pictureSize } from './picture.js';
import { whenIdle, holdRunsAhead } from './client.js';

const $ = (id) => document.getElementById(id);
let worker = null;
let sweep = null;   // the sweep on its way: {id, panels, next, started, sameScale, width, sheet}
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
  sweep = { id: nextId++, panels: 0, next: 0, started: performance.now(), sameScale: $('sweep-same').checked,
            width: ($('sweep-box').clientWidth - 2) * (window.devicePixelRatio || 1) };
  $('sweep-cancel').disabled = false;
  $('sweep-run').disabled = true;
  $('sweep-get').disabled = true;
  $('sweep-progress').hidden = false;
  $('sweep-progress').removeAttribute('value');
  say('starting…');
  ask('sweep-begin', { list: $('sweep-list').value, sameScale: sweep.sameScale, nomera: state.nomera,
                       width: size.width, height: size.height,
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
  // What this step puts on the sheet, once the next step is asked for (the worker runs the next panel meanwhile).
  let put;
  if (message.kind === 'sweep-begin') {
    if (message.panels < 0) return finish(message.error);
    sweep.panels = message.panels;
    if (sweep.sameScale) sweep.next = message.panels;
    sweep.sheet = newSheet(message.sheet, sweep.width);
    put = () => {};
  } else if (message.kind === 'sweep-panel') {
    const { sheet, next } = sweep;
    put = () => { if (message.pixels) putPanel(sheet, next, message.pixels); };
    sweep.next++;
  } else {
    return showSheet(message);
  }
  // Each step once the page's other worker is free: a key pressed meanwhile has its picture, report and findings
  // first, without the sweep's worker sharing the machine with them.
  const { id } = sweep;
  whenIdle(() => {
    if (!sweep || sweep.id !== id) return;
    if (sweep.next < sweep.panels) ask('sweep-panel', { panel: sweep.next });
    else ask('sweep-sheet', { width: sweep.sheet.canvas.width, height: sweep.sheet.canvas.height });
  });
  put();
  $('sweep-progress').max = sweep.panels;
  $('sweep-progress').value = sweep.next;
  say(sweep.next < sweep.panels ? `panel ${sweep.next + 1} of ${sweep.panels}…` :
    sweep.sameScale ? `the ${sweep.panels} panels at one scale…` : 'the sheet…');
  return undefined;
}

// The sheet on screen, `width` device pixels wide as the box shows it (no wider than the sheet): white, and each
// panel's picture in its frame put in its place as it comes (putPanel), made that size at once.
function newSheet(layout, width) {
  const scale = width > 0 && width < layout.width ? width / layout.width : 1;
  const canvas = new OffscreenCanvas(Math.max(1, Math.round(layout.width * scale)),
                                     Math.max(1, Math.round(layout.height * scale)));
  const g = canvas.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, canvas.width, canvas.height);
  return { layout, scale, canvas, g, drawing: [] };
}

// Pixels (4 bytes each, rows from the top) of `width` x `height`, made the size of the box [x0, x1) x [y0, y1) of
// the sheet on screen and put there.
function putPixels(sheet, pixels, width, height, x0, y0, x1, y1) {
  const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), width, height);
  const size = { resizeWidth: Math.max(1, x1 - x0), resizeHeight: Math.max(1, y1 - y0), resizeQuality: 'high' };
  const drawn = createImageBitmap(image, size).then((bitmap) => {
    sheet.g.drawImage(bitmap, x0, y0);
    bitmap.close();
  });
  sheet.drawing.push(drawn);
  return drawn;
}

// Panel `n`'s picture in its frame, which lies one pixel around the panel's place on the sheet. Its pixels go back
// to the worker once they are on it, to be filled with a later panel's (new memory of that size costs the browser
// milliseconds to hand out).
function putPanel(sheet, n, pixels) {
  const { layout, scale } = sheet;
  const panel = layout.panels[n];
  const at = (v) => Math.round(v * scale);
  const to = worker;
  putPixels(sheet, pixels, layout.panelWidth + 2, layout.panelHeight + 2, at(panel.left - 1), at(panel.top - 1),
            at(panel.left + layout.panelWidth + 1), at(panel.top + layout.panelHeight + 1))
    .then(() => { if (to === worker && to) to.postMessage({ kind: 'spare', pixels }, [pixels.buffer]); });
}

// The captions and the boxes' texts written over the pictures at the sheet's scale, where the SVG has them.
function writeTexts(sheet, layout) {
  const { g, scale } = sheet;
  g.save();
  g.scale(scale, scale);
  g.fillStyle = '#000';
  for (const panel of layout.panels) {
    g.font = '14px sans-serif';
    g.fillText(panel.caption, panel.left, panel.top - 7);
    panel.lines.forEach((line, n) => {
      g.font = `${n >= panel.meaningFrom && n < panel.explanationFrom ? 'italic ' : ''}12px sans-serif`;
      g.fillText(line, panel.left + 10, panel.top + 24 + 16 * n, layout.panelWidth - 20);
    });
  }
  g.restore();
}

// The sheet once every panel's picture is on it (with the same scale, the whole sheet's pictures come now, made its
// size by the worker), with its texts, handed to the canvas whole; the SVG, the batch runner's file, is made when
// Sheet SVG asks for it.
async function showSheet(message) {
  if (!message.result) return finish('The sweep\'s sheet could not be made');
  const { id, sheet } = sweep;
  const layout = message.result.sheet;
  if (message.picture) {
    sheet.g.drawImage(message.picture, 0, 0);
    message.picture.close();
  }
  await Promise.all(sheet.drawing);
  if (!sweep || sweep.id !== id) return undefined;  // cancelled meanwhile
  writeTexts(sheet, layout);
  const seconds = ((performance.now() - sweep.started) / 1000).toFixed(1);
  const canvas = $('sweep-sheet');
  canvas.width = sheet.canvas.width;
  canvas.height = sheet.canvas.height;
  canvas.style.width = `${sheet.canvas.width / (window.devicePixelRatio || 1)}px`;
  canvas.getContext('bitmaprenderer').transferFromImageBitmap(sheet.canvas.transferToImageBitmap());
  canvas.hidden = false;
  $('sweep-get').disabled = false;
  finish(`${message.result.panels} pictures, ${seconds} s`);
  $('sweep-box').dataset.sheets = String(Number($('sweep-box').dataset.sheets || 0) + 1);
  return undefined;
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
