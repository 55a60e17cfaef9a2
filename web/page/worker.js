// The page's worker: loads the module once and carries out what the page asks for, one request at a time: a run,
// and after it, while the page has no newer one, the report's text and the checker's findings of that run and the
// runs of the L keys next to it, each a request of its own (client.js decides when), so that a newer run never
// waits behind them for long.
/* global ZorvantaModule */

// The module's bytes are asked for first and compiled as they come, while the loader's script loads.
const fetched = fetch('zorvanta-web.wasm').then((response) => {
  if (!response.ok) throw new Error(`zorvanta-web.wasm: ${response.status} ${response.statusText}`);
  return response;
});
const compiled = fetched.then((response) => WebAssembly.compileStreaming(response.clone())
  // A server that does not call the file application/wasm: compiled from its bytes instead.
  .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes))));
importScripts('zorvanta-web.js');

const ready = compiled.then((wasmModule) => new Promise((resolve, reject) => {
  ZorvantaModule({
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance, wasmModule), reject);
      return {};
    },
    print: () => {},
    printErr: () => {},
  }).then(resolve, reject);
}));

let lastRun = null;  // the id of the run whose outputs and files the module keeps
const spares = [];   // pictures' pixels that the page no longer shows, handed back to be filled again

// The output `name` of the module's last calls (zorvanta_web.cpp): a copy of its bytes, or null. The copy goes
// into `into` where that is of its size: new memory of a picture's size costs the browser milliseconds to hand
// out, which filling memory it has already handed out does not.
function readOut(module, name, into = null) {
  const size = module.ccall('zv_output_size', 'number', ['string'], [name]);
  if (size < 0) return null;
  const at = module.ccall('zv_output_data', 'number', ['string'], [name]);
  if (!into || into.length !== size) return module.HEAPU8.slice(at, at + size);
  into.set(module.HEAPU8.subarray(at, at + size));
  return into;
}

// The same bytes without a copy: a view of the module's memory, good until the module is next called (a sheet's
// pixels are tens of megabytes).
function outputView(module, name) {
  const size = module.ccall('zv_output_size', 'number', ['string'], [name]);
  const at = module.ccall('zv_output_data', 'number', ['string'], [name]);
  return new Uint8ClampedArray(module.HEAPU8.buffer, at, Math.max(0, size));
}

function readJson(module, name) {
  const bytes = readOut(module, name);
  return bytes ? JSON.parse(new TextDecoder().decode(bytes)) : null;
}

// The L sweep a panel at a time (zv_sweep_begin, zv_sweep_panel, zv_sweep_sheet), each step asked by the page,
// which tells the progress between them and stops asking when the sweep is cancelled. The sheet as the page shows
// it, `sheetWidth` device pixels wide at most, is put together here as the panels come: a panel is answered as
// soon as it has run, and its picture in its frame is then made the sheet's size and put in its place while the
// page asks for the next one. With the same scale the sheet's pictures come at its end, made so at once. Both
// straight from the module's memory, which the browser copies before anything else calls the module; the page
// only puts the sheet on screen.
let sheet = null;  // the sheet of the sweep begun: {layout, scale, canvas, g, drawing}

async function sweepStep(module, request) {
  let answer;
  let transfer = [];
  if (request.kind === 'sweep-begin') {
    const panels = module.ccall('zv_sweep_begin', 'number', ['string', 'number', 'number', 'number', 'number'],
      [request.list, request.nomera ? 1 : 0, request.width, request.height, request.sameScale ? 1 : 0]);
    const result = readJson(module, 'result.json');
    sheet = panels < 0 ? null : newSheet(result.sheet, request.sheetWidth);
    answer = { panels, error: panels < 0 ? result.error : null };
  } else if (request.kind === 'sweep-panel') {
    const started = performance.now();
    answer = { done: module.ccall('zv_sweep_panel', 'number', ['number'], [request.panel]) === 0 };
    answer.runMs = performance.now() - started;
    self.postMessage({ id: request.id, kind: request.kind, ...answer });
    if (answer.done && sheet) putPanel(sheet, request.panel, outputView(module, 'panel.pixels'));
    return;
  } else if (request.kind === 'sweep-svg') {
    const svg = module.ccall('zv_sweep_svg', 'number', [], []) === 0 ? readOut(module, 'sheet.svg') : null;
    answer = { svg };
    if (svg) transfer = [svg.buffer];
  } else {
    const made = sheet && module.ccall('zv_sweep_sheet', 'number', [], []) === 0;
    answer = { result: made ? readJson(module, 'result.json') : null, picture: null };
    if (made) {
      const pixels = outputView(module, 'sheet.pixels');
      const { layout, canvas } = sheet;
      if (pixels.length) put(sheet, pixels, layout.width, layout.height, 0, 0, canvas.width, canvas.height);
      await Promise.all(sheet.drawing);
      writeTexts(sheet, answer.result.sheet);
      answer.picture = canvas.transferToImageBitmap();
      transfer = [answer.picture];
      sheet = null;
    }
  }
  self.postMessage({ id: request.id, kind: request.kind, ...answer }, transfer);
}

// A white sheet of the size the page shows: the layout's, made no wider than `width` device pixels.
function newSheet(layout, width) {
  const scale = width > 0 && width < layout.width ? width / layout.width : 1;
  const canvas = new OffscreenCanvas(Math.max(1, Math.round(layout.width * scale)),
                                     Math.max(1, Math.round(layout.height * scale)));
  const g = canvas.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, canvas.width, canvas.height);
  return { layout, scale, canvas, g, drawing: [] };
}

// Pixels of `width` x `height` (4 bytes each, rows from the top) made the size of the box [x0, x1) x [y0, y1) of the
// sheet and put there.
function put(on, pixels, width, height, x0, y0, x1, y1) {
  const size = { resizeWidth: Math.max(1, x1 - x0), resizeHeight: Math.max(1, y1 - y0), resizeQuality: 'high' };
  on.drawing.push(createImageBitmap(new ImageData(pixels, width, height), size).then((bitmap) => {
    on.g.drawImage(bitmap, x0, y0);
    bitmap.close();
  }));
}

// Panel `n`'s picture in its frame, which lies one pixel around the panel's place on the sheet.
function putPanel(on, n, pixels) {
  const { layout, scale } = on;
  const panel = layout.panels[n];
  const at = (v) => Math.round(v * scale);
  put(on, pixels, layout.panelWidth + 2, layout.panelHeight + 2, at(panel.left - 1), at(panel.top - 1),
      at(panel.left + layout.panelWidth + 1), at(panel.top + layout.panelHeight + 1));
}

// The captions and the boxes' texts written over the pictures at the sheet's scale, where the SVG has them.
function writeTexts(on, layout) {
  const { g, scale } = on;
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

// The report's text, a line for each of its lines: up to an LF, without a CR before it. Windows-1251 gives each
// byte one character, so the report is decoded once and its lines cut from that; only a line with a byte above
// 0x7F is looked at again, and read as UTF-8 where it is that (a label written so). Made here, beside the run,
// so that the page only shows it.
const cp1251 = new TextDecoder('windows-1251');
const utf8 = new TextDecoder('utf-8', { fatal: true });
function reportText(bytes) {
  if (!bytes) return '';
  const whole = cp1251.decode(bytes);
  const lines = [];
  let start = 0;
  let high = false;
  for (let i = 0; i <= bytes.length; ++i) {
    if (i < bytes.length && bytes[i] !== 0x0a) {
      if (bytes[i] >= 0x80) high = true;
      continue;
    }
    let end = i;
    if (end > start && bytes[end - 1] === 0x0d) --end;
    if (i < bytes.length || end > start) lines.push(high ? utf8OrNot(bytes.subarray(start, end), whole, start, end) : whole.slice(start, end));
    start = i + 1;
    high = false;
  }
  return lines.join('\n');
}

function utf8OrNot(bytes, whole, start, end) {
  try {
    return utf8.decode(bytes);
  } catch (e) {
    return whole.slice(start, end);
  }
}

function writeRunFiles(FS, files) {
  try { FS.mkdir('/run'); } catch (e) { /* there already */ }
  for (const name of ['Axyz.txt', 'Cmd.txt']) {
    try { FS.unlink('/run/' + name); } catch (e) { /* not there */ }
    if (files[name]) FS.writeFile('/run/' + name, files[name]);
  }
}

// A request that fails in the module (a trap, memory that cannot grow) or here is answered as failed, so that the
// page is not left waiting: the page then starts a new worker, the module's state being unknown.
self.onmessage = async (event) => {
  try {
    await carryOut(event.data);
  } catch (error) {
    self.postMessage({ id: event.data.id, kind: 'failed', of: event.data.kind, failed: String(error) });
  }
};

async function carryOut(request) {
  if (request.kind === 'spare') {
    if (spares.length < 2) spares.push(request.pixels);
    return;
  }
  let module;
  try {
    module = await ready;
  } catch (error) {
    self.postMessage({ id: request.id, kind: request.kind, failed: String(error) });
    return;
  }
  if (request.kind === 'svg' || request.kind === 'bmp') {
    picturesFile(module, request);
    return;
  }
  if (request.kind === 'report' || request.kind === 'check') {
    afterRun(module, request);
    return;
  }
  if (request.files) writeRunFiles(module.FS, request.files);
  if (request.kind.startsWith('sweep')) {
    await sweepStep(module, request);
    return;
  }
  if (request.kind === 'foresee') {
    foresee(module, request);
    return;
  }
  run(module, request);
}

const RUN_ARGS = ['string', 'number', 'number', 'number'];
const runArgs = (request) => [request.L, request.nomera ? 1 : 0, request.width, request.height];

// A run made ahead of the page's asking, on the files the worker holds: the module keeps it, and zv_run gives it
// when the page asks for that run, without running it then.
function foresee(module, request) {
  const started = performance.now();
  module.ccall('zv_foresee', 'number', RUN_ARGS, runArgs(request));
  self.postMessage({ id: request.id, kind: 'foresee', runMs: performance.now() - started });
}

// A run, its picture sent as soon as it is made: only what the page shows and keeps (the report's bytes for its
// download; the picture's file is made when the page saves it, from the pixels). The module's run of exactly these
// files and settings, where it keeps one (made ahead, or shown before), else a run now.
function run(module, request) {
  lastRun = request.id;
  const started = performance.now();
  const status = module.ccall('zv_run', 'number', RUN_ARGS, runArgs(request));
  const message = {
    id: request.id,
    kind: 'run',
    runMs: performance.now() - started,  // the module's run here, which web/bench/timing.mjs sets the rest beside
    foreseen: module.ccall('zv_run_kept', 'number', [], []) === 1,
    status,
    result: readJson(module, 'result.json'),
    report: readOut(module, 'Otvet.txt'),
    pixels: readOut(module, 'pixels', spares.pop()),
    points: readOut(module, 'points'),  // as numbers: the page makes them objects (pointsOf)
    labels: readJson(module, 'labels.json'),
  };
  const transfer = [message.report, message.pixels, message.points].filter(Boolean).map((b) => b.buffer);
  self.postMessage(message, transfer);
}

// The report's text or the checker's findings of the run `request.id`, which must be the module's last (else
// none: the page asks again for a newer one).
function afterRun(module, request) {
  const answer = { id: request.id, kind: request.kind };
  if (request.id !== lastRun) {
    answer.gone = true;
  } else if (request.kind === 'report') {
    answer.text = reportText(readOut(module, 'Otvet.txt'));
  } else if (module.ccall('zv_check', 'number', [], []) === 0) {
    answer.check = readJson(module, 'check.json');
  } else {
    answer.gone = true;
  }
  self.postMessage(answer);
}

// A picture's file, made only when the page asks for it: the SVG of the run `request.run` (zoomed in, or to save
// it; none when this worker's last run is another one or drew nothing), or the BMP from the pixels the page sends.
function picturesFile(module, request) {
  if (request.kind === 'svg') {
    const made = request.run === lastRun && module.ccall('zv_svg', 'number', [], []) === 0;
    const svg = made ? readOut(module, 'picture.svg') : null;
    self.postMessage({ id: request.id, kind: 'svg', run: request.run, svg }, svg ? [svg.buffer] : []);
    return;
  }
  module.FS.writeFile('/picture.pixels', request.pixels);
  const made = module.ccall('zv_bmp', 'number', ['number', 'number'], [request.width, request.height]) === 0;
  module.FS.unlink('/picture.pixels');
  const bmp = made ? readOut(module, 'OtvetBMP.bmp') : null;
  self.postMessage({ id: request.id, kind: 'bmp', bmp }, bmp ? [bmp.buffer] : []);
}
