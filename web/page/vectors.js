// The picture as vectors (the run's SVG): the worker makes it only when the page asks for it, zoomed in or to save
// it, so that a run shows its bitmap without waiting for the SVG. A run's message (the worker's answer to a run)
// keeps its SVG once it has come.
let waiting = [];  // {run, use}: what waits for the SVG of the run `run`

// Hands the SVG of `run` (a run's message) to `use`: at once when it is there, else when the worker's answer
// comes; `post` sends the request to the worker, once for each run.
export function withSvg(run, post, use) {
  if (run.svg) {
    use(run.svg);
    return;
  }
  waiting = waiting.filter((w) => w.run === run);
  if (!waiting.some((w) => w.use === use)) waiting.push({ run, use });
  if (!run.svgAsked) {
    run.svgAsked = true;
    post({ kind: 'svg', run: run.id });
  }
}

// The worker's answer to a request of withSvg. When the worker could not make it (it has run another
// construction since), the next withSvg asks again.
export function svgCame(message) {
  const came = waiting.filter((w) => w.run.id === message.run);
  waiting = waiting.filter((w) => w.run.id !== message.run);
  for (const { run, use } of came) {
    if (message.svg) {
      run.svg = message.svg;
      use(message.svg);
    } else {
      run.svgAsked = false;
    }
  }
}
