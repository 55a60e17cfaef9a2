// The page's worker: loads the module once and carries out the runs the page asks for, one at a time. The page
// sends the newest request only; a run on its way when the page wants a newer one is ended by the page, which
// starts a new worker.
/* global ZorvantaModule */
importScripts('zorvanta-web.js');

const ready = fetch('zorvanta-web.wasm')
  .then((response) => {
    if (!response.ok) throw new Error(`zorvanta-web.wasm: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  })
  .then((bytes) => ZorvantaModule({ wasmBinary: bytes, print: () => {}, printErr: () => {} }));

function readOut(FS, name) {
  try {
    return FS.readFile('/out/' + name);
  } catch (e) {
    return null;
  }
}

function writeRunFiles(FS, files) {
  try { FS.mkdir('/run'); } catch (e) { /* there already */ }
  for (const name of ['Axyz.txt', 'Cmd.txt']) {
    try { FS.unlink('/run/' + name); } catch (e) { /* not there */ }
    if (files[name]) FS.writeFile('/run/' + name, files[name]);
  }
}

self.onmessage = async (event) => {
  const request = event.data;
  let module;
  try {
    module = await ready;
  } catch (error) {
    self.postMessage({ id: request.id, kind: request.kind, failed: String(error) });
    return;
  }
  const FS = module.FS;
  const started = performance.now();
  writeRunFiles(FS, request.files);
  if (request.kind === 'sweep') {
    const status = module.ccall('zv_sweep', 'number', ['string', 'number', 'number', 'number', 'number'],
      [request.list, request.nomera ? 1 : 0, request.width, request.height, request.sameScale ? 1 : 0]);
    const result = JSON.parse(new TextDecoder().decode(readOut(FS, 'result.json')));
    const sheet = readOut(FS, 'sheet.svg');
    self.postMessage({ id: request.id, kind: 'sweep', status, result, sheet }, sheet ? [sheet.buffer] : []);
    return;
  }
  const status = module.ccall('zv_run', 'number', ['string', 'number', 'number', 'number'],
    [request.L, request.nomera ? 1 : 0, request.width, request.height]);
  const result = JSON.parse(new TextDecoder().decode(readOut(FS, 'result.json')));
  const message = {
    id: request.id,
    kind: 'run',
    status,
    result,
    report: readOut(FS, 'Otvet.txt'),
    bmp: readOut(FS, 'OtvetBMP.bmp'),
    svg: readOut(FS, 'picture.svg'),
    pixels: readOut(FS, 'pixels'),
    milliseconds: performance.now() - started,
  };
  const transfer = [message.report, message.bmp, message.svg, message.pixels].filter(Boolean).map((b) => b.buffer);
  self.postMessage(message, transfer);
};
