// The documents kept in this browser (IndexedDB, through idb): one record for each construction the page holds,
// with its files' bytes and code pages, L, Nomera, its title (the points file's title line), the name the person
// gave it, and when it was last changed. `rev` counts its writes: a tab writes a document only over the version it
// read, so that two tabs never overwrite each other in silence. The tabs tell each other what they show and
// write on a BroadcastChannel.
import { openDB } from 'idb';

const DB_NAME = 'zorvanta';
const STORE = 'documents';

let opening = null;

// The database, opened once; a browser that refuses storage (or has none) throws, saying so.
function database() {
  if (!opening) {
    opening = (async () => {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser gives the page no storage');
      return openDB(DB_NAME, 1, {
        upgrade(db) { db.createObjectStore(STORE, { keyPath: 'id' }); },
        blocking() { /* a later page's version: this one keeps its connection until it is left */ },
      });
    })();
    opening.catch(() => { opening = null; });
  }
  return opening;
}

export const newId = () => (crypto.randomUUID ? crypto.randomUUID() :
  Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, '0')).join(''));

// The title line of a points file's bytes: its first line, as the reader reads it.
export function titleOf(axyz, encoding = 'windows-1251') {
  let end = axyz.indexOf(0x0a);
  if (end < 0) end = axyz.length;
  const line = axyz.subarray(0, Math.min(end, 400));
  let text = new TextDecoder(encoding === 'utf-8' ? 'utf-8' : 'windows-1251').decode(line).replace(/\r$/, '').trim();
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1).trim();
  // (A file of CRs alone is one line to the reader: its name is cut at the first of them.)
  text = text.split('\r')[0].trim();
  return text.length > 120 ? `${text.slice(0, 119)}…` : text;
}

export const shownName = (doc) => doc.name || doc.title || 'Untitled';

export async function allDocuments() {
  const db = await database();
  const docs = await db.getAll(STORE);
  return docs.sort((a, b) => b.changed - a.changed);
}

export async function getDocument(id) {
  const db = await database();
  return db.get(STORE, id);
}

// Writes `doc` over the version `baseRev` of it (undefined: a document new to storage). When storage holds
// another version (another tab wrote it since), nothing is written: { conflict: the stored one }.
export async function writeDocument(doc, baseRev) {
  const db = await database();
  const tx = db.transaction(STORE, 'readwrite');
  const there = await tx.store.get(doc.id);
  if (there && baseRev !== undefined && there.rev !== baseRev) {
    tx.abort();
    await tx.done.catch(() => {});
    return { conflict: there };
  }
  await tx.store.put(doc);
  await tx.done;
  return { written: doc };
}

export async function putDocument(doc) {
  const db = await database();
  await db.put(STORE, doc);
}

export async function deleteDocument(id) {
  const db = await database();
  await db.delete(STORE, id);
}

// Whether an error of storage is that it is full (the quota) rather than refused.
export const isFull = (e) => Boolean(e) && (e.name === 'QuotaExceededError' || /quota/i.test(String(e.message || '')));

// ---- The tabs ---------------------------------------------------------------------------------------------------

export const tabId = newId();
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('zorvanta.documents') : null;
const hearers = [];

export function tell(message) {
  if (channel) channel.postMessage({ ...message, tab: tabId });
}

export function hear(listen) { hearers.push(listen); }

if (channel) channel.onmessage = (event) => { for (const listen of hearers) listen(event.data); };
