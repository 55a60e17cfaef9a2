// Zorvanta in a web page: the two files in editors, a run in a worker as they change, the picture pixel for pixel.
import { withSvg, svgCame } from './vectors.js';

const FILES = ['Axyz.txt', 'Cmd.txt'];
const STORE_KEY = 'zorvanta.construction';
const SETTINGS_KEY = 'zorvanta.settings';
const ADDRESS_AFTER_MS = 500;
const EDITORS_AFTER_MS = 3000;
const RUNNING_AFTER_MS = 300;
const RESIZE_RUN_AFTER_MS = 200;
const MAX_FILE_BYTES = 1 << 20;  // a dropped or opened file larger than this is refused
const RESTART_AFTER_MS = 1000;  // a run on its way this long is ended when a newer edit comes
const STARTER = {
  'Axyz.txt': 'Points: number x y z label (y is the depth)\n1 0 100 0 A\n2 50 100 0 B\n3 0 150 0 C\n4 0 100 50 D\n' +
              '0 0 0 0 end\n',
  'Cmd.txt': 'Commands: the first point, then 1 POINT FROM or 2 POINT FROM1 FROM2\n1 1\n1 2 1\n1 3 1\n1 4 1\n0\n',
};

const $ = (id) => document.getElementById(id);

// ---- Bytes and text -------------------------------------------------------------------------------------------

const cp1251Decoder = new TextDecoder('windows-1251');
const cp1251Encoder = (() => {
  const map = new Map();
  for (let b = 0; b < 256; ++b) {
    const c = cp1251Decoder.decode(new Uint8Array([b]));
    if (!map.has(c)) map.set(c, b);
  }
  return map;
})();

function isUtf8(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch (e) {
    return false;
  }
}

// A file's bytes as text, with how to write the text back: its code page and line end.
function decodeFile(bytes) {
  const utf8 = isUtf8(bytes);
  const text = utf8 ? new TextDecoder().decode(bytes) : cp1251Decoder.decode(bytes);
  const eol = /\r\n/.test(text) ? '\r\n' : '\n';
  return { text, encoding: utf8 ? 'utf-8' : 'windows-1251', eol };
}

function encodeText(text, encoding, eol) {
  const withEnds = eol === '\n' ? text : text.replace(/\n/g, eol);
  if (encoding === 'utf-8') return new TextEncoder().encode(withEnds);
  const out = new Uint8Array(withEnds.length * 2);
  let n = 0;
  for (const c of withEnds) {
    const b = cp1251Encoder.get(c);
    if (b !== undefined) {
      out[n++] = b;
    } else {
      for (const u of new TextEncoder().encode(c)) out[n++] = u;
    }
  }
  return out.slice(0, n);
}

function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

// ---- The construction ----------------------------------------------------------------------------------------

// Each file: its editor (once they are loaded; until then its text), its code page and line end, and its bytes as
// opened while the text is unchanged (so that a file runs byte for byte as it came, mixed line ends and all).
const files = {};
for (const name of FILES) {
  files[name] = { view: null, text: '', encoding: 'utf-8', eol: '\r\n', original: null, originalText: null, made: null };
}
let editors = null;  // the editors' module (editors.js) once it is loaded

// A file's text as its editor holds it (a line end is one LF there).
function fileText(name) {
  const f = files[name];
  return f.view ? f.view.state.doc.toString() : f.text;
}
let lastResult = null;
let lastRun = null;
let lastChecked = null;  // the last run's result once the checker's findings have joined it
let diagnosticsByFile = { 'Axyz.txt': [], 'Cmd.txt': [] };

// A file's bytes, made again only when its text has changed (the editor's document is then another object).
function fileBytes(name) {
  const f = files[name];
  const doc = f.view ? f.view.state.doc : f.text;
  if (!f.made || f.made.doc !== doc) {
    const text = fileText(name);
    const bytes = f.original && text === f.originalText ? f.original : encodeText(text, f.encoding, f.eol);
    f.made = { doc, bytes, base64: null };
  }
  return f.made.bytes;
}

function fileBase64(name) {
  fileBytes(name);
  const made = files[name].made;
  if (made.base64 === null) made.base64 = toBase64Url(made.bytes);
  return made.base64;
}

function lintSource(name) {
  return (view) => {
    const out = [];
    for (const d of diagnosticsByFile[name]) {
      const lineNumber = Math.min(Math.max(d.line, 1), view.state.doc.lines);
      const line = view.state.doc.line(lineNumber);
      const from = Math.min(line.from + Math.max(d.column - 1, 0), line.to);
      const wordEnd = /^\S*/.exec(line.text.slice(from - line.from))[0].length;
      out.push({ from, to: Math.min(from + Math.max(wordEnd, 1), line.to), severity:
                 d.severity === 'note' ? 'info' : d.severity, message: d.text, source: `${name}:${d.line}:${d.column}` });
    }
    return out;
  };
}

// The editors: loaded once the first picture is shown (or, should no run come, after EDITORS_AFTER_MS), so that
// the picture does not wait for them; until then each file is its text.
let editorsAsked = false;
function loadEditors() {
  if (editorsAsked) return;
  editorsAsked = true;
  import('./editors.js').then((module) => {
    for (const name of FILES) {
      const f = files[name];
      f.view = module.makeEditor(name, $(name === 'Axyz.txt' ? 'axyz' : 'cmd'), f.text, lintSource(name), () => changed());
    }
    editors = module;
    report = module.makeReport($('report'), 'Otvet.txt');
    for (const name of FILES) editors.showLint(files[name].view, lintSource(name));
    if (lastRun && !reportWaiting) reportWaiting = lastRun;
    reportNow();
    // Once they have measured themselves and laid out the lines in sight, in their first frame.
    requestAnimationFrame(() => { document.body.dataset.editors = '1'; });
  }, (error) => {
    notice({ error: true, text: 'The editors could not be loaded', meaning: `${error}; reload the page to try again` });
  });
}

function setFile(name, bytes) {
  const decoded = decodeFile(bytes);
  const f = files[name];
  f.encoding = decoded.encoding;
  f.eol = decoded.eol;
  if (f.view) {
    f.view.dispatch({ changes: { from: 0, to: f.view.state.doc.length, insert: decoded.text } });
  } else {
    f.text = decoded.text.split(/\r\n?|\n/).join('\n');
  }
  f.original = bytes;
  f.originalText = fileText(name);
  f.made = null;
}

function setConstruction(axyz, cmd, settings = {}) {
  if ('L' in settings) $('l').value = settings.L;
  if ('nomera' in settings) $('nomera').checked = settings.nomera;
  quiet = true;
  setFile('Axyz.txt', axyz);
  setFile('Cmd.txt', cmd);
  quiet = false;
  changed();
}

// ---- Keeping it: the address and local storage ----------------------------------------------------------------

// Local storage at every change: the files under STORE_KEY, written only when one of them has changed (a
// construction at full capacity is some hundred kilobytes), and L and Nomera beside them under SETTINGS_KEY. The
// address once the changes pause (ADDRESS_AFTER_MS), and at once when the page is left or hidden: the browser
// takes a long address anew at each change at a cost that a run typed at full capacity would feel.
let keptFiles = null;
let addressTimer = null;

function keep() {
  const a = fileBase64('Axyz.txt');
  const c = fileBase64('Cmd.txt');
  try {
    if (!keptFiles || keptFiles.a !== a || keptFiles.c !== c) {
      localStorage.setItem(STORE_KEY, JSON.stringify({ a, c }));
      keptFiles = { a, c };
    }
    localStorage.setItem(SETTINGS_KEY, JSON.stringify({ L: $('l').value, n: $('nomera').checked ? 1 : 0 }));
  } catch (e) { /* storage full or refused: the address still holds it */ }
  clearTimeout(addressTimer);
  addressTimer = setTimeout(keepAddress, ADDRESS_AFTER_MS);
}

function keepAddress() {
  clearTimeout(addressTimer);
  addressTimer = null;
  const hash = `#a=${fileBase64('Axyz.txt')}&c=${fileBase64('Cmd.txt')}&L=${encodeURIComponent($('l').value)}` +
               `&n=${$('nomera').checked ? 1 : 0}`;
  if (location.hash !== hash) window.history.replaceState(null, '', hash);
}

function restore() {
  const fromHash = new URLSearchParams(location.hash.slice(1));
  let state = null;
  if (fromHash.has('a') && fromHash.has('c')) {
    state = { a: fromHash.get('a'), c: fromHash.get('c'), L: fromHash.get('L') ?? '0', n: fromHash.get('n') };
  } else {
    try {
      // The settings beside the files; a construction kept before they were apart holds them itself.
      state = JSON.parse(localStorage.getItem(STORE_KEY));
      if (state) Object.assign(state, JSON.parse(localStorage.getItem(SETTINGS_KEY)) || {});
    } catch (e) {
      state = null;
    }
  }
  if (!state) return false;
  try {
    setConstruction(fromBase64Url(state.a), fromBase64Url(state.c), { L: state.L ?? '0', nomera: String(state.n) === '1' });
    return true;
  } catch (e) {
    notice({ error: true, text: 'The construction in the address cannot be read', meaning: String(e) });
    return false;
  }
}

// ---- Runs in the worker ---------------------------------------------------------------------------------------

let worker = null;
let busy = null;       // the request on its way: {req, sent}
let pending = null;    // the newest request not yet sent
let nextId = 1;
let quiet = false;
let waiters = [];      // for tests: {resolve, after}, resolved with the first run shown after `after` runs
let runsShown = 0;
let runningTimer = null;

function startWorker() {
  // The first one started with the page (boot.js).
  worker = window.zorvantaWorker || new Worker('worker.js');
  window.zorvantaWorker = null;
  worker.onmessage = (event) => finished(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    // The worker itself stopped: with the request on its way, which is not sent again.
    workerFailed({ id: busy && busy.req.id, failed: event.message || 'the worker failed' });
  };
}

// A request that failed in the worker (or the worker itself): said in a notice, and a new worker for what comes
// next, the newest request waiting sent to it; the text is kept.
function workerFailed(message) {
  notice({ error: true, text: 'The run stopped in the page', meaning: `${message.failed}; ` +
          'your text is kept: press PUSK to run again' });
  // A request already on its way to that worker, when another one failed (the checker of a run shown before),
  // goes to the new one, unless a newer one waits.
  const lost = busy && busy.req.id !== message.id ? busy.req : null;
  replaceWorker();
  clearTimeout(runningTimer);
  runningTimer = null;
  const next = pending || lost;
  pending = null;
  if (next) send(next);
  // The tests' waiters get the failure rather than wait for ever.
  const all = waiters;
  waiters = [];
  for (const w of all) w.resolve(message);
}

// The worker ended, with what it was doing, and a new one started.
function replaceWorker() {
  worker.terminate();
  busy = null;
  startWorker();
}

// Device pixels to one bitmap pixel: a whole number, so that the picture is shown pixel for pixel, as near as
// that allows to `cssPixels` CSS pixels (exactly that where the device pixel ratio is whole).
function devicePixelsPer(cssPixels) {
  return Math.max(1, Math.round(cssPixels * (window.devicePixelRatio || 1)));
}

function pictureSize() {
  if ($('size').value === 'panel') {
    // The panel's size, in bitmap pixels of one CSS pixel each (a whole number of device pixels).
    const panel = $('panel');
    const perCss = (window.devicePixelRatio || 1) / devicePixelsPer(1);
    const width = Math.max(1, Math.floor((panel.clientWidth - 2) * perCss));
    return { width, height: Math.max(1, Math.min(width * 0.75, 1080) | 0) };
  }
  return { width: 512, height: 384 };
}

// The picture's size on screen: each bitmap pixel one CSS pixel, or two where the panel and the window have room
// for twice the picture (a large screen), always a whole number of device pixels. A panel narrower than the
// picture scrolls.
function showPictureSize() {
  const canvas = $('picture');
  const { width, height } = canvas;
  const twice = $('size').value !== 'panel' && 2 * width <= $('panel').clientWidth &&
                2 * height <= window.innerHeight * 0.8;
  const perPixel = devicePixelsPer(twice ? 2 : 1) / (window.devicePixelRatio || 1);
  for (const c of [canvas, $('marks'), $('vectors')]) {
    c.style.width = `${width * perPixel}px`;
    c.style.height = `${height * perPixel}px`;
  }
}

function request(kind = 'run', extra = {}) {
  const size = pictureSize();
  const req = {
    id: nextId++, kind, L: $('l').value, nomera: $('nomera').checked, width: size.width, height: size.height,
    files: { 'Axyz.txt': fileBytes('Axyz.txt'), 'Cmd.txt': fileBytes('Cmd.txt') }, asked: performance.now(), ...extra,
  };
  // "running…" only for a run that takes a while: a quick one's picture comes before it would be read.
  if (kind === 'run' && !runningTimer) runningTimer = setTimeout(() => { $('status').textContent = 'running…'; }, RUNNING_AFTER_MS);
  if (busy && busy.req.kind === 'run' && kind === 'run' && performance.now() - busy.sent > RESTART_AFTER_MS) {
    replaceWorker();  // the run on its way is superseded: ended with its worker
  }
  if (busy) {
    pending = req;
  } else {
    send(req);
  }
}

function send(req) {
  busy = { req, sent: performance.now() };
  worker.postMessage(req);
}

function finished(message) {
  if (message.kind === 'svg') return svgCame(message);  // beside the runs: busy and pending stay as they are
  if (message.kind === 'check') return checkCame(message);  // the same
  if (message.kind === 'failed') return workerFailed(message);
  const asked = busy ? busy.req.asked : performance.now();
  busy = null;
  if (pending) {
    const next = pending;
    pending = null;
    send(next);
    if (message.kind === 'run' && next.kind === 'run') return;  // superseded: only the newest is shown
  }
  clearTimeout(runningTimer);
  runningTimer = null;
  if (message.failed) {
    notice({ error: true, text: 'The module could not be loaded', meaning: message.failed });
    return;
  }
  if (message.kind === 'sweep') {
    showSweep(message);
    return;
  }
  showRun(message, performance.now() - asked);
}

// A change of the construction: a run at once when the worker is free, or else the newest change waits for the
// run on its way (request), so that typing never waits and only the newest text is run; then the construction is
// kept, while the worker runs.
function changed() {
  if (quiet) return;
  request();
  keep();
}

// ---- Showing a run --------------------------------------------------------------------------------------------

function notice(box) {
  const div = document.createElement('div');
  div.className = 'notice' + (box.error ? ' error' : '');
  div.setAttribute('role', box.error ? 'alert' : 'status');
  const text = document.createElement('div');
  text.className = 'text';
  const russian = document.createElement('div');
  russian.textContent = box.text;
  russian.lang = /[А-я]/.test(box.text) ? 'ru' : 'en';
  text.append(russian);
  if (box.meaning && box.meaning !== box.text) {
    const meaning = document.createElement('div');
    meaning.className = 'meaning';
    meaning.textContent = box.meaning;
    text.append(meaning);
  }
  if (box.fatal) {
    const fatal = document.createElement('div');
    fatal.className = 'fatal';
    fatal.textContent = 'The desktop program would end here; the page goes on.';
    text.append(fatal);
  }
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'OK';
  close.setAttribute('aria-label', 'Dismiss');
  close.onclick = () => div.remove();
  div.append(text, close);
  $('notices').append(div);
}

// The points the picture shows, from the module's records of 13 doubles each (zorvanta_web.cpp, PointRecords),
// which the worker sends as they are: a copy made by the browser of thousands of small objects would cost more.
const POINT_FIELDS = ['n', 'X', 'Y', 'drawn', 'x', 'y', 'z', 'P', 'Q', 'command', 'kind', 'base1', 'base2'];
function pointsOf(bytes) {
  if (!bytes) return [];
  const values = new Float64Array(bytes.buffer, bytes.byteOffset, bytes.length / 8);  // a copy of its own, from 0
  const points = [];
  for (let at = 0; at + POINT_FIELDS.length <= values.length; at += POINT_FIELDS.length) {
    const point = {};
    POINT_FIELDS.forEach((field, i) => { point[field] = values[at + i]; });
    point.drawn = point.drawn === 1;
    points.push(point);
  }
  return points;
}

function showRun(message, milliseconds) {
  const { result } = message;
  result.points = pointsOf(message.points);
  lastResult = result;
  lastRun = message;
  $('notices').replaceChildren();
  result.boxes.forEach((box, i) => notice({ ...box, fatal: result.fatal && i === result.boxes.length - 1 }));
  const ends = { drew: 'drew', error: 'ended with an error box', parallel: 'stopped at parallel lines',
                 fatal: 'stopped at a bad input file' };
  $('status').textContent = `L = ${result.L}: ${ends[result.end]} (exit status ${message.status}), ` +
                            `${Math.round(milliseconds)} ms`;
  if (message.pixels) drawPicture(message.pixels, result.width, result.height);
  $('stage').dataset.drawn = message.pixels ? '1' : '0';
  reportAfterFrame(message);
  for (const id of ['get-report']) $(id).disabled = !message.report;
  for (const id of ['get-bmp', 'get-png', 'get-svg']) $(id).disabled = !message.bmp;
  message.shown = ++runsShown;
  if (!editorsAsked) requestAnimationFrame(() => setTimeout(loadEditors, 0));
  document.body.dataset.runs = String(runsShown);
}

// The checker's findings on the run shown, which the worker sends after its picture; those of a run that a newer
// one has replaced are dropped. Until they come, the marks of the run before stay where the editors have moved
// them.
function checkCame(message) {
  if (!lastRun || message.id !== lastRun.id) return;
  Object.assign(lastRun.result, message.check);
  lastChecked = lastRun.result;
  try {
    reportNow();
    showProblems(lastRun.result.diagnostics);
  } finally {
    const ready = waiters.filter((w) => w.after < lastRun.shown);
    waiters = waiters.filter((w) => w.after >= lastRun.shown);
    for (const w of ready) w.resolve(lastRun);
  }
}

function drawPicture(pixels, width, height) {
  const canvas = $('picture');
  const marks = $('marks');
  // A canvas given its size anew is made anew: only when the size has changed.
  if (canvas.width !== width || canvas.height !== height) {
    for (const c of [canvas, marks]) {
      c.width = width;
      c.height = height;
    }
  }
  showPictureSize();
  const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4), width, height);
  canvas.getContext('2d').putImageData(image, 0, 0);
  drawMarks();
  applyView();
}

let report = null;  // the report's view (report.js)
let reportWaiting = null;  // the run whose report the view is yet to show

// The report is put in its view after the frame that shows the run's picture (some thousand lines take the view
// a few tens of milliseconds), unless a newer run or the checker's findings come first.
function reportAfterFrame(run) {
  reportWaiting = run;
  requestAnimationFrame(() => setTimeout(reportNow, 0));
}

function reportNow() {
  if (!reportWaiting || !report) return;
  report.show(reportWaiting.report, $('find').value);
  reportWaiting = null;
}
const find = (next) => report && report.find($('find').value, next);

function showProblems(diagnostics) {
  diagnosticsByFile = { 'Axyz.txt': [], 'Cmd.txt': [] };
  const list = $('problems');
  list.replaceChildren();
  for (const d of diagnostics) {
    if (diagnosticsByFile[d.file]) diagnosticsByFile[d.file].push(d);
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = `sev-${d.severity}`;
    button.textContent = d.formatted;
    button.onclick = () => jumpTo(d);
    item.append(button);
    list.append(item);
  }
  $('problem-count').textContent = diagnostics.length ? `(${diagnostics.length})` : '';
  if (editors) for (const name of FILES) editors.showLint(files[name].view, lintSource(name));
}

function jumpTo(d) {
  if (d.file === 'L') {
    $('l').focus();
    return;
  }
  const view = files[d.file]?.view;
  if (!view) return;  // the editors not loaded yet
  const line = view.state.doc.line(Math.min(Math.max(d.line, 1), view.state.doc.lines));
  const at = Math.min(line.from + Math.max(d.column - 1, 0), line.to);
  view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  view.focus();
}

// ---- The picture: tooltips, marks, zoom and pan ---------------------------------------------------------------

const view = { scale: 1, x: 0, y: 0 };
let marked = [];

function labels() {
  const out = new Map();
  for (const line of fileText('Axyz.txt').split('\n').slice(1)) {
    const m = /^\s*(-?\d+)\s+\S+\s+\S+\s+\S+\s*(.*?)\s*$/.exec(line);
    if (m) out.set(Number(m[1]), m[2]);
  }
  return out;
}

function pointAt(clientX, clientY) {
  if (!lastResult || !lastResult.points) return [];
  const rect = $('picture').getBoundingClientRect();
  const x = (clientX - rect.left) * ($('picture').width / rect.width);
  const y = (clientY - rect.top) * ($('picture').height / rect.height);
  const near = lastResult.points.filter((p) => Math.abs(p.X - x) <= 3 && Math.abs(p.Y - y) <= 3);
  return near;
}

const num = (v) => Number(v.toPrecision(10)).toString();  // NaN and Infinity as they are

function tooltip(event) {
  const near = pointAt(event.clientX, event.clientY);
  const tip = $('tooltip');
  if (!near.length) {
    tip.hidden = true;
    return;
  }
  const names = labels();
  tip.textContent = near.map((p) => {
    const built = p.command === 1 ? 'the first point' :
      p.kind === 1 ? `command ${p.command}: 1 ${p.n} ${p.base1}` : `command ${p.command}: 2 ${p.n} ${p.base1} ${p.base2}`;
    return `point ${p.n}${names.get(p.n) ? ' ' + names.get(p.n) : ''}\n x y z ${num(p.x)} ${num(p.y)} ${num(p.z)}\n` +
           ` P Q ${num(p.P)} ${num(p.Q)} (before the fit)\n pixel ${p.X}, ${p.Y}\n built by ${built}`;
  }).join('\n');
  tip.style.left = tip.style.top = '0px';  // measured where nothing narrows it
  tip.hidden = false;
  // Beside the mouse, within the window.
  const left = event.clientX + 14 + tip.offsetWidth <= window.innerWidth ? event.clientX + 14 : event.clientX - 14 - tip.offsetWidth;
  const top = event.clientY + 14 + tip.offsetHeight <= window.innerHeight ? event.clientY + 14 : event.clientY - 14 - tip.offsetHeight;
  tip.style.left = `${Math.max(0, left)}px`;
  tip.style.top = `${Math.max(0, top)}px`;
}

function mark(event) {
  const near = pointAt(event.clientX, event.clientY);
  if (!near.length) return;
  const byNumber = new Map(lastResult.points.map((p) => [p.n, p]));
  marked = [];
  const seen = new Set();
  const walk = (p) => {
    if (!p || seen.has(p.n)) return;
    seen.add(p.n);
    marked.push(p);
    walk(byNumber.get(p.base1));
    walk(byNumber.get(p.base2));
  };
  walk(near[0]);
  drawMarks();
}

function drawMarks() {
  const c = $('marks');
  const g = c.getContext('2d');
  g.clearRect(0, 0, c.width, c.height);
  g.fillStyle = '#e00';
  for (const p of marked) g.fillRect(p.X - 2, p.Y - 2, 5, 5);
}

function applyView() {
  const stage = $('stage');
  stage.style.transform = `translate(${view.x}px, ${view.y}px) scale(${view.scale})`;
  // Zoomed in, the picture is shown as vectors (the run's SVG), sharp at any scale.
  const img = $('vectors');
  const zoomed = view.scale > 1 && lastRun && lastRun.svg;
  const post = (m) => worker.postMessage(m);
  if (view.scale > 1 && lastRun && lastRun.bmp && !lastRun.svg) withSvg(lastRun, post, applyView);
  if (zoomed && img.dataset.run !== String(lastRun.id)) {
    if (img.src) URL.revokeObjectURL(img.src);
    img.src = URL.createObjectURL(new Blob([lastRun.svg], { type: 'image/svg+xml' }));
    img.dataset.run = String(lastRun.id);
  }
  img.hidden = !zoomed;
  // At scale 1 a panel narrower than the picture scrolls; zoomed, the picture pans instead.
  $('panel').classList.toggle('zoomed', view.scale > 1);
}

function zoom(factor, cx, cy) {
  const panel = $('panel');
  if (view.scale === 1 && (panel.scrollLeft || panel.scrollTop)) {
    // Zooming in from a scrolled panel: the scroll becomes the pan.
    view.x = -panel.scrollLeft;
    view.y = -panel.scrollTop;
    panel.scrollLeft = panel.scrollTop = 0;
  }
  const scale = Math.min(32, Math.max(1, view.scale * factor));
  view.x = cx - (cx - view.x) * (scale / view.scale);
  view.y = cy - (cy - view.y) * (scale / view.scale);
  view.scale = scale;
  if (scale === 1) view.x = view.y = 0;
  applyView();
}

function fitAgain() {
  view.scale = 1;
  view.x = view.y = 0;
  applyView();
}

// ---- L ---------------------------------------------------------------------------------------------------------

function stepL(delta) {
  const value = Number.parseInt($('l').value, 10);
  $('l').value = String((Number.isNaN(value) ? 0 : value) + delta);
  request();
  keep();
}

// ---- Files in and out -----------------------------------------------------------------------------------------

function download(name, bytes, type) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

async function takeFiles(list) {
  const got = {};
  for (const file of list) {
    const name = FILES.find((n) => n.toLowerCase() === file.name.toLowerCase());
    if (!name) {
      notice({ error: true, text: `"${file.name}" is not Axyz.txt or Cmd.txt: not opened` });
      continue;
    }
    if (file.size > MAX_FILE_BYTES) {
      notice({ error: true, text: `"${file.name}" has ${file.size} bytes, more than the page takes (${MAX_FILE_BYTES}): not opened` });
      continue;
    }
    got[name] = new Uint8Array(await file.arrayBuffer());
  }
  if (!Object.keys(got).length) return;
  quiet = true;
  for (const [name, bytes] of Object.entries(got)) setFile(name, bytes);
  quiet = false;
  changed();
}

async function filesOfDrop(dataTransfer) {
  const out = [];
  const entries = [...dataTransfer.items].map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
  const readEntry = (entry) => new Promise((resolve) => {
    if (entry.isFile) {
      entry.file((f) => { out.push(f); resolve(); }, () => resolve());
    } else if (entry.isDirectory) {
      entry.createReader().readEntries(async (children) => {
        const wanted = children.filter((c) => c.isFile && FILES.some((n) => n.toLowerCase() === c.name.toLowerCase()));
        if (!wanted.length) notice({ error: true, text: `The folder "${entry.name}" holds neither Axyz.txt nor Cmd.txt` });
        for (const c of wanted) await readEntry(c);
        resolve();
      }, () => resolve());
    } else {
      resolve();
    }
  });
  if (entries.length) {
    for (const e of entries) await readEntry(e);
  } else {
    out.push(...dataTransfer.files);
  }
  return out;
}

async function loadExamples() {
  try {
    const names = await (await fetch('examples/examples.json')).json();
    for (const name of names) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      $('examples').append(option);
    }
  } catch (e) { /* a site without examples */ }
}

async function openExample(name) {
  const get = async (file) => new Uint8Array(await (await fetch(`examples/${name}/${file}`)).arrayBuffer());
  setConstruction(await get('Axyz.txt'), await get('Cmd.txt'));
}

// ---- The sweep ------------------------------------------------------------------------------------------------

let lastSheet = null;
function showSweep(message) {
  if (message.status !== 0) {
    $('sweep-message').textContent = message.result.error;
    return;
  }
  lastSheet = message.sheet;
  const img = $('sweep-sheet');
  if (img.src) URL.revokeObjectURL(img.src);
  img.src = URL.createObjectURL(new Blob([message.sheet], { type: 'image/svg+xml' }));
  img.hidden = false;
  $('sweep-get').disabled = false;
  $('sweep-message').textContent = `${message.result.panels} pictures`;
}

// ---- Wiring ---------------------------------------------------------------------------------------------------

function wire() {
  $('pusk').onclick = () => request();
  $('nomera').onchange = () => changed();
  $('size').onchange = () => request();
  $('l').addEventListener('input', () => changed());
  $('l').addEventListener('keydown', (e) => {
    const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 };
    if (e.key in steps) {
      e.preventDefault();
      stepL(steps[e.key]);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      request();
    }
  });
  $('l').addEventListener('wheel', (e) => {
    e.preventDefault();
    stepL((e.deltaY < 0 ? 1 : -1) * (e.shiftKey ? 10 : 1));
  }, { passive: false });
  $('examples').onchange = () => { if ($('examples').value) openExample($('examples').value); };
  $('new').onclick = () => {
    const encode = (t) => new TextEncoder().encode(t.replace(/\n/g, '\r\n'));
    setConstruction(encode(STARTER['Axyz.txt']), encode(STARTER['Cmd.txt']), { L: '0' });
  };
  $('open').onclick = () => $('picker').click();
  $('picker').onchange = () => { takeFiles([...$('picker').files]); $('picker').value = ''; };
  $('get-report').onclick = () => download('Otvet.txt', lastRun.report, 'text/plain');
  $('get-bmp').onclick = () => download('OtvetBMP.bmp', lastRun.bmp, 'image/bmp');
  $('get-svg').onclick = () => withSvg(lastRun, (m) => worker.postMessage(m),
                                       (svg) => download('picture.svg', svg, 'image/svg+xml'));
  $('get-png').onclick = () => {
    const c = document.createElement('canvas');
    c.width = $('picture').width;
    c.height = $('picture').height;
    c.getContext('2d').drawImage($('picture'), 0, 0);
    c.toBlob((blob) => blob.arrayBuffer().then((b) => download('picture.png', b, 'image/png')), 'image/png');
  };
  $('get-axyz').onclick = () => download('Axyz.txt', fileBytes('Axyz.txt'), 'text/plain');
  $('get-cmd').onclick = () => download('Cmd.txt', fileBytes('Cmd.txt'), 'text/plain');
  $('find').addEventListener('input', () => find(false));
  $('find').addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); find(true); } });
  $('sweep-run').onclick = () => request('sweep', { list: $('sweep-list').value, sameScale: $('sweep-same').checked });
  $('sweep-get').onclick = () => download('sheet.svg', lastSheet, 'image/svg+xml');

  const picture = $('picture');
  picture.addEventListener('mousemove', tooltip);
  picture.addEventListener('mouseleave', () => { $('tooltip').hidden = true; });
  picture.addEventListener('click', mark);
  picture.addEventListener('dblclick', fitAgain);
  $('panel').addEventListener('wheel', (e) => {
    if (!e.ctrlKey) return;
    e.preventDefault();
    // About the mouse, in the stage's place: inside the panel's border.
    const panel = $('panel');
    const r = panel.getBoundingClientRect();
    zoom(e.deltaY < 0 ? 1.25 : 0.8, e.clientX - r.left - panel.clientLeft, e.clientY - r.top - panel.clientTop);
  }, { passive: false });
  let drag = null;
  $('panel').addEventListener('pointerdown', (e) => { if (view.scale > 1) drag = { x: e.clientX - view.x, y: e.clientY - view.y }; });
  window.addEventListener('pointerup', () => { drag = null; });
  window.addEventListener('pointermove', (e) => {
    if (!drag) return;
    view.x = e.clientX - drag.x;
    view.y = e.clientY - drag.y;
    applyView();
  });
  picture.addEventListener('keydown', (e) => {
    const pan = { ArrowLeft: [40, 0], ArrowRight: [-40, 0], ArrowUp: [0, 40], ArrowDown: [0, -40] };
    if (e.key === '+' || e.key === '=') zoom(1.25, picture.clientWidth / 2, picture.clientHeight / 2);
    else if (e.key === '-') zoom(0.8, picture.clientWidth / 2, picture.clientHeight / 2);
    else if (e.key === '0') fitAgain();
    else if (e.key in pan && view.scale > 1) { view.x += pan[e.key][0]; view.y += pan[e.key][1]; applyView(); }
    else return;
    e.preventDefault();
  });
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && marked.length) { marked = []; drawMarks(); }
    if ((e.ctrlKey || e.metaKey) && e.key === '0' && document.activeElement === picture) fitAgain();
  });

  let dragDepth = 0;
  window.addEventListener('dragenter', (e) => { e.preventDefault(); dragDepth++; $('drop').hidden = false; });
  window.addEventListener('dragleave', () => { if (--dragDepth <= 0) { dragDepth = 0; $('drop').hidden = true; } });
  window.addEventListener('dragover', (e) => e.preventDefault());
  // Files dropped anywhere, the editors too, open as the construction's files: caught before an editor would
  // insert their text where they fell.
  window.addEventListener('drop', async (e) => {
    dragDepth = 0;
    $('drop').hidden = true;
    if (!e.dataTransfer || ![...e.dataTransfer.types].includes('Files')) return;
    e.preventDefault();
    e.stopPropagation();
    takeFiles(await filesOfDrop(e.dataTransfer));
  }, true);
  // With the panel's size, a run at the panel's new width once the window has stopped changing.
  let resizeTimer = null;
  window.addEventListener('resize', () => {
    if (lastRun) showPictureSize();
    if ($('size').value !== 'panel') return;
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => {
      const size = pictureSize();
      if (lastResult && (size.width !== lastResult.width || size.height !== lastResult.height)) request();
    }, RESIZE_RUN_AFTER_MS);
  });
  window.addEventListener('pagehide', () => { if (addressTimer) keepAddress(); });
  document.addEventListener('visibilitychange', () => { if (document.hidden && addressTimer) keepAddress(); });
}

// For the browser tests: the next run's message and the last run's result, each once its findings have come.
window.zorvanta = {
  nextRun: () => new Promise((resolve) => waiters.push({ resolve, after: runsShown })),
  lastResult: () => lastChecked,
  addressKept: () => addressTimer === null,
  reportText: () => report && report.text(),
  texts: () => FILES.map(fileText),
};

wire();
startWorker();
setTimeout(loadEditors, EDITORS_AFTER_MS);
loadExamples();
if (!restore()) {
  openExample('house').catch(() => $('new').click());
}
