// The page's editors (CodeMirror 6): the two files and the report's view. Loaded after the page's first picture,
// so that the picture does not wait for them.
import { EditorState } from '@codemirror/state';
import { EditorView, lineNumbers, keymap, highlightActiveLine, highlightActiveLineGutter } from '@codemirror/view';
import { defaultKeymap, history as undoHistory, historyKeymap } from '@codemirror/commands';
import { searchKeymap, highlightSelectionMatches } from '@codemirror/search';
import { linter, lintGutter, setDiagnostics, lintKeymap } from '@codemirror/lint';

export { makeReport } from './report.js';

// An editor of the file `name` holding `text`, its lint marks from `lint(view)`; `changed` after each change of
// its text.
export function makeEditor(name, parent, text, lint, changed) {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(), highlightActiveLineGutter(), highlightActiveLine(), undoHistory(), highlightSelectionMatches(),
        lintGutter(), linter(lint, { delay: 0 }),
        keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, ...lintKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': name, spellcheck: 'false' }),
        EditorView.updateListener.of((update) => { if (update.docChanged) changed(); }),
      ],
    }),
  });
}

// The lint marks of `view` from `lint(view)` at once.
export function showLint(view, lint) {
  view.dispatch(setDiagnostics(view.state, lint(view)));
}
