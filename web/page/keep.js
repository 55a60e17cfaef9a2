// Keeping the construction: in this browser's local storage and in the address, both written only from the
// user's own changes (never from an example opened because nothing else could be, nor from a link). A pause in
// the changes (KEEP_AFTER_MS) packs the construction (text.js: deflate, base64url) for both; leaving the page
// keeps a change not yet packed at once, as it is. A link that cannot be read says so and stays said, and the
// work kept is left as it was; a construction too large for an address stays in storage only, said once; a
// storage that is full is said once.
import { state, actions, on, fileBytes } from './state.js';
import { fromBase64Url, toBase64Url, pack, unpack } from './text.js';
import { notice, withdraw } from './notices.js';
import { replaceWith } from './files.js';

const STORE_KEY = 'zorvanta.construction';
const SETTINGS_KEY = 'zorvanta.settings';  // L and Nomera, as pages before the packed form kept them
const KEEP_AFTER_MS = 400;
// The longest address chromium opens is 2 MiB; the page's own part of it is kept below that.
export const MAX_ADDRESS = 2 * 1024 * 1024 - 4096;

let timer = null;
let packing = null;     // a pack on its way
let unkept = false;     // a change of the user's not yet kept
let storageFull = false;
let leftOver = null;    // keepAsItIs: the address it wrote, and the one that address was written over

function current() {
  return { axyz: fileBytes('Axyz.txt'), cmd: fileBytes('Cmd.txt'), L: state.L, nomera: state.nomera };
}

function store(value) {
  try {
    localStorage.setItem(STORE_KEY, value);
    localStorage.removeItem(SETTINGS_KEY);
    storageFull = false;
    withdraw('storage');
  } catch (e) {
    if (storageFull) return;
    storageFull = true;
    notice({ error: true, text: 'This browser\'s storage is full: your work is not kept in it',
             meaning: 'the link in the address still holds it where it is short enough; save the two files ' +
                      '(the Axyz.txt and Cmd.txt buttons) to keep them' }, { kind: 'storage' });
  }
}

function address(hash) {
  const plain = location.pathname + location.search;
  if ((location.origin + plain + hash).length <= MAX_ADDRESS) {
    withdraw('link');
    if (location.hash !== hash) window.history.replaceState(null, '', plain + hash);
    return;
  }
  // No link at all rather than one that would not open: a reload reads the work from storage.
  if (location.hash) window.history.replaceState(null, '', plain);
  notice({ text: 'This construction is too large to share as a link',
           meaning: `its link would have ${hash.length} characters, more than a browser opens ` +
                    `(${MAX_ADDRESS}); it is kept in this browser; save the two files to share it` }, { kind: 'link' });
}

async function keepNow() {
  clearTimeout(timer);
  timer = null;
  unkept = false;
  const changes = state.changes;
  const job = pack(current());
  packing = job;
  const packed = await job;
  if (packing === job) packing = null;
  if (state.changes !== changes && unkept) return;  // a newer change is kept after it
  store(JSON.stringify({ z: packed }));
  address(`#z=${packed}`);
}

// Leaving the page: a change not yet packed is kept as it is (packing takes longer than the page has). The address
// it was kept over is kept beside it: a reload may already have taken that address before the new one is written,
// and the work kept is then the newer.
function keepAsItIs() {
  if (!unkept && !packing) return;
  const { axyz, cmd, L, nomera } = current();
  const a = toBase64Url(axyz);
  const c = toBase64Url(cmd);
  // Called twice on leaving (the page hidden, then gone), it finds its own address the second time.
  const over = leftOver && location.hash === leftOver.wrote ? leftOver.over : location.hash;
  store(JSON.stringify({ a, c, L, n: nomera ? 1 : 0, over }));
  const hash = `#a=${a}&c=${c}&L=${encodeURIComponent(L)}&n=${nomera ? 1 : 0}`;
  if ((location.origin + location.pathname + hash).length <= MAX_ADDRESS) window.history.replaceState(null, '', hash);
  leftOver = { wrote: location.hash, over };
}

export const addressKept = () => !timer && !packing && !unkept;

// ---- Reading them back ----------------------------------------------------------------------------------------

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

async function fromStorage() {
  const kept = JSON.parse(localStorage.getItem(STORE_KEY));
  if (!kept) return null;
  if (kept.z) return unpack(kept.z);
  // The settings beside the files; a construction kept before they were apart holds them itself.
  Object.assign(kept, JSON.parse(localStorage.getItem(SETTINGS_KEY)) || {});
  return { axyz: fromBase64Url(kept.a), cmd: fromBase64Url(kept.c), L: kept.L ?? '0', nomera: String(kept.n) === '1' };
}

const openKept = (c) => actions.open({ 'Axyz.txt': c.axyz, 'Cmd.txt': c.cmd }, { L: c.L, nomera: c.nomera });

// The address the work kept was kept over as the page was left (keepAsItIs), if any.
function keptOver() {
  try {
    return JSON.parse(localStorage.getItem(STORE_KEY))?.over ?? null;
  } catch {
    return null;
  }
}

// The construction the page opens with: the link's, else the one kept in this browser; false when there is
// neither (the page then shows an example, which is not kept). A link that is the address the work kept was kept
// over is older than that work: the work opens.
export async function restore() {
  let kept = null;
  try {
    kept = await fromStorage();
  } catch (e) {
    notice({ error: true, text: 'The work kept in this browser cannot be read', meaning: `${e.message || e}; it is left as it is` },
           { kind: 'kept' });
  }
  const hash = location.hash.slice(1);
  if (hash && !(kept && keptOver() === location.hash)) {
    try {
      openKept(await fromHash(hash));
      return true;
    } catch (e) {
      brokenLink(e, kept ? 'Shown instead: your work kept in this browser, as it was.' :
        'Your work kept in this browser (none here) is left alone.');
    }
  }
  if (!kept) return false;
  openKept(kept);
  return true;
}

function brokenLink(error, then) {
  notice({ error: true, text: 'This link cannot be read: nothing was opened from it',
           meaning: `${error.message || error}. ${then}` }, { kind: 'broken-link' });
}

// A link opened in the page already open (pasted into the address: only the hash changes, and nothing reloads):
// its construction in place of the one shown, with an Undo where that was edited. The page's own writes of the
// address change no hash as far as this event goes.
async function linkOpened() {
  const hash = location.hash.slice(1);
  if (!hash) return;
  try {
    const c = await fromHash(hash);
    replaceWith({ 'Axyz.txt': c.axyz, 'Cmd.txt': c.cmd }, { L: c.L, nomera: c.nomera }, { replaces: 'The link' });
  } catch (e) {
    brokenLink(e, 'Your work on the page is left as it is.');
  }
}

export function wireKeep() {
  window.addEventListener('hashchange', linkOpened);
  on('change', ({ byUser }) => {
    if (!byUser) return;
    unkept = true;
    clearTimeout(timer);
    timer = setTimeout(keepNow, KEEP_AFTER_MS);
  });
  window.addEventListener('pagehide', keepAsItIs);
  document.addEventListener('visibilitychange', () => { if (document.hidden) keepAsItIs(); });
}
