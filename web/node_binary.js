// Under node, the module's bytes are read from the file beside the script: emscripten's own loader would hand
// the file's path to node's fetch, which takes only URLs. In a page or a worker, the caller passes wasmBinary.
if (typeof process === 'object' && typeof require === 'function' && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(
    require('path').join(__dirname, require('path').basename(__filename).replace(/\.js$/, '.wasm')));
}
