// The page as the browser test builds it (web/build.mjs --test): the shipped page, and beside it window.zorvanta,
// through which the test reads the state: the next run once its checker's findings have come, the last of them,
// whether the address holds the construction, the documents kept and the one shown, the report's text, the two files' texts, whether the page is idle
// and whether its runs ahead are made.
import { startPage } from './main.js';
import { state, on, FILES, fileText } from './state.js';
import { addressKept, documentId, listDocuments } from './keep.js';
import { reportText } from './findings.js';
import { running, runningAhead, runsAheadMade, runsAheadAsked, runPoints } from './client.js';

let waiters = [];  // {resolve, after}: resolved with the first run shown after `after` runs, at its findings
// (Two tasks later: after the views' own tasks that show the findings.)
on('check', (run) => {
  runPoints(run);  // the points in the result the test reads, which the page makes only when they are asked for
  const ready = waiters.filter((w) => w.after < run.shown);
  waiters = waiters.filter((w) => w.after >= run.shown);
  setTimeout(() => setTimeout(() => { for (const w of ready) w.resolve(run); }));
});
on('failed', (message) => {
  const all = waiters;
  waiters = [];
  for (const w of all) w.resolve(message);
});

window.zorvanta = {
  nextRun: () => new Promise((resolve) => waiters.push({ resolve, after: state.runsShown })),
  lastResult: () => state.checked,
  addressKept,
  // The documents kept, their files as text (Windows-1251 read as Latin-1 would garble nothing the test types).
  documents: () => listDocuments().then((docs) => docs.map((d) => ({
    id: d.id, name: d.name, title: d.title, L: d.L, nomera: d.nomera, rev: d.rev, changed: d.changed, encodings: d.encodings,
    axyz: new TextDecoder('latin1').decode(d.axyz), cmd: new TextDecoder('latin1').decode(d.cmd) }))),
  documentId,
  reportText,
  texts: () => FILES.map(fileText),
  // No run on its way, and the last one shown has its findings.
  idle: () => !running() && Boolean(state.lastRun) && state.checked === state.lastRun.result,
  // The runs ahead of the L keys next to the last run shown made (none are made during a sweep).
  aheadDone: () => !runningAhead(),
  runsAheadMade,
  runsAheadAsked,
  state,
};

startPage();
