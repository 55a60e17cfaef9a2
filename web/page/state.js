// The page's state: the construction (the two files), L, Nomera, the picture's size, the runs shown, and what is
// kept where. The views read it and change it only through the actions below, and hear of each change through
// `on`: 'change' (the construction or a setting, with whether the user made it), 'run' (a run shown), 'report'
// (its report's text), 'check' (its checker's findings), 'failed' (a request that failed in the worker).
import { decodeFile, encodeText } from './text.js';
import { stepL } from './explain.js';

export const FILES = ['Axyz.txt', 'Cmd.txt'];

// Whether two maps of name to bytes hold the same files: the same bytes objects (fileBytes gives a file's object
// again while its text is unchanged).
export const sameFiles = (a, b) => Boolean(a && b) && FILES.every((name) => a[name] === b[name]);

export const state = {
  L: '0',
  nomera: false,
  size: '512x384',   // '512x384' or 'panel'
  example: '',       // the shipped example on screen as it came; '' once it is changed or for other files
  lastRun: null,     // the run shown last: the worker's message, its result and points read
  drawnRun: null,    // the run whose picture is on screen: lastRun, or an earlier one when that drew none
  checked: null,     // the result of the last run whose checker's findings have come, with them
  runsShown: 0,
  changes: 0,        // changes of the construction or a setting, counted
};

// Each file: its editor (once they are loaded; until then its text), its code page and line end, and its bytes
// as opened while its text is unchanged.
const files = {};
for (const name of FILES) {
  files[name] = { view: null, text: '', encoding: 'utf-8', eol: '\r\n', original: null, originalText: null, made: null };
}

const listeners = new Map();
export function on(kind, listen) {
  if (!listeners.has(kind)) listeners.set(kind, []);
  listeners.get(kind).push(listen);
}
function emit(kind, detail) {
  for (const listen of listeners.get(kind) || []) listen(detail);
}

// A file's text as its editor holds it (a line end is one LF there).
export function fileText(name) {
  const f = files[name];
  return f.view ? f.view.state.doc.toString() : f.text;
}

// The code page each file's text is written back in.
export const fileEncodings = () => Object.fromEntries(FILES.map((name) => [name, files[name].encoding]));

// A file's bytes, made again only when its text has changed (the editor's document is then another object).
export function fileBytes(name) {
  const f = files[name];
  const doc = f.view ? f.view.state.doc : f.text;
  if (!f.made || f.made.doc !== doc) {
    const text = fileText(name);
    const bytes = f.original && text === f.originalText ? f.original : encodeText(text, f.encoding, f.eol);
    f.made = { doc, bytes };
  }
  return f.made.bytes;
}

let quiet = 0;  // while the page itself sets the editors' texts
function changed(byUser, what) {
  if (quiet) return;
  state.changes++;
  if (byUser && what === 'files') state.example = '';
  emit('change', { byUser, what });
}

// A file opened from its bytes; `encoding` where the document says which code page its text is written in (a
// file of ASCII alone reads in either).
function setFile(name, bytes, encoding) {
  const decoded = decodeFile(bytes);
  const f = files[name];
  f.encoding = encoding && bytes.every((b) => b < 0x80) ? encoding : decoded.encoding;
  f.eol = decoded.eol;
  if (f.view) {
    f.view.dispatch({ changes: { from: 0, to: f.view.state.doc.length, insert: decoded.text } });
  } else {
    f.text = decoded.text;
  }
  f.original = bytes;
  f.originalText = fileText(name);
  f.made = null;
}

export const actions = {
  // The editor of `name` from now on, holding the file's text; `makeView(text)` makes it.
  attachEditor(name, makeView) {
    files[name].view = makeView(files[name].text);
  },
  // Files opened (a map of name to bytes), with L and Nomera where `settings` gives them (and the files' code
  // pages, `settings.encodings`). `how.byUser` when the user opened them (not a link or the work kept);
  // `how.example` names a shipped example.
  open(got, settings = {}, how = {}) {
    if ('L' in settings) state.L = String(settings.L);
    if ('nomera' in settings) state.nomera = Boolean(settings.nomera);
    quiet++;
    try {
      for (const [name, bytes] of Object.entries(got)) setFile(name, bytes, settings.encodings && settings.encodings[name]);
    } finally {
      quiet--;
    }
    changed(Boolean(how.byUser), 'open');
    state.example = how.example || '';
    emit('opened', how);
  },
  // The user changed a file's text in its editor.
  edited() { changed(true, 'files'); },
  setL(text) {
    state.L = String(text);
    changed(true, 'settings');
  },
  // A step of the L keys from L as the run reads it ("0x10" up is 17); a text the run cannot read is not stepped,
  // and why is said ('lStep', with the words).
  async stepL(delta) {
    const from = state.L;
    const step = await stepL(from, delta);
    if (state.L !== from) return;  // typed over meanwhile
    if (step.why) emit('lStep', step.why);
    if (step.text !== null) actions.setL(step.text);
  },
  setNomera(on) {
    state.nomera = Boolean(on);
    changed(true, 'settings');
  },
  setSize(size) {
    state.size = size;
    emit('size', size);
  },
  // A run's message from the worker, shown: the picture's run too when it drew.
  runShown(message) {
    state.lastRun = message;
    if (message.result.drawn) state.drawnRun = message;
    message.shown = ++state.runsShown;
    emit('run', message);
  },
  // The report's text of a run shown, which the worker decodes after sending its picture.
  reportCame(message) {
    const run = state.lastRun;
    if (!run || message.id !== run.id) return;
    run.reportText = message.text;
    emit('report', run);
  },
  checkCame(message) {
    if (!state.lastRun || message.id !== state.lastRun.id) return;
    Object.assign(state.lastRun.result, message.check);
    state.checked = state.lastRun.result;
    emit('check', state.lastRun);
  },
  failed(message) { emit('failed', message); },
};

// Whether the picture on screen is of other files or settings than the last run's: the last run drew nothing.
export function pictureIsStale() {
  return Boolean(state.drawnRun && state.lastRun && state.drawnRun !== state.lastRun);
}
