// Notices above the picture: the boxes of the run shown, made anew at each run, and the page's own (a file
// refused, a link that cannot be read, a run that stopped), which stay until dismissed. One notice for each kind,
// with a count where it came more than once; the list scrolls in a band of its own, so that the picture stays
// in sight whatever a run shows, and a line under it tells how many notices lie below its edge.
const MAX_GROUPS = 40;  // the run's boxes of further kinds are counted in one line

const $ = (id) => document.getElementById(id);
const groups = new Map();  // key -> {div, count, countSpan}

function make(box, onDismiss) {
  const div = document.createElement('div');
  div.className = 'notice' + (box.error ? ' error' : '');
  div.setAttribute('role', box.error ? 'alert' : 'status');
  const text = document.createElement('div');
  text.className = 'text';
  const said = document.createElement('div');
  said.textContent = box.text;
  said.lang = /[А-я]/.test(box.text) ? 'ru' : 'en';
  const count = document.createElement('span');
  count.className = 'count';
  said.append(count);
  text.append(said);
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
  for (const action of box.actions || []) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    button.onclick = () => { div.remove(); action.run(); };
    text.append(button);
  }
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'OK';
  close.className = 'dismiss';
  close.title = 'Dismiss this notice';
  close.onclick = () => { div.remove(); onDismiss(); tellHidden(); };
  div.append(text, close);
  return { div, count: 0, countSpan: count };
}

function add(key, box, place) {
  let group = groups.get(key);
  if (!group || !group.div.isConnected) {
    group = make(box, () => groups.delete(key));
    group.div.dataset.kind = key;
    groups.set(key, group);
    place(group.div);
  }
  group.count++;
  group.countSpan.textContent = group.count > 1 ? ` (×${group.count})` : '';
  tellHidden();
  return group.div;
}

// How many notices the band hides below its edge, said under it (none: the line hidden). Once after the changes
// of a task, at the next frame.
let telling = false;
function tellHidden() {
  // Dismiss all, offered at once where there are two notices or more.
  $('notices-clear').hidden = $('notices').children.length < 2;
  if (telling) return;
  telling = true;
  requestAnimationFrame(() => {
    telling = false;
    const band = $('notices');
    const edge = band.getBoundingClientRect().bottom;
    const below = [...band.children].filter((n) => n.getBoundingClientRect().bottom > edge + 1).length;
    $('notices-more').hidden = below === 0;
    $('notices-clear').hidden = band.children.length < 2;
    $('notices-more').textContent = below ? `${below} ${below === 1 ? 'notice' : 'notices'} cut off below: scroll the list` : '';
  });
}

// Every notice dismissed at once (the run's boxes too, until the next run).
function dismissAll() {
  for (const group of groups.values()) group.div.remove();
  groups.clear();
  $('notices').replaceChildren();
  $('notices-clear').hidden = true;
  tellHidden();
}

export function wireNotices() {
  $('notices').addEventListener('scroll', tellHidden, { passive: true });
  $('notices-clear').onclick = dismissAll;
}

// A notice of the page's own, which stays until dismissed: one for each `kind` (by default its text), counted.
export function notice(box, { kind } = {}) {
  return add(`page:${kind || box.text}`, box, (div) => $('notices').prepend(div));
}

// The notice of `kind` gone, if it is there.
export function withdraw(kind) {
  const group = groups.get(`page:${kind}`);
  if (group) group.div.remove();
  groups.delete(`page:${kind}`);
  tellHidden();
}

// The run's boxes, in place of the last run's: one notice for each text, the one that ended a fatal run marked.
export function showRunBoxes(boxes, fatal) {
  for (const [key, group] of groups) {
    if (key.startsWith('run:')) {
      group.div.remove();
      groups.delete(key);
    }
  }
  let more = 0;
  boxes.forEach((box, i) => {
    const last = fatal && i === boxes.length - 1;
    const key = `run:${box.error}:${last}:${box.text}`;
    if (!groups.has(key) && groups.size >= MAX_GROUPS) {
      more++;
      return;
    }
    add(key, { ...box, fatal: last }, (div) => $('notices').append(div));
  });
  if (more) add('run:more', { text: `and ${more} more boxes of other kinds (the report has them all)` }, (div) => $('notices').append(div));
  tellHidden();
}
