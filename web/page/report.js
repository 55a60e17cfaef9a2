// The report's view: Otvet.txt decoded, read-only in an editor of its own, which lays out only the lines in sight
// (a construction at full capacity writes thousands), with find: the lines that hold the text are marked, Enter
// goes to the next one.
import { EditorState, StateEffect, StateField, RangeSetBuilder } from '@codemirror/state';
import { EditorView, Decoration, keymap } from '@codemirror/view';
import { searchKeymap } from '@codemirror/search';
import { defaultKeymap } from '@codemirror/commands';

const cp1251 = new TextDecoder('windows-1251');
const utf8 = new TextDecoder('utf-8', { fatal: true });

// The report's text, a line for each of its lines (CR LF or LF). Windows-1251 gives each byte one character, so
// the report is decoded once and its lines cut from that; only a line with a byte above 0x7F is looked at again,
// and read as UTF-8 where it is that (a label written so).
export function reportText(bytes) {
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

// The find's marks: {hits: [line numbers], current: index into hits or -1}.
const setFound = StateEffect.define();
const found = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const effect of tr.effects) {
      if (!effect.is(setFound)) continue;
      const { hits, current } = effect.value;
      const builder = new RangeSetBuilder();
      hits.forEach((n, i) => {
        const line = tr.state.doc.line(n);
        builder.add(line.from, line.from, Decoration.line({ class: i === current ? 'hit current' : 'hit' }));
      });
      return builder.finish();
    }
    return tr.docChanged ? Decoration.none : marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

export function makeReport(parent, label) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        EditorState.readOnly.of(true), found, keymap.of([...defaultKeymap, ...searchKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': label, 'aria-readonly': 'true', spellcheck: 'false' }),
      ],
    }),
  });
  let hitIndex = -1;

  // The lines that hold `query` (case aside) marked; the first of them, or the next after the current one,
  // brought into sight as the current one.
  function find(query, next) {
    const doc = view.state.doc;
    const hits = [];
    const wanted = query.toLowerCase();
    if (wanted) {
      for (let n = 1; n <= doc.lines; ++n) if (doc.line(n).text.toLowerCase().includes(wanted)) hits.push(n);
    }
    hitIndex = hits.length ? (next ? (hitIndex + 1) % hits.length : 0) : -1;
    const effects = [setFound.of({ hits, current: hitIndex })];
    if (hitIndex >= 0) effects.push(EditorView.scrollIntoView(doc.line(hits[hitIndex]).from, { y: 'nearest' }));
    view.dispatch({ effects });
  }

  return {
    view,
    // The report's bytes shown (none: an empty view), and the find's marks on them again.
    show(bytes, query) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: bytes ? reportText(bytes) : '' } });
      find(query, false);
    },
    find,
    text: () => view.state.doc.toString(),
  };
}
