// Files in and out: Open… and files or folders dropped anywhere on the page, the shipped examples and New (each
// opened as a document of its own, keep.js, with an Undo until the next change), and the downloads. Files
// opened together open whole or not at all: one of them refused, none is opened.
import { state, actions, FILES, fileBytes } from './state.js';
import { openAsNew } from './keep.js';
import { withSvg } from './vectors.js';
import { post, withBmp } from './client.js';
import { notice } from './notices.js';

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

// Files opened or dropped (`how`: which of the two), as a document of their own.
export async function takeFiles(list, how = 'Open…') {
  const got = {};
  let refused = 0;
  for (const file of list) {
    const name = FILES.find((n) => n.toLowerCase() === file.name.toLowerCase());
    if (!name) {
      notice({ error: true, text: `"${file.name}" is not Axyz.txt or Cmd.txt: not opened` });
      continue;  // passed over: the two files are still whole
    }
    if (file.size > MAX_FILE_BYTES) {
      notice({ error: true, text: `"${file.name}" has ${file.size} bytes, more than the page takes (${MAX_FILE_BYTES}): not opened` });
      refused++;
      continue;
    }
    got[name] = new Uint8Array(await file.arrayBuffer());
  }
  const names = Object.keys(got);
  if (refused && names.length) {
    // One of a pair refused: the other alone would make a construction of two different pairs.
    notice({ error: true, text: `Nor was ${names.join(' or ')} opened: the files came together and open whole or not at all`,
             meaning: 'your work is left as it is' }, { kind: 'pair' });
    return;
  }
  if (names.length) await openAsNew(got, {}, { keep: true, replaces: how === 'drop' ? 'The files dropped' : 'The files opened' });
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
  if (byUser) await openAsNew(got, {}, { example: name, replaces: `The example "${name}"` });
  else actions.open(got, {}, { example: name });
}

// New: the starter's two files, in the code page asked for (Windows-1251, the report's, unless UTF-8 is chosen).
export function openStarter(encoding = 'windows-1251') {
  const encode = (t) => new TextEncoder().encode(t.replace(/\n/g, '\r\n'));  // ASCII: the same bytes in both
  return openAsNew({ 'Axyz.txt': encode(STARTER['Axyz.txt']), 'Cmd.txt': encode(STARTER['Cmd.txt']) },
                   { L: '0', nomera: false, encodings: { 'Axyz.txt': encoding, 'Cmd.txt': encoding } }, { replaces: 'New' });
}

// New asks for the code page first.
function askNew() {
  const dialog = $('new-dialog');
  $('new-encoding').value = 'windows-1251';
  dialog.showModal();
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
    takeFiles(await filesOfDrop(e.dataTransfer), 'drop');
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
  $('new').onclick = askNew;
  $('new-make').onclick = () => { $('new-dialog').close(); openStarter($('new-encoding').value); };
  $('new-cancel').onclick = () => $('new-dialog').close();
  $('open').onclick = () => $('picker').click();
  $('picker').onchange = () => { takeFiles([...$('picker').files]); $('picker').value = ''; };
  wireDrop();
  wireDownloads();
  loadExamples();
}
