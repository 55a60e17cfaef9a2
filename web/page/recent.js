// The Recent list: the documents kept in this browser, the last changed first; each opens in this tab, and is
// renamed, duplicated or deleted (with an Undo) from its line. The list is made again whenever a document
// changes, here or in another tab.
import { documentId, listDocuments, onDocuments, openDocument, renameDocument, duplicateDocument, deleteDocument } from './keep.js';
import { shownName } from './store.js';
import { on } from './state.js';

const $ = (id) => document.getElementById(id);
let showing = null;  // the list being made
let again = false;

const when = (ms) => new Date(ms).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });

function button(label, title, run, className) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = label;
  if (title) b.setAttribute('aria-label', title);
  if (className) b.className = className;
  b.onclick = run;
  return b;
}

function line(d) {
  const item = document.createElement('li');
  item.dataset.id = d.id;
  const name = shownName(d);
  const shown = d.id === documentId();
  item.classList.toggle('shown', shown);
  const open = button(name, null, () => openDocument(d.id), 'doc-open');
  if (shown) open.setAttribute('aria-current', 'true');
  const changed = document.createElement('span');
  changed.className = 'when';
  changed.textContent = when(d.changed);
  const rename = button('Rename', `Rename ${name}`, () => {
    const field = document.createElement('input');
    field.type = 'text';
    field.value = name;
    field.setAttribute('aria-label', `New name of ${name}`);
    // Once: Enter, Escape or the focus gone. The name shown at once; the list made again once it is written.
    let finished = false;
    const done = (keep) => {
      if (finished) return;
      finished = true;
      const given = field.value.trim();
      if (keep && given) open.textContent = given;
      field.replaceWith(open);
      if (keep && given && given !== name) renameDocument(d.id, given);
      else refresh();
    };
    field.onkeydown = (e) => {
      if (e.key === 'Enter') { e.preventDefault(); done(true); }
      if (e.key === 'Escape') { e.preventDefault(); done(false); }
    };
    field.onblur = () => done(true);
    open.replaceWith(field);
    field.focus();
    field.select();
  });
  const duplicate = button('Duplicate', `Duplicate ${name}`, () => duplicateDocument(d.id));
  const remove = button('Delete', `Delete ${name}`, () => deleteDocument(d.id));
  item.append(open, changed, rename, duplicate, remove);
  return item;
}

async function refresh() {
  if (showing) { again = true; return; }
  showing = (async () => {
    const docs = await listDocuments();
    const list = $('recent');
    // Not while a name is being typed: the list is made again once it is done.
    if (list.querySelector('input')) return;
    list.replaceChildren(...docs.map(line));
    if (!docs.length) {
      const empty = document.createElement('li');
      empty.textContent = 'None yet: a construction is kept once you change it.';
      list.append(empty);
    }
    document.body.dataset.documents = String(docs.length);
  })();
  await showing;
  showing = null;
  if (again) { again = false; refresh(); }
}

export function wireRecent() {
  onDocuments(refresh);
  on('opened', refresh);
  refresh();
}
