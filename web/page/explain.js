// What the page says of a run, in the words of the module's explain layer (explain/ in C++: the same words as the
// window's and the Python module's): the points a position picks and their tooltips, a point's chain of base points,
// the words over a picture of an earlier text or L, and the L keys' step from the L text as the run reads it. A copy
// of the module on the page's own thread answers at once, with no run of its own: it is handed the points of the
// run whose picture is shown (the records the worker sent). It loads beside the worker's; the worker's messages wait
// for it (client.js), so that everything shown has its words.
/* global ZorvantaModule */

let module = null;
let loadedRun = null;  // the run whose points the copy holds

function loadScript(src) {
  if (typeof ZorvantaModule === 'function') return Promise.resolve();
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} could not be loaded`));
    document.head.append(script);
  });
}

export const explainerReady = loadScript('zorvanta-web.js').then(() => ZorvantaModule({
  locateFile: (name) => name,
  print: () => {},
  printErr: () => {},
})).then((m) => { module = m; });

export const explainerLoaded = () => module !== null;

function output(name) {
  const size = module.ccall('zv_output_size', 'number', ['string'], [name]);
  if (size < 0) return '';
  const at = module.ccall('zv_output_data', 'number', ['string'], [name]);
  return new TextDecoder().decode(module.HEAPU8.subarray(at, at + size));
}

// The copy holds the points of `run` (a run shown that drew): its records and labels, handed over once.
function hold(run) {
  if (loadedRun === run) return true;
  if (!module || !run || !run.points) return false;
  module.FS.writeFile('/explain.points', run.points);
  const labels = (run.labels || []).map((label) => `${label}\0`).join('');
  module.FS.writeFile('/explain.labels', new TextEncoder().encode(labels));
  if (module.ccall('zv_explain_load', 'number', [], []) < 0) return false;
  loadedRun = run;
  return true;
}

// The numbers of the points of `run` that the position (x, y) of its picture, shown `scale` times its size, picks,
// nearest first.
export function pick(run, x, y, scale) {
  if (!hold(run)) return [];
  const count = module.ccall('zv_pick', 'number', ['number', 'number', 'number'], [x, y, scale]);
  return count > 0 ? JSON.parse(output('pick.json')) : [];
}

// A point's tooltip.
export function tip(run, n) {
  if (!hold(run)) return '';
  module.ccall('zv_tip', 'number', ['number'], [n]);
  return output('tip.txt');
}

// A point's chain of base points, the point first.
export function chain(run, n) {
  if (!hold(run)) return [];
  module.ccall('zv_chain', 'number', ['number'], [n]);
  return JSON.parse(output('chain.json'));
}

// The words over a picture that is not of the text and L now set.
export function staleWords(sameFiles, drawnL, nowL, lastEnd) {
  if (!module) return '';
  module.ccall('zv_stale', 'number', ['number', 'string', 'string', 'string'],
               [sameFiles ? 1 : 0, String(drawnL), String(nowL), String(lastEnd)]);
  return output('stale.txt');
}

// The L keys' step of `delta` from the L text: {text: the next L, or null; why: why not as asked, or ''}.
export async function stepL(text, delta) {
  await explainerReady.catch(() => {});
  if (!module) return { text: null, why: 'the page\'s module could not be loaded: L is not stepped' };
  module.ccall('zv_step_l', 'number', ['string', 'number'], [String(text), delta]);
  return JSON.parse(output('step.json'));
}
