// The worker client: requests to the page's worker, one on its way at a time and the newest run waiting behind
// it, so that typing never waits and only the newest text is run next. Every run that comes back is shown, unless
// a newer one has been shown already: during continuous input a picture comes each time a run ends. While no newer
// run waits, the worker then decodes the report of the run shown and runs its checker: at once after a change on
// its own, and during continuous input (changes less than INPUT_GAP_MS apart) once the input has paused for
// CHECK_QUIET_MS, so that a key among quick keys never waits behind the checker. Last, while the page waits, the
// worker runs ahead the L keys' runs next to the run shown (the next L in the way L went, then the other), which the
// module keeps: such a key's picture then comes without a run. Not during a sweep, which has the machine then. The
// worker is replaced only when a request fails in it.
import { state, actions, fileBytes, sameFiles } from './state.js';
import { svgCame } from './vectors.js';
import { notice } from './notices.js';
import { explainerReady, explainerLoaded } from './explain.js';

const INPUT_GAP_MS = 500;
const CHECK_QUIET_MS = 200;
let worker = null;
let busy = null;      // the request on its way: {req, sent}
let pending = null;   // the newest run not yet sent
let after = null;     // what the worker is still to do for the run shown last: {id, report, check}
let quietTimer = null;
let lastAsked = -Infinity;  // when the newest run was asked for
let continuous = false;     // whether it came less than INPUT_GAP_MS after the one before
let lastFiles = null;       // the files of the newest run asked for
let nextId = 1;
let shownId = 0;      // the newest run shown
let sizeOf = () => ({ width: 512, height: 384 });
let filesSent = null;  // the files the worker holds: those of the last run sent to it
let ahead = [];        // the runs to make ahead for the run shown last, next first
let lastL = null;      // the L of the run shown last, where it was a whole number
let direction = 1;     // the way L went last
let holds = 0;         // the sweeps that hold the runs ahead back
let aheadMade = 0;     // the runs ahead asked of the worker, counted
let aheadAsked = [];   // the L texts of the last runs ahead asked, oldest first
const bmpWaiting = new Map();  // request id -> what takes the BMP
const idleWaiters = [];        // what waits for the worker to be free (whenIdle)

export function start(pictureSize) {
  sizeOf = pictureSize;
  // The first one started with the page (boot.js).
  worker = window.zorvantaWorker || new Worker('worker.js');
  window.zorvantaWorker = null;
  filesSent = null;
  worker.onmessage = (event) => deliver(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    // The worker itself stopped: with the request on its way, which is not sent again.
    workerFailed({ id: busy && busy.req.id, failed: event.message || 'the worker failed' });
  };
}

export const post = (message) => worker.postMessage(message);

// The worker's messages, in order, once the page's copy of the module that gives a run's words is there (it loads
// while the worker loads its own): a run is shown only with its tooltips and its stale words at hand.
const held = [];
function deliver(message) {
  if (explainerLoaded() && !held.length) {
    finished(message);
    return;
  }
  held.push(message);
  if (held.length === 1) {
    const flush = () => { for (const m of held.splice(0)) finished(m); };
    explainerReady.then(flush, flush);
  }
}

// A request that failed in the worker (or the worker itself): said in a notice, and a new worker for what comes
// next, the newest run waiting sent to it; the text is kept.
function workerFailed(message) {
  // A run ahead of the page's asking that failed: no notice (nobody asked for it); a key that asks for it fails so.
  const wasAhead = busy && busy.req.kind === 'foresee' && busy.req.id === message.id;
  if (!wasAhead) notice({ error: true, text: 'The run stopped in the page',
           meaning: `${message.failed}; your text is kept: press PUSK to run again` }, { kind: 'failed' });
  // A run already on its way to that worker, when another request failed (a picture's file asked for meanwhile),
  // goes to the new one, unless a newer one waits.
  const lost = busy && busy.req.id !== message.id && busy.req.kind === 'run' ? busy.req : null;
  worker.terminate();
  busy = null;
  after = null;
  ahead = [];  // of files the new worker does not hold
  start(sizeOf);
  const next = pending || lost;
  pending = null;
  if (next) send(next);
  else idle();
  if (!wasAhead) actions.failed(message);
}

// A run of the construction as it is now.
export function request() {
  const size = sizeOf();
  const req = {
    id: nextId++, kind: 'run', L: state.L, nomera: state.nomera, width: size.width, height: size.height,
    files: { 'Axyz.txt': fileBytes('Axyz.txt'), 'Cmd.txt': fileBytes('Cmd.txt') }, asked: performance.now(),
  };
  continuous = req.asked - lastAsked < INPUT_GAP_MS;
  lastAsked = req.asked;
  // A change of L or the tick alone: its files are those of the run before.
  req.sameFiles = sameFiles(req.files, lastFiles);
  lastFiles = req.files;
  if (busy) {
    pending = req;
  } else {
    send(req);
  }
}

export const running = () => Boolean(busy && busy.req.kind === 'run') || Boolean(pending);
export const runningAhead = () => ahead.length > 0 || Boolean(busy && busy.req.kind === 'foresee');
export const runsAheadMade = () => aheadMade;
// The runs ahead asked so far, counted, and the L texts of the last of them: {made, L: [...]}.
export const runsAheadAsked = () => ({ made: aheadMade, L: aheadAsked.slice() });

// A run's files go to the worker only when they are not the ones it holds (an L key sends none).
function send(req) {
  let message = req;
  if (req.kind === 'run') {
    after = null;
    ahead = [];
    const files = req.files;
    if (sameFiles(files, filesSent)) message = { ...req, files: null };
    filesSent = files;
  }
  busy = { req, sent: performance.now() };
  worker.postMessage(message);
}

// `then` once the worker has nothing on its way and nothing to do (no run waiting, no report or findings of the
// run shown to come): the sweep's next panel gives way to the run of a key pressed meanwhile, its report and its
// findings.
export function whenIdle(then) {
  idleWaiters.push(then);
  if (!busy && !pending && !(after && (after.report || after.check))) idle();
}

function idle() {
  for (const then of idleWaiters.splice(0)) then();
}

// The worker free: the newest run waiting, else the report's text of the run shown, else, once the input has
// paused, its checker; else a run ahead (while the checker waits for the pause too, when the keys change L alone:
// while they change the text, a run ahead would be of a text gone at the next key); else what waits for it to be
// free.
function nextRequest() {
  clearTimeout(quietTimer);
  if (busy) return;
  const checkWait = after && after.check && continuous ? lastAsked + CHECK_QUIET_MS - performance.now() : 0;
  if (pending) {
    const next = pending;
    pending = null;
    send(next);
  } else if (after && after.report) {
    after.report = false;
    send({ id: after.id, kind: 'report' });
  } else if (after && after.check && checkWait <= 0) {
    after.check = false;
    send({ id: after.id, kind: 'check' });
  } else if (ahead.length && !holds && !idleWaiters.length && (checkWait <= 0 || ahead.duringInput)) {
    aheadMade++;
    const run = ahead.shift();
    aheadAsked = [...aheadAsked.slice(-15), run.L];
    send({ id: nextId++, kind: 'foresee', ...run });
  } else if (after && after.check) {
    quietTimer = setTimeout(nextRequest, checkWait);
    return;
  }
  if (!busy) idle();
}

// The runs ahead held back (a sweep on its way) or let go again.
export function holdRunsAhead(hold) {
  holds += hold ? 1 : -1;
  if (!hold) nextRequest();
}

// What to run ahead after the run `req` shown, whose L the module read as `L`: the L keys' runs next to it (the
// next in the way L went first), when L was typed as the keys write it.
function runsAhead(req, L) {
  if (L === null || req.L !== String(L)) {
    lastL = null;
    return [];
  }
  if (lastL !== null && L !== lastL) direction = Math.sign(L - lastL);
  lastL = L;
  const runs = [L + direction, L - direction].map((next) =>
    ({ L: String(next), nomera: req.nomera, width: req.width, height: req.height }));
  runs.duringInput = req.sameFiles;
  return runs;
}

function finished(message) {
  if (message.kind === 'svg') return svgCame(message);  // beside the runs: busy and pending stay as they are
  if (message.kind === 'bmp') return bmpCame(message);  // the same
  if (message.kind === 'failed') return workerFailed(message);
  const req = busy && busy.req;
  const asked = req ? req.asked : performance.now();
  busy = null;
  if (message.kind === 'foresee') return nextRequest();
  if (message.kind === 'report' || message.kind === 'check') {
    nextRequest();
    if (message.gone) return undefined;
    return message.kind === 'report' ? actions.reportCame(message) : actions.checkCame(message);
  }
  const show = !message.failed && message.id > shownId;
  if (show) {
    after = { id: message.id, report: true, check: true };
    ahead = req && req.id === message.id ? runsAhead(req, message.result.L) : [];
  }
  nextRequest();
  if (message.failed) {
    notice({ error: true, text: 'The module could not be loaded', meaning: message.failed }, { kind: 'module' });
    return undefined;
  }
  if (!show) return undefined;
  shownId = message.id;
  message.milliseconds = performance.now() - asked;
  message.asked = req ? { L: req.L, files: req.files } : null;  // what it was run on: its L's text and files' bytes
  const before = state.drawnRun;
  actions.runShown(message);
  // The pixels of a picture no longer on screen (the BMP is made from those of the picture shown) go back to the
  // worker, which fills them with a later picture's.
  if (before && before !== state.drawnRun && before.pixels && before.pixels.byteLength) {
    worker.postMessage({ kind: 'spare', pixels: before.pixels }, [before.pixels.buffer]);
  }
  return undefined;
}

// The picture's file (OtvetBMP.bmp) of a run shown, made by the worker from its pixels, handed to `use`.
export function withBmp(run, use) {
  const id = nextId++;
  bmpWaiting.set(id, use);
  worker.postMessage({ id, kind: 'bmp', pixels: run.pixels, width: run.result.width, height: run.result.height });
}

function bmpCame(message) {
  const use = bmpWaiting.get(message.id);
  bmpWaiting.delete(message.id);
  if (use && message.bmp) use(message.bmp);
}

// The points the picture shows, from the module's records of doubles (zorvanta_web.cpp, PointRecords), which the
// worker sends as they are, and their labels (labels.json) beside them: a copy made by the browser of thousands
// of small objects would cost more. The last field is the line of Cmd.txt where the command's record begins.
const POINT_FIELDS = ['n', 'X', 'Y', 'drawn', 'x', 'y', 'z', 'P', 'Q', 'command', 'kind', 'base1', 'base2', 'line'];
const RECORD_BYTES = 8 * POINT_FIELDS.length;

// A run's points (in its result), made the first time they are asked for (a tooltip, a mark), not before its
// picture is on screen.
export function runPoints(run) {
  if (!run.result.points) run.result.points = pointsOf(run.points, run.labels);
  return run.result.points;
}

export const pointCount = (run) => (run.points ? Math.floor(run.points.length / RECORD_BYTES) : 0);

function pointsOf(bytes, labels) {
  if (!bytes) return [];
  const values = new Float64Array(bytes.buffer, bytes.byteOffset, bytes.length / 8);
  const points = [];
  for (let at = 0, k = 0; at + POINT_FIELDS.length <= values.length; at += POINT_FIELDS.length, ++k) {
    const point = {};
    POINT_FIELDS.forEach((field, i) => { point[field] = values[at + i]; });
    point.drawn = point.drawn === 1;
    point.label = labels ? labels[k] : '';
    points.push(point);
  }
  return points;
}
