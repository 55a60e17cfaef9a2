// What the run and its checker say, in views of their own: the Problems list (warnings and errors) with the
// notes apart, the lint marks in the editors, and the report (Otvet.txt) with find. Only what is in sight is made:
// an editor's marks for the lines it lays out (and MARGIN_LINES about them), made again as it scrolls; the report
// once its view is in sight (or read), so that thousands of findings and a report of thousands of lines cost a
// key nothing while they are out of sight.
import { state, on, FILES } from './state.js';

const $ = (id) => document.getElementById(id);
const MAX_LISTED = 200;     // entries in a list; the rest counted
const MAX_MARKS = 1000;     // lint marks in an editor
const MARGIN_LINES = 40;    // lines above and below those an editor lays out that get their marks too

let editors = null;  // the editors' module, with the views of the files: {module, views}
let report = null;   // the report's view (report.js)
let reportWaiting = null;  // the run whose report the view is yet to show
let diagnosticsByFile = { 'Axyz.txt': [], 'Cmd.txt': [] };

// Where a finding is in an editor: its line (as the reader counts them) and the word at its column.
function rangeOf(doc, d) {
  const line = doc.line(Math.min(Math.max(d.line, 1), doc.lines));
  const from = Math.min(line.from + Math.max(d.column - 1, 0), line.to);
  const wordEnd = /^\S*/.exec(line.text.slice(from - line.from))[0].length;
  return { from, to: Math.min(from + Math.max(wordEnd, 1), line.to) };
}

const marked = {};  // each editor's lines whose marks it holds: {first, last}

// The marks of the file `name` for the lines its editor lays out, and MARGIN_LINES about them.
function marksFor(name) {
  const view = editors.views[name];
  const doc = view.state.doc;
  const first = Math.max(1, doc.lineAt(view.viewport.from).number - MARGIN_LINES);
  const last = doc.lineAt(view.viewport.to).number + MARGIN_LINES;
  const marks = [];
  for (const d of diagnosticsByFile[name]) {
    if (d.line < first || d.line > last) continue;
    marks.push({ ...rangeOf(doc, d), severity: d.severity, message: d.text, source: `${name}:${d.line}:${d.column}` });
    if (marks.length >= MAX_MARKS) break;
  }
  marked[name] = { first, last };
  editors.module.showLint(view, marks);
}

function showMarks() {
  if (!editors) return;
  for (const name of FILES) marksFor(name);
}

// An editor scrolled: its marks made again where the lines it lays out go past those it holds marks for (after
// its update, which may not dispatch another).
const moving = {};
export function marksInView(name) {
  if (!editors || moving[name]) return;
  moving[name] = true;
  requestAnimationFrame(() => {
    moving[name] = false;
    const view = editors.views[name];
    const doc = view.state.doc;
    const at = marked[name];
    const from = doc.lineAt(view.viewport.from).number;
    const to = doc.lineAt(view.viewport.to).number;
    if (!at || from < at.first || to > at.last) marksFor(name);
  });
}

// A finding's place: the L field, or its line and column in its editor, there brought into sight.
export function jumpTo(d, focus = true) {
  if (d.file === 'L') {
    $('l').focus();
    return;
  }
  const view = editors && editors.views[d.file];
  if (!view) return;  // the editors not loaded yet
  const { from } = rangeOf(view.state.doc, d);
  view.dispatch({ selection: { anchor: from }, scrollIntoView: true });
  if (focus) view.focus();
}

function fillList(list, diagnostics) {
  list.replaceChildren();
  for (const d of diagnostics.slice(0, MAX_LISTED)) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = `sev-${d.severity}`;
    button.textContent = d.formatted;
    button.onclick = () => jumpTo(d);
    item.append(button);
    list.append(item);
  }
  if (diagnostics.length > MAX_LISTED) {
    const item = document.createElement('li');
    item.textContent = `and ${diagnostics.length - MAX_LISTED} more (the checker finds them all: zorvanta-batch --check)`;
    list.append(item);
  }
}

// Problems: the warnings and errors; the notes (the title lines and the like) apart, collapsed.
function showProblems(diagnostics) {
  const problems = diagnostics.filter((d) => d.severity !== 'note');
  const notes = diagnostics.filter((d) => d.severity === 'note');
  diagnosticsByFile = { 'Axyz.txt': [], 'Cmd.txt': [] };
  for (const d of problems) if (diagnosticsByFile[d.file]) diagnosticsByFile[d.file].push(d);
  fillList($('problems'), problems);
  fillList($('notes'), notes);
  $('problem-count').textContent = problems.length ? `(${problems.length})` : '';
  $('note-count').textContent = `(${notes.length})`;
  $('notes-box').hidden = notes.length === 0;
  showMarks();
}

// The report is put in its view after the frame that shows the run's picture (some thousand lines take the view
// a few tens of milliseconds), unless a newer run or the checker's findings come first.
function reportAfterFrame(run) {
  reportWaiting = run;
  if (reportInSight) requestAnimationFrame(() => setTimeout(reportNow, 0));
}

// Whether the report's view is in sight (an IntersectionObserver tells): out of it, the report waits.
let reportInSight = true;

// `now`: whether or not it is in sight (it is read, or searched).
function reportNow(now = false) {
  if (!reportWaiting || !report || reportWaiting.reportText === undefined || !(reportInSight || now)) return;
  report.show(reportWaiting.reportText, $('find').value);
  reportWaiting = null;
}

export const find = (next) => { reportNow(true); return report && report.find($('find').value, next); };
export const reportText = () => { reportNow(true); return report && report.text(); };

// The editors' module has come: the files' views get their marks, the report its view.
export function editorsCame(module, views) {
  editors = { module, views };
  report = module.makeReport($('report'), 'Otvet.txt');
  if (state.lastRun && !reportWaiting) reportWaiting = state.lastRun;
  reportNow();
  showMarks();
}

export function wireFindings() {
  new IntersectionObserver((entries) => {
    reportInSight = entries.some((e) => e.isIntersecting);
    if (reportInSight && reportWaiting) setTimeout(reportNow, 0);
  }).observe($('report'));
  on('report', reportAfterFrame);
  // The report and the findings each in a task of their own, so that neither holds the page long.
  on('check', (run) => {
    reportNow();
    setTimeout(() => { if (state.lastRun === run) showProblems(run.result.diagnostics); }, 0);
  });
  $('find').addEventListener('input', () => find(false));
  $('find').addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); find(true); } });
}
