// Run before the page's own script: the worker starts loading and compiling the module while the page lays
// itself out and makes its editors (main.js takes it over).
window.zorvantaWorker = new Worker('worker.js');
