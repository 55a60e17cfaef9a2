// The report's view: Otvet.txt as the worker decoded it (worker.js, reportText), read-only in an editor of its
// own, which lays out only the lines in sight
// (a construction at full capacity writes thousands), with find: the lines that hold the text are marked, Enter
// goes to the next one.
import { EditorState, StateEffect, StateField, RangeSetBuilder } from '@codemirror/state';
import { EditorView, Decoration, keymap } from '@codemirror/view';
import { searchKeymap } from '@codemirror/search';
import { defaultKeymap } from '@codemirror/commands';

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
    // The report's text shown, and the find's marks on it again.
    show(text, query) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
      find(query, false);
    },
    find,
    text: () => view.state.doc.toString(),
  };
}
