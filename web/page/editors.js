// The page's editors (CodeMirror 6): the two files and the report's view. Loaded after the page's first picture,
// so that the picture does not wait for them.
import { EditorState } from '@codemirror/state';
import { EditorView, lineNumbers, keymap, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars } from '@codemirror/view';
import { defaultKeymap, history as undoHistory, historyKeymap } from '@codemirror/commands';
import { searchKeymap, highlightSelectionMatches } from '@codemirror/search';
import { lintGutter, setDiagnostics, lintKeymap } from '@codemirror/lint';

export { makeReport } from './report.js';

// An editor of the file `name` holding `text`; `changed` after each change of its text, `moved` after each change
// of the lines it lays out (a scroll). A line is what the files'
// reader takes for one, up to an LF: a CR elsewhere stays in the text, shown as the character it is.
export function makeEditor(name, parent, text, changed, moved = () => {}) {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        EditorState.lineSeparator.of('\n'), highlightSpecialChars(),
        lineNumbers(), highlightActiveLineGutter(), highlightActiveLine(), undoHistory(), highlightSelectionMatches(),
        lintGutter(), keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, ...lintKeymap]),
        // (In the tab order as what it is: its scroller then holds a field that the keyboard reaches.)
        EditorView.contentAttributes.of({ 'aria-label': name, spellcheck: 'false', tabindex: '0' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) changed();
          if (update.viewportChanged) moved();
        }),
      ],
    }),
  });
}

// The lint marks of `view`, given at once; the editor moves them with the text until the next ones come.
export function showLint(view, diagnostics) {
  view.dispatch(setDiagnostics(view.state, diagnostics));
}
