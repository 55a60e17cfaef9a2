// Files in and out: Open… and files or folders dropped anywhere on the page, the shipped examples and New (each
// replacing edited work with an Undo that stays offered), and the downloads.
import { state, actions, FILES, fileBytes } from './state.js';
import { withSvg } from './vectors.js';
import { post, withBmp } from './client.js';
import { notice, withdraw } from './notices.js';

const $ = (id) => document.getElementById(id);
const MAX_FILE_BYTES = 1 << 20;  // a dropped or opened file larger than this is refused
const STARTER = {
  'Axyz.txt': 'Points: number x y z label (y is the depth)\n1 0 100 0 A\n2 50 100 0 B\n3 0 150 0 C\n4 0 100 50 D\n' +
              '0 0 0 0 end\n',
  'Cmd.txt': 'Commands: the first point, then 1 POINT FROM or 2 POINT FROM1 FROM2\n1 1\n1 2 1\n1 3 1\n1 4 1\n0\n',
};

export function download(name, bytes, type) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// Files opened in place of the ones there; when the user had edited those, an Undo brings them back.
export function replaceWith(got, settings, how) {
  const before = state.example ? null : { files: { 'Axyz.txt': fileBytes('Axyz.txt'), 'Cmd.txt': fileBytes('Cmd.txt') },
                                          L: state.L, nomera: state.nomera };
  actions.open(got, settings, { byUser: true, ...how });
  withdraw('undo');
  if (!before || !how.replaces) return;
  notice({ text: `${how.replaces} replaced your files`, meaning: 'Undo brings back the two files as they were',
           actions: [{ label: 'Undo', run: () => actions.open(before.files, { L: before.L, nomera: before.nomera }, { byUser: true }) }] },
         { kind: 'undo' });
}

export async function takeFiles(list) {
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
  if (Object.keys(got).length) replaceWith(got, {}, {});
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
    $('examples').value = state.example;
  } catch (e) { /* a site without examples */ }
}

// The shipped example `name`; `byUser` when the user chose it (it then replaces the files, with an Undo).
export async function openExample(name, byUser) {
  const get = async (file) => new Uint8Array(await (await fetch(`examples/${name}/${file}`)).arrayBuffer());
  const got = { 'Axyz.txt': await get('Axyz.txt'), 'Cmd.txt': await get('Cmd.txt') };
  if (byUser) replaceWith(got, {}, { example: name, replaces: `The example "${name}"` });
  else actions.open(got, {}, { example: name });
}

export function openStarter() {
  const encode = (t) => new TextEncoder().encode(t.replace(/\n/g, '\r\n'));
  replaceWith({ 'Axyz.txt': encode(STARTER['Axyz.txt']), 'Cmd.txt': encode(STARTER['Cmd.txt']) }, { L: '0' },
              { replaces: 'New' });
}

function wireDrop() {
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
}

function wireDownloads() {
  const run = () => state.lastRun;
  $('get-report').onclick = () => download('Otvet.txt', run().report, 'text/plain');
  $('get-bmp').onclick = () => withBmp(run(), (bmp) => download('OtvetBMP.bmp', bmp, 'image/bmp'));
  $('get-svg').onclick = () => withSvg(run(), post, (svg) => download('picture.svg', svg, 'image/svg+xml'));
  $('get-png').onclick = () => {
    const c = document.createElement('canvas');
    c.width = $('picture').width;
    c.height = $('picture').height;
    c.getContext('2d').drawImage($('picture'), 0, 0);
    c.toBlob((blob) => blob.arrayBuffer().then((b) => download('picture.png', b, 'image/png')), 'image/png');
  };
  $('get-axyz').onclick = () => download('Axyz.txt', fileBytes('Axyz.txt'), 'text/plain');
  $('get-cmd').onclick = () => download('Cmd.txt', fileBytes('Cmd.txt'), 'text/plain');
}

export function wireFiles() {
  $('examples').onchange = () => { if ($('examples').value) openExample($('examples').value, true); };
  $('new').onclick = openStarter;
  $('open').onclick = () => $('picker').click();
  $('picker').onchange = () => { takeFiles([...$('picker').files]); $('picker').value = ''; };
  wireDrop();
  wireDownloads();
  loadExamples();
}
