// The worker client: runs asked of the page's worker, one on its way at a time and the newest change waiting
// behind it, so that typing never waits and only the newest text is run next. Every run that comes back is shown,
// unless a newer one has been shown already: during continuous input a picture comes each time a run ends. The
// worker is replaced only when a request fails in it.
import { state, actions, fileBytes } from './state.js';
import { svgCame } from './vectors.js';
import { notice } from './notices.js';

let worker = null;
let busy = null;     // the request on its way: {req, sent}
let pending = null;  // the newest request not yet sent
let nextId = 1;
let shownId = 0;     // the newest run shown
let sizeOf = () => ({ width: 512, height: 384 });

export function start(pictureSize) {
  sizeOf = pictureSize;
  // The first one started with the page (boot.js).
  worker = window.zorvantaWorker || new Worker('worker.js');
  window.zorvantaWorker = null;
  worker.onmessage = (event) => finished(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    // The worker itself stopped: with the request on its way, which is not sent again.
    workerFailed({ id: busy && busy.req.id, failed: event.message || 'the worker failed' });
  };
}

export const post = (message) => worker.postMessage(message);

// A request that failed in the worker (or the worker itself): said in a notice, and a new worker for what comes
// next, the newest request waiting sent to it; the text is kept.
function workerFailed(message) {
  notice({ error: true, text: 'The run stopped in the page',
           meaning: `${message.failed}; your text is kept: press PUSK to run again` }, { kind: 'failed' });
  // A request already on its way to that worker, when another one failed (the checker of a run shown before),
  // goes to the new one, unless a newer one waits.
  const lost = busy && busy.req.id !== message.id ? busy.req : null;
  worker.terminate();
  busy = null;
  start(sizeOf);
  const next = pending || lost;
  pending = null;
  if (next) send(next);
  actions.failed(message);
}

// A run of the construction as it is now.
export function request() {
  const size = sizeOf();
  const req = {
    id: nextId++, kind: 'run', L: state.L, nomera: state.nomera, width: size.width, height: size.height,
    files: { 'Axyz.txt': fileBytes('Axyz.txt'), 'Cmd.txt': fileBytes('Cmd.txt') }, asked: performance.now(),
  };
  if (busy) {
    pending = req;
  } else {
    send(req);
  }
}

export const running = () => Boolean(busy);

function send(req) {
  busy = { req, sent: performance.now() };
  worker.postMessage(req);
}

function finished(message) {
  if (message.kind === 'svg') return svgCame(message);  // beside the runs: busy and pending stay as they are
  if (message.kind === 'check') return actions.checkCame(message);  // the same
  if (message.kind === 'report') return actions.reportCame(message);  // the same
  if (message.kind === 'failed') return workerFailed(message);
  const asked = busy ? busy.req.asked : performance.now();
  busy = null;
  if (pending) {
    const next = pending;
    pending = null;
    send(next);
  }
  if (message.failed) {
    notice({ error: true, text: 'The module could not be loaded', meaning: message.failed }, { kind: 'module' });
    return;
  }
  if (message.id <= shownId) return;
  shownId = message.id;
  message.milliseconds = performance.now() - asked;
  message.result.points = pointsOf(message.points, message.labels);
  actions.runShown(message);
}

// The points the picture shows, from the module's records of doubles (zorvanta_web.cpp, PointRecords), which the
// worker sends as they are, and their labels (labels.json) beside them: a copy made by the browser of thousands
// of small objects would cost more. The last field is the line of Cmd.txt where the command's record begins.
const POINT_FIELDS = ['n', 'X', 'Y', 'drawn', 'x', 'y', 'z', 'P', 'Q', 'command', 'kind', 'base1', 'base2', 'line'];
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
