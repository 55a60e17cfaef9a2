// Keeping the constructions: each one the page holds is a document of its own in this browser's storage
// (store.js), written only from the person's own changes (never from an example opened because nothing else could
// be), after a pause in them (KEEP_AFTER_MS); leaving the page keeps a change not yet written at once, beside the
// documents (local storage, which is written before the page goes), and the next page writes it into its document.
// The address holds the construction packed (text.js: deflate, base64url) as a link to share, and its history
// entry names the document (history.state.doc): a reload opens the document, Back and Forward the documents the
// entries named. A link opens as a document of its own, or as the one it came from when its bytes are the same;
// one that cannot be read says so and stays said, and nothing is opened from it. Each tab edits its own
// document; two tabs on one document are told of each other, a tab takes in what the other wrote while it has no
// change of its own to write, and a tab whose document was written by another meanwhile keeps its own version as
// a document of its own, and says so. New, an example, Open and a drop open as a new document too, with an Undo
// (and then a Redo) that the next change withdraws. Storage full and storage refused are said once.
import { state, actions, on, fileBytes, fileEncodings } from './state.js';
import { fromBase64Url, pack, unpack } from './text.js';
import { notice, withdraw } from './notices.js';
import * as store from './store.js';

const LEGACY_KEY = 'zorvanta.construction';  // the one construction earlier pages kept
const SETTINGS_KEY = 'zorvanta.settings';    // its L and Nomera, as pages before the packed form kept them
const UNSAVED_PREFIX = 'zorvanta.unsaved.';  // + a document's id: a change not yet written as the page was left
const KEEP_AFTER_MS = 400;
// The longest address chromium opens is 2 MiB; the page's own part of it is kept below that.
export const MAX_ADDRESS = 2 * 1024 * 1024 - 4096;

// The document this tab shows: its id (null while it is not in storage: an example or New not yet changed), the
// version of it this tab read or wrote last (undefined: none in storage), its name and when it was made.
let doc = { id: null, rev: undefined, name: '', created: 0 };
let timer = null;
let unkept = false;      // a change of the person's not yet written
let writing = Promise.resolve();  // the writes, one after the other
let writes = 0;          // writes on their way
let addressing = 0;      // links being packed for the address
let storageSaid = null;  // 'full' or 'refused' once said
const others = new Set();  // the other tabs that show this document
const listeners = [];    // what hears that the documents changed (the Recent list)

export const documentId = () => doc.id;
export const onDocuments = (listen) => listeners.push(listen);
function documentsChanged(tellOthers = true) {
  for (const listen of listeners) listen();
  if (tellOthers) store.tell({ kind: 'list' });
}

function current() {
  return { axyz: fileBytes('Axyz.txt'), cmd: fileBytes('Cmd.txt'), L: state.L, nomera: state.nomera, encodings: fileEncodings() };
}

function recordOf(c, fields) {
  return { id: doc.id, name: doc.name, created: doc.created, ...fields,
           title: store.titleOf(c.axyz, c.encodings && c.encodings['Axyz.txt']), axyz: c.axyz, cmd: c.cmd, L: String(c.L),
           nomera: Boolean(c.nomera), encodings: c.encodings };
}

const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const sameConstruction = (d, c) => sameBytes(d.axyz, c.axyz) && sameBytes(d.cmd, c.cmd) && String(d.L) === String(c.L) &&
                                   Boolean(d.nomera) === Boolean(c.nomera);

// ---- Storage's answers -----------------------------------------------------------------------------------------

function storageFailed(e) {
  const full = store.isFull(e);
  const kind = full ? 'full' : 'refused';
  if (storageSaid === kind) return;
  storageSaid = kind;
  withdraw('storage');
  notice({ error: true, text: full ? 'This browser\'s storage is full: your work is not kept in it' :
                                     'This browser refuses the page its storage: your work is not kept in it',
           meaning: `${e && e.message ? e.message : e}. The link in the address still holds it where it is short enough; ` +
                    'save the two files (the Axyz.txt and Cmd.txt buttons) to keep them' }, { kind: 'storage' });
}

function storageWorked() {
  if (!storageSaid) return;
  storageSaid = null;
  withdraw('storage');
}

// A job of storage's; its failure said. Only a write that worked withdraws what was said of a full storage.
async function safely(job, otherwise, isWrite = false) {
  try {
    const out = await job();
    if (isWrite) storageWorked();
    return out;
  } catch (e) {
    storageFailed(e);
    return otherwise;
  }
}

// ---- The tabs --------------------------------------------------------------------------------------------------

function showShared() {
  const shared = $('doc-shared');
  if (!shared) return;
  shared.hidden = others.size === 0;
  shared.textContent = others.size ? `open in ${others.size === 1 ? 'another tab' : `${others.size} other tabs`} too` : '';
  document.body.dataset.sharedWith = String(others.size);
}

function showName() {
  const name = $('doc-name');
  if (name) name.textContent = doc.id || !state.example ? store.shownName({ name: doc.name, title: store.titleOf(fileBytes('Axyz.txt')) }) :
    `the example "${state.example}"`;
}

function tellShown(before) {
  if (before && before !== doc.id) store.tell({ kind: 'left', id: before });
  others.clear();
  showShared();
  showName();
  if (doc.id) store.tell({ kind: 'shown', id: doc.id });
}

store.hear(async (m) => {
  if (m.kind === 'list') return documentsChanged(false);
  if (m.kind === 'shown' && m.id !== doc.id) { if (others.delete(m.tab)) showShared(); return; }
  if (!doc.id || m.id !== doc.id) return;
  if (m.kind === 'shown') {
    others.add(m.tab);
    store.tell({ kind: 'here', id: doc.id });
  } else if (m.kind === 'here') {
    others.add(m.tab);
  } else if (m.kind === 'left') {
    others.delete(m.tab);
  } else if (m.kind === 'saved' && (doc.rev === undefined || m.rev > doc.rev)) {
    // The other tab's version, taken in where this one has no change of its own to write.
    if (unkept || timer || writes) return;
    const there = await safely(() => store.getDocument(doc.id), null);
    if (!there || there.rev <= (doc.rev ?? 0) || unkept || timer || writes || there.id !== doc.id) return;
    showRecord(there, { keepAddress: false });
    notice({ text: `"${store.shownName(there)}" was changed in another tab: shown here as it is there`,
             meaning: 'both tabs edit this one document; a change made in both at once is kept as a document of its own' },
           { kind: 'other-tab' });
  } else if (m.kind === 'deleted') {
    doc.rev = undefined;
    notice({ text: 'This document was deleted in another tab', meaning: 'it stays on screen here; a change keeps it again' },
           { kind: 'other-tab' });
  }
  showShared();
});

// ---- Writing ---------------------------------------------------------------------------------------------------

// The construction on screen written into its document (a new one where it has none), over the version this tab
// read; when another tab wrote it meanwhile, this tab's version becomes a document of its own.
async function write() {
  if (!unkept) return;
  unkept = false;
  const c = current();
  if (!doc.id) {
    doc = { id: store.newId(), rev: undefined, name: doc.name, created: Date.now() };
    history.replaceState({ ...history.state, doc: doc.id }, '');
    tellShown(null);
  }
  const rec = recordOf(c, { rev: (doc.rev ?? 0) + 1, changed: Date.now() });
  const out = await safely(() => store.writeDocument(rec, doc.rev), null, true);
  if (out && out.conflict) {
    const from = store.shownName(out.conflict);
    const before = doc.id;
    doc = { id: store.newId(), rev: 1, name: `${store.shownName(rec)} (this tab's)`, created: rec.changed };
    const copy = { ...rec, id: doc.id, rev: 1, name: doc.name, created: rec.changed };
    if (!(await safely(() => store.writeDocument(copy), null, true))) doc.rev = undefined;
    history.replaceState({ ...history.state, doc: doc.id }, '');
    tellShown(before);
    notice({ text: `"${from}" was changed in another tab meanwhile: your changes here are a document of their own, "${doc.name}"`,
             meaning: `the other tab's changes are in "${from}"; both are in Recent` }, { kind: 'conflict' });
  } else if (out) {
    doc.rev = rec.rev;
    store.tell({ kind: 'saved', id: doc.id, rev: doc.rev });
  }
  dropUnsaved(doc.id);
  documentsChanged();
  if (!unkept) await writeAddress(c);
}

function keepNow() {
  clearTimeout(timer);
  timer = null;
  writes++;
  writing = writing.then(write).catch((e) => storageFailed(e)).finally(() => { writes--; });
  return writing;
}

// Any change not yet written, written now (before another document is shown).
export function flush() {
  if (timer || unkept) return keepNow();
  return writing;
}

export const addressKept = () => !timer && !unkept && !writes && !addressing;

// ---- The address -----------------------------------------------------------------------------------------------

function address(hash) {
  const plain = location.pathname + location.search;
  if ((location.origin + plain + hash).length <= MAX_ADDRESS) {
    withdraw('link');
    if (location.hash !== hash) history.replaceState(history.state, '', plain + hash);
    return;
  }
  // No link at all rather than one that would not open: a reload opens the document.
  if (location.hash) history.replaceState(history.state, '', plain);
  notice({ text: 'This construction is too large to share as a link',
           meaning: `its link would have ${hash.length} characters, more than a browser opens ` +
                    `(${MAX_ADDRESS}); it is kept in this browser; save the two files to share it` }, { kind: 'link' });
}

async function writeAddress(c) {
  const shown = doc.id;
  addressing++;
  try {
    const packed = await pack(c);
    if (doc.id === shown && !unkept && !timer) address(`#z=${packed}`);
  } finally {
    addressing--;
  }
}

// ---- Leaving ---------------------------------------------------------------------------------------------------

// Leaving the page: a change not yet written is kept at once in local storage (a write to the documents may not
// end before the page is gone); the next page writes it into its document.
function keepAsItIs() {
  if (!unkept && !timer && !writes) return;
  const c = current();
  if (!doc.id) {
    doc = { id: store.newId(), rev: undefined, name: doc.name, created: Date.now() };
    history.replaceState({ ...history.state, doc: doc.id }, '');
  }
  const enc = c.encodings;
  try {
    localStorage.setItem(UNSAVED_PREFIX + doc.id, JSON.stringify({
      id: doc.id, rev: doc.rev, name: doc.name, created: doc.created, changed: Date.now(),
      a: toBase64(c.axyz), c: toBase64(c.cmd), L: String(c.L), n: c.nomera ? 1 : 0, e: [enc['Axyz.txt'], enc['Cmd.txt']] }));
  } catch (e) { /* storage full: the write on its way is all there is */ }
}

function toBase64(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}
const fromBase64 = (text) => Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));

function dropUnsaved(id) {
  try { localStorage.removeItem(UNSAVED_PREFIX + id); } catch (e) { /* nothing kept there */ }
}

// The changes kept as earlier pages were left, written into their documents (as documents of their own where
// another tab wrote those since).
async function writeUnsaved() {
  let keys = [];
  try { keys = Object.keys(localStorage).filter((k) => k.startsWith(UNSAVED_PREFIX)); } catch (e) { return; }
  for (const key of keys) {
    let kept;
    try {
      kept = JSON.parse(localStorage.getItem(key));
    } catch (e) {
      continue;
    }
    const encodings = { 'Axyz.txt': kept.e && kept.e[0], 'Cmd.txt': kept.e && kept.e[1] };
    const c = { axyz: fromBase64(kept.a), cmd: fromBase64(kept.c), L: kept.L, nomera: kept.n === 1, encodings };
    const rec = { id: kept.id, name: kept.name || '', created: kept.created || kept.changed, changed: kept.changed,
                  rev: (kept.rev ?? 0) + 1, title: store.titleOf(c.axyz, encodings['Axyz.txt']), ...c };
    const done = await safely(async () => {
      const there = await store.getDocument(kept.id);
      if (there && sameConstruction(there, c)) return true;
      if (!there || kept.rev === undefined || there.rev === kept.rev) return store.writeDocument(rec);
      return store.writeDocument({ ...rec, id: store.newId(), rev: 1, name: `${store.shownName(rec)} (left unwritten)` });
    }, null);
    if (done) localStorage.removeItem(key);
  }
}

// ---- Reading them back -----------------------------------------------------------------------------------------

// The construction in a link's hash: the packed form (z), or the files in base64url (a, c) with L and Nomera as
// earlier pages made them. Throws, saying why, when the hash holds none that can be read.
async function fromHash(hash) {
  const params = new URLSearchParams(hash);
  if (!params.has('z') && (!params.has('a') || !params.has('c'))) {
    throw new Error(params.has('a') ? 'it holds no Cmd.txt' : 'it holds no Axyz.txt');
  }
  // The browser's own words on bad base64 or a broken deflate stream say nothing to a person.
  try {
    if (params.has('z')) return await unpack(params.get('z'));
    return { axyz: fromBase64Url(params.get('a')), cmd: fromBase64Url(params.get('c')), L: params.get('L') ?? '0',
             nomera: params.get('n') === '1' };
  } catch {
    throw new Error('it was cut short or changed on its way, so its files do not decode');
  }
}

// The one construction an earlier page kept, made a document (once: the slot is then emptied); where storage
// takes no document, the construction itself, to be shown.
async function migrate() {
  let kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(LEGACY_KEY));
    if (!kept) return null;
    let c;
    if (kept.z) {
      c = await unpack(kept.z);
    } else {
      Object.assign(kept, JSON.parse(localStorage.getItem(SETTINGS_KEY)) || {});
      c = { axyz: fromBase64Url(kept.a), cmd: fromBase64Url(kept.c), L: String(kept.L ?? '0'), nomera: String(kept.n) === '1' };
    }
    const now = Date.now();
    const rec = { id: store.newId(), rev: 1, name: '', created: now, changed: now, title: store.titleOf(c.axyz), ...c };
    const written = await safely(() => store.writeDocument(rec), null, true);
    if (!written) return rec;
    localStorage.removeItem(LEGACY_KEY);
    localStorage.removeItem(SETTINGS_KEY);
    return null;
  } catch (e) {
    notice({ error: true, text: 'The work kept in this browser by an earlier page cannot be read',
             meaning: `${e.message || e}; it is left as it is` }, { kind: 'kept' });
    return null;
  }
}

const $ = (id) => document.getElementById(id);

// A document's record on screen, as this tab's document.
function showRecord(d, { keepAddress = true } = {}) {
  const before = doc.id;
  clearTimeout(timer);
  timer = null;
  unkept = false;
  doc = { id: d.id, rev: d.rev, name: d.name || '', created: d.created };
  actions.open({ 'Axyz.txt': d.axyz, 'Cmd.txt': d.cmd }, { L: d.L, nomera: d.nomera, encodings: d.encodings },
               { document: d.id });
  if (d.id) history.replaceState({ ...history.state, doc: d.id }, '');
  tellShown(before);
  if (keepAddress && d.id) writeAddress(d);
}

// A link's construction as this tab's document: the document that holds the same, else a new one.
async function openLink(c) {
  const docs = await safely(() => store.allDocuments(), []);
  const same = docs.find((d) => sameConstruction(d, c));
  if (same) return showRecord(same);
  const now = Date.now();
  const rec = { id: store.newId(), rev: 1, name: '', created: now, changed: now, title: store.titleOf(c.axyz), ...c };
  if (!(await safely(() => store.writeDocument(rec), null, true))) rec.rev = undefined;
  documentsChanged();
  return showRecord(rec);
}

function brokenLink(error, then) {
  notice({ error: true, text: 'This link cannot be read: nothing was opened from it',
           meaning: `${error.message || error}. ${then}` }, { kind: 'broken-link' });
}

// The construction the page opens with: the document its history entry names (a reload, Back into the page),
// else the link's, else the document changed last; false when there is none (the page then shows an example,
// which is kept only once it is changed).
export async function restore() {
  const legacy = await migrate();
  await writeUnsaved();
  const named = history.state && history.state.doc;
  if (named) {
    const d = await safely(() => store.getDocument(named), null);
    if (d) { showRecord(d); return true; }
  }
  const docs = await safely(() => store.allDocuments(), []);
  const hash = location.hash.slice(1);
  if (hash) {
    try {
      await openLink(await fromHash(hash));
      return true;
    } catch (e) {
      brokenLink(e, docs.length || legacy ? 'Shown instead: your work kept in this browser, as it was.' :
        'Your work kept in this browser (none here) is left alone.');
    }
  }
  const latest = docs[0] || legacy;
  if (!latest) return false;
  showRecord(latest);
  return true;
}

// ---- Opening another -------------------------------------------------------------------------------------------

// What this tab showed, to come back to: its document, or (not in storage) its bytes.
function snapshot() {
  return { id: doc.id, rev: doc.rev, name: doc.name, created: doc.created, example: state.example,
           c: current() };
}

async function showSnapshot(s) {
  await flush();
  const d = s.id ? await safely(() => store.getDocument(s.id), null) : null;
  if (d) return showRecord(d);
  const before = doc.id;
  doc = { id: s.id, rev: undefined, name: s.name, created: s.created };
  actions.open({ 'Axyz.txt': s.c.axyz, 'Cmd.txt': s.c.cmd }, { L: s.c.L, nomera: s.c.nomera, encodings: s.c.encodings },
               { example: s.example });
  if (s.id) history.replaceState({ ...history.state, doc: s.id }, '');
  else history.replaceState({ ...history.state, doc: null }, '', location.pathname + location.search);
  tellShown(before);
  if (s.id) { unkept = true; keepNow(); }  // gone from storage meanwhile: kept again
  return undefined;
}

// Undo (and then Redo) of an opening, offered until the next change.
function offer(what, from, to) {
  withdraw('undo');
  notice({ text: `${what} opened as a document of its own`,
           meaning: 'your work before it is kept as it was (Recent has it); Undo shows it again',
           actions: [{ label: 'Undo', run: () => showSnapshot(from).then(() => offerRedo(what, from, to)) }] }, { kind: 'undo' });
}

function offerRedo(what, from, to) {
  notice({ text: `Back to your work before ${what.replace(/^The /, 'the ')}`, meaning: 'Redo opens it again',
           actions: [{ label: 'Redo', run: () => showSnapshot(to).then(() => offer(what, from, to)) }] }, { kind: 'undo' });
}

// Files opened as a document of their own in this tab (New, an example, Open, a drop), the files not given taken
// from the construction on screen; `how.replaces` names it in the Undo offered, `how.keep` writes it at once (bytes
// from outside: Open and a drop), `how.example` names a shipped example.
export async function openAsNew(got, settings = {}, how = {}) {
  await flush();
  const from = snapshot();
  const files = { 'Axyz.txt': got['Axyz.txt'] || fileBytes('Axyz.txt'), 'Cmd.txt': got['Cmd.txt'] || fileBytes('Cmd.txt') };
  const encodings = { ...fileEncodings(), ...(settings.encodings || {}) };
  for (const name of Object.keys(got)) if (!(settings.encodings && settings.encodings[name])) delete encodings[name];
  const before = doc.id;
  doc = { id: null, rev: undefined, name: '', created: 0 };
  actions.open(files, { ...settings, encodings }, { example: how.example });
  history.replaceState({ ...history.state, doc: null }, '', location.pathname + location.search);
  tellShown(before);
  if (how.keep) {
    unkept = true;
    await keepNow();
  }
  if (from.id && how.replaces) offer(how.replaces, from, snapshot());
}

// A link opened in the page already open (pasted into the address: only the hash changes, and nothing reloads),
// or Back and Forward to an entry that named a document.
async function addressChanged() {
  const named = history.state && history.state.doc;
  if (named) {
    if (named === doc.id) return;
    await flush();
    const d = await safely(() => store.getDocument(named), null);
    if (d) showRecord(d);
    else notice({ text: 'The document this address named is not in this browser any more', meaning: 'it was deleted' });
    return;
  }
  const hash = location.hash.slice(1);
  if (!hash || (history.state && 'doc' in history.state)) return;
  let c;
  try {
    c = await fromHash(hash);
  } catch (e) {
    brokenLink(e, 'Your work on the page is left as it is.');
    return;
  }
  await flush();
  const from = snapshot();
  await openLink(c);
  if (from.id && from.id !== doc.id) offer('The link', from, snapshot());
}

let navigating = Promise.resolve();
const navigate = () => { navigating = navigating.then(addressChanged).catch(() => {}); };

// ---- The Recent list's actions ----------------------------------------------------------------------------------

export const listDocuments = () => safely(() => store.allDocuments(), []);

export async function openDocument(id) {
  if (id === doc.id) return;
  await flush();
  const d = await safely(() => store.getDocument(id), null);
  if (!d) return;
  // An entry of its own in the history: Back comes back to the one before.
  history.pushState({ doc: d.id }, '', location.pathname + location.search);
  showRecord(d);
}

export async function renameDocument(id, name) {
  await flush();
  const d = await safely(() => store.getDocument(id), null);
  if (!d) return;
  const renamed = { ...d, name: name.trim(), rev: d.rev + 1, changed: Date.now() };
  if (!(await safely(() => store.writeDocument(renamed, d.rev), null))) return;
  if (id === doc.id) { doc.name = renamed.name; doc.rev = renamed.rev; showName(); }
  store.tell({ kind: 'saved', id, rev: renamed.rev });
  documentsChanged();
}

export async function duplicateDocument(id) {
  await flush();
  const d = await safely(() => store.getDocument(id), null);
  if (!d) return;
  const now = Date.now();
  const copy = { ...d, id: store.newId(), rev: 1, name: `${store.shownName(d)} (copy)`, created: now, changed: now };
  await safely(() => store.writeDocument(copy), null, true);
  documentsChanged();
}

export async function deleteDocument(id) {
  await flush();
  const d = await safely(() => store.getDocument(id), null);
  if (!d) return;
  if ((await safely(() => store.deleteDocument(id), false)) === false) return;
  if (id === doc.id) doc.rev = undefined;  // it stays on screen; a change keeps it again
  store.tell({ kind: 'deleted', id });
  documentsChanged();
  notice({ text: `"${store.shownName(d)}" deleted`, meaning: 'Undo brings it back as it was',
           actions: [{ label: 'Undo', run: async () => {
             await safely(() => store.putDocument(d), null);
             if (id === doc.id) doc.rev = d.rev;
             documentsChanged();
           } }] }, { kind: `deleted:${id}` });
}

export function wireKeep() {
  window.addEventListener('hashchange', navigate);
  window.addEventListener('popstate', navigate);
  on('change', ({ byUser, what }) => {
    if (!byUser) return;
    // The next change withdraws the Undo of an opening: the editors' own undo still reaches past it.
    if (what !== 'open') withdraw('undo');
    unkept = true;
    clearTimeout(timer);
    timer = setTimeout(keepNow, KEEP_AFTER_MS);
  });
  on('opened', showName);
  window.addEventListener('pagehide', () => {
    keepAsItIs();
    if (doc.id) store.tell({ kind: 'left', id: doc.id });
  });
  document.addEventListener('visibilitychange', () => { if (document.hidden) keepAsItIs(); });
}
