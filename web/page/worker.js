// The page's worker: loads the module once and carries out the runs the page asks for, one at a time. The page
// sends the newest request only; a run on its way when the page wants a newer one is ended by the page, which
// starts a new worker.
/* global ZorvantaModule */

// The module's bytes are asked for first and compiled as they come, while the loader's script loads.
const fetched = fetch('zorvanta-web.wasm').then((response) => {
  if (!response.ok) throw new Error(`zorvanta-web.wasm: ${response.status} ${response.statusText}`);
  return response;
});
const compiled = fetched.then((response) => WebAssembly.compileStreaming(response.clone())
  // A server that does not call the file application/wasm: compiled from its bytes instead.
  .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes))));
importScripts('zorvanta-web.js');

const ready = compiled.then((wasmModule) => new Promise((resolve, reject) => {
  ZorvantaModule({
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance, wasmModule), reject);
      return {};
    },
    print: () => {},
    printErr: () => {},
  }).then(resolve, reject);
}));

let lastRun = null;  // the id of the run whose picture the module keeps

// The output `name` of the module's last calls (zorvanta_web.cpp): a copy of its bytes, or null.
function readOut(module, name) {
  const size = module.ccall('zv_output_size', 'number', ['string'], [name]);
  if (size < 0) return null;
  const at = module.ccall('zv_output_data', 'number', ['string'], [name]);
  return module.HEAPU8.slice(at, at + size);
}

function writeRunFiles(FS, files) {
  try { FS.mkdir('/run'); } catch (e) { /* there already */ }
  for (const name of ['Axyz.txt', 'Cmd.txt']) {
    try { FS.unlink('/run/' + name); } catch (e) { /* not there */ }
    if (files[name]) FS.writeFile('/run/' + name, files[name]);
  }
}

// A request that fails in the module (a trap, memory that cannot grow) or here is answered as failed, so that the
// page is not left waiting: the page then starts a new worker, the module's state being unknown.
self.onmessage = async (event) => {
  try {
    await carryOut(event.data);
  } catch (error) {
    self.postMessage({ id: event.data.id, kind: 'failed', of: event.data.kind, failed: String(error) });
  }
};

async function carryOut(request) {
  let module;
  try {
    module = await ready;
  } catch (error) {
    self.postMessage({ id: request.id, kind: request.kind, failed: String(error) });
    return;
  }
  const FS = module.FS;
  if (request.kind === 'svg') {
    // The picture of the run `request.run` as vectors, made only when the page asks for it (zoomed in, or to
    // save it): none when this worker's last run is another one or drew nothing.
    const made = request.run === lastRun && module.ccall('zv_svg', 'number', [], []) === 0;
    const svg = made ? readOut(module, 'picture.svg') : null;
    self.postMessage({ id: request.id, kind: 'svg', run: request.run, svg }, svg ? [svg.buffer] : []);
    return;
  }
  writeRunFiles(FS, request.files);
  if (request.kind === 'sweep') {
    const status = module.ccall('zv_sweep', 'number', ['string', 'number', 'number', 'number', 'number'],
      [request.list, request.nomera ? 1 : 0, request.width, request.height, request.sameScale ? 1 : 0]);
    const result = JSON.parse(new TextDecoder().decode(readOut(module, 'result.json')));
    const sheet = readOut(module, 'sheet.svg');
    self.postMessage({ id: request.id, kind: 'sweep', status, result, sheet }, sheet ? [sheet.buffer] : []);
    return;
  }
  lastRun = request.id;
  const status = module.ccall('zv_run', 'number', ['string', 'number', 'number', 'number'],
    [request.L, request.nomera ? 1 : 0, request.width, request.height]);
  const result = JSON.parse(new TextDecoder().decode(readOut(module, 'result.json')));
  const message = {
    id: request.id,
    kind: 'run',
    status,
    result,
    report: readOut(module, 'Otvet.txt'),
    bmp: readOut(module, 'OtvetBMP.bmp'),
    pixels: readOut(module, 'pixels'),
    points: readOut(module, 'points'),  // as numbers: the page makes them objects (pointsOf)
  };
  const transfer = [message.report, message.bmp, message.pixels, message.points].filter(Boolean).map((b) => b.buffer);
  self.postMessage(message, transfer);
  // The checker's findings come after the picture, unless a newer request came in meanwhile: the page asks for
  // the newest run only, and the checker would explain this one.
  await new Promise((resolve) => setTimeout(resolve, 0));
  if (lastRun !== request.id || module.ccall('zv_check', 'number', [], []) !== 0) return;
  const check = JSON.parse(new TextDecoder().decode(readOut(module, 'check.json')));
  self.postMessage({ id: request.id, kind: 'check', check });
}
