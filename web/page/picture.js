// The picture's view: the run's pixels on the canvas, one bitmap pixel a whole number of device pixels; the mark
// over a picture that is not of the text any more; the tooltips of its points, the marks of a point's chain, and
// zoom and pan (mouse, keyboard, and two fingers on a tablet).
import { state, on, pictureIsStale, sameFiles } from './state.js';
import { withSvg } from './vectors.js';
import { post, runPoints } from './client.js';
import { pick, tip as pointTip, chain, staleWords } from './explain.js';

const $ = (id) => document.getElementById(id);
const view = { scale: 1, x: 0, y: 0 };
let marked = [];
let showCommand = () => {};  // set by the page: brings a line of Cmd.txt into sight

// Device pixels to one bitmap pixel: a whole number, so that the picture is shown pixel for pixel, as near as
// that allows to `cssPixels` CSS pixels (exactly that where the device pixel ratio is whole). At a ratio that is
// not whole, no more than that: the browser lays out in 64ths of a CSS pixel, so the canvas's size on screen is a
// little off the exact one, which one device pixel a bitmap pixel survives whole and two do not (at 1.5 a column
// of the picture came out twice).
function devicePixelsPer(cssPixels) {
  const devicePixels = cssPixels * (window.devicePixelRatio || 1);
  return Math.max(1, Number.isInteger(window.devicePixelRatio || 1) ? Math.round(devicePixels) : Math.floor(devicePixels));
}

// The size of the picture a run is asked for.
export function pictureSize() {
  if (state.size === 'panel') {
    // The panel's size, in bitmap pixels of one CSS pixel each (a whole number of device pixels).
    const panel = $('panel');
    const perCss = (window.devicePixelRatio || 1) / devicePixelsPer(1);
    const width = Math.max(1, Math.floor((panel.clientWidth - 2) * perCss));
    return { width, height: Math.max(1, Math.min(width * 0.75, 1080) | 0) };
  }
  return { width: 512, height: 384 };
}

// The picture's size on screen: each bitmap pixel one CSS pixel, or two where the panel and the window have room
// for twice the picture (a large screen), always a whole number of device pixels. A panel narrower than the
// picture scrolls.
export function showPictureSize() {
  const canvas = $('picture');
  const { width, height } = canvas;
  const twice = state.size !== 'panel' && 2 * width <= $('panel').clientWidth && 2 * height <= window.innerHeight * 0.8;
  const ratio = window.devicePixelRatio || 1;
  const perPixel = devicePixelsPer(twice ? 2 : 1) / ratio;
  for (const c of [canvas, $('marks'), $('vectors')]) {
    c.style.width = `${width * perPixel}px`;
    c.style.height = `${height * perPixel}px`;
  }
  snapToDevicePixels();
}

// The stage moved on to a whole device pixel: at a ratio such as 1.25 the layout, in 64ths of a CSS pixel, can
// put the picture where none of them is one (689.25 CSS pixels is 861.5625 device pixels). A whole number of CSS
// pixels that is a whole number of device pixels is (4 at 1.25, 2 at 1.5), so the stage's offset takes the picture
// on to the next multiple of it, by a relative offset that moves nothing else.
function snapToDevicePixels() {
  const ratio = window.devicePixelRatio || 1;
  const stage = $('stage');
  stage.style.left = stage.style.top = '';
  if (Number.isInteger(ratio)) return;
  let step = 1;
  while (step < 64 && Math.abs(step * ratio - Math.round(step * ratio)) > 1e-9) ++step;
  const r = $('picture').getBoundingClientRect();
  const up = (v) => ((step - (v % step)) % step + step) % step;
  stage.style.left = `${up(r.left)}px`;
  stage.style.top = `${up(r.top)}px`;
}

function drawPicture(pixels, width, height) {
  const canvas = $('picture');
  // A canvas given its size anew is made anew: only when the size has changed.
  if (canvas.width !== width || canvas.height !== height) {
    for (const c of [canvas, $('marks')]) {
      c.width = width;
      c.height = height;
    }
  }
  showPictureSize();
  const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4), width, height);
  canvas.getContext('2d').putImageData(image, 0, 0);
  marked = [];
  drawMarks();
  applyView();
}

// Why the picture on screen is not of the text and L: null when it is. When only L changed since, L is named (the
// explain layer's words).
function staleWhy() {
  if (!pictureIsStale()) return null;
  const now = state.lastRun.asked;
  const drawn = state.drawnRun.asked;
  return staleWords(Boolean(now && drawn && sameFiles(now.files, drawn.files)), drawn ? drawn.L : '',
                    now ? now.L : '', state.lastRun.result.end);
}

function showRun(message) {
  const { result } = message;
  if (message.pixels) drawPicture(message.pixels, result.width, result.height);
  $('stage').dataset.drawn = message.pixels ? '1' : '0';
  const why = staleWhy();
  $('stale').hidden = !why;
  $('stale').textContent = why || '';
  $('panel').classList.toggle('stale', Boolean(why));
  tipAgain();
}

// ---- Tooltips and marks ---------------------------------------------------------------------------------------

// The numbers of the points under the pointer, nearest first, by the explain layer's one rule (the window's): the
// drawn points within a true distance of the pixel under it.
function pointAt(clientX, clientY) {
  const run = state.drawnRun;
  if (!run) return [];
  const rect = $('picture').getBoundingClientRect();
  const x = Math.floor((clientX - rect.left) * ($('picture').width / rect.width));
  const y = Math.floor((clientY - rect.top) * ($('picture').height / rect.height));
  return pick(run, x, y, view.scale);
}

// The tooltip of the points numbered `near`, beside the window's point (x, y); `by` what showed it: 'pointer' or
// 'key'.
let tipBy = null;
let lastPointer = null;  // where the pointer was last over the picture
let keyPoint = -1;       // the point the keys stepped to, in the drawn run's points
function showTip(x, y, near, by) {
  const tip = $('tooltip');
  if (!near.length) {
    hideTip();
    return;
  }
  tipBy = by;
  const why = staleWhy();
  tip.textContent = (why ? `${why}\nIts points were these:\n` : '') +
                    near.map((n) => pointTip(state.drawnRun, n)).join('\n') +
                    (by === 'key' ? '\n([ and ]: the points before and after, Enter: its chain marked)' :
                      '\n(click: its chain marked and its command shown in Cmd.txt)');
  tip.style.left = tip.style.top = '0px';  // measured where nothing narrows it
  tip.hidden = false;
  // Beside the point, within the window.
  const left = x + 14 + tip.offsetWidth <= window.innerWidth ? x + 14 : x - 14 - tip.offsetWidth;
  const top = y + 14 + tip.offsetHeight <= window.innerHeight ? y + 14 : y - 14 - tip.offsetHeight;
  tip.style.left = `${Math.max(0, left)}px`;
  tip.style.top = `${Math.max(0, top)}px`;
}

function hideTip() {
  $('tooltip').hidden = true;
  tipBy = null;
}

function tooltip(event) {
  lastPointer = { x: event.clientX, y: event.clientY };
  showTip(event.clientX, event.clientY, pointAt(event.clientX, event.clientY), 'pointer');
}

// Where a point of the picture is in the window now.
function onScreen(p) {
  const canvas = $('picture');
  const rect = canvas.getBoundingClientRect();
  return { x: rect.left + (p.X + 0.5) * (rect.width / canvas.width), y: rect.top + (p.Y + 0.5) * (rect.height / canvas.height) };
}

const drawnPoints = () => (state.drawnRun ? runPoints(state.drawnRun).filter((p) => p.drawn) : []);

// The keys' step from point to point on the focused picture: its tooltip shown by it.
function stepPoint(delta) {
  const points = drawnPoints();
  if (!points.length) return;
  keyPoint = keyPoint < 0 || keyPoint >= points.length ? (delta > 0 ? 0 : points.length - 1) :
    (keyPoint + delta + points.length) % points.length;
  const p = points[keyPoint];
  const at = onScreen(p);
  showTip(at.x, at.y, [p.n], 'key');
}

// After the picture moved or changed: a tooltip of the pointer's shows what is under it now (nothing: none);
// the keys' follows its point.
function tipAgain() {
  if ($('tooltip').hidden) return;
  if (tipBy === 'pointer' && lastPointer) {
    showTip(lastPointer.x, lastPointer.y, pointAt(lastPointer.x, lastPointer.y), 'pointer');
  } else if (tipBy === 'key') {
    const p = drawnPoints()[keyPoint];
    if (!p) { hideTip(); return; }
    const at = onScreen(p);
    showTip(at.x, at.y, [p.n], 'key');
  }
}

function mark(event) {
  const near = pointAt(event.clientX, event.clientY);
  if (near.length) markChain(near[0]);
}

// The chain of base points of the point numbered `n` marked, and its command shown in Cmd.txt.
function markChain(n) {
  // The chain's points where the picture has them (a number built again: where it was built last).
  const byNumber = new Map(runPoints(state.drawnRun).map((p) => [p.n, p]));
  marked = chain(state.drawnRun, n).map((k) => byNumber.get(k)).filter(Boolean);
  drawMarks();
  const first = runPoints(state.drawnRun).find((p) => p.n === n);
  if (!pictureIsStale() && first) showCommand(first.line);
}

function drawMarks() {
  const c = $('marks');
  const g = c.getContext('2d');
  g.clearRect(0, 0, c.width, c.height);
  g.fillStyle = '#e00';
  for (const p of marked) g.fillRect(p.X - 2, p.Y - 2, 5, 5);
  $('stage').classList.toggle('marked', marked.length > 0);
}

// ---- Zoom and pan ---------------------------------------------------------------------------------------------

function applyView() {
  $('stage').style.transform = `translate(${view.x}px, ${view.y}px) scale(${view.scale})`;
  // Zoomed in, the picture is shown as vectors (the run's SVG), sharp at any scale.
  const img = $('vectors');
  const run = state.drawnRun;
  const zoomed = view.scale > 1 && run && run.svg;
  if (view.scale > 1 && run && run.pixels && !run.svg) withSvg(run, post, applyView);
  if (zoomed && img.dataset.run !== String(run.id)) {
    if (img.src) URL.revokeObjectURL(img.src);
    img.src = URL.createObjectURL(new Blob([run.svg], { type: 'image/svg+xml' }));
    img.dataset.run = String(run.id);
  }
  img.hidden = !zoomed;
  // At scale 1 a panel narrower than the picture scrolls; zoomed, the picture pans instead.
  $('panel').classList.toggle('zoomed', view.scale > 1);
  tipAgain();
}

function zoom(factor, cx, cy) {
  const panel = $('panel');
  if (view.scale === 1 && (panel.scrollLeft || panel.scrollTop)) {
    // Zooming in from a scrolled panel: the scroll becomes the pan.
    view.x = -panel.scrollLeft;
    view.y = -panel.scrollTop;
    panel.scrollLeft = panel.scrollTop = 0;
  }
  const scale = Math.min(32, Math.max(1, view.scale * factor));
  view.x = cx - (cx - view.x) * (scale / view.scale);
  view.y = cy - (cy - view.y) * (scale / view.scale);
  view.scale = scale;
  if (scale === 1) view.x = view.y = 0;
  applyView();
}

function fitAgain() {
  view.scale = 1;
  view.x = view.y = 0;
  applyView();
}

// A point of the window in the stage's place: inside the panel's border.
function inPanel(clientX, clientY) {
  const panel = $('panel');
  const r = panel.getBoundingClientRect();
  return [clientX - r.left - panel.clientLeft, clientY - r.top - panel.clientTop];
}

function wireKeys(picture) {
  picture.addEventListener('keydown', (e) => {
    const pan = { ArrowLeft: [40, 0], ArrowRight: [-40, 0], ArrowUp: [0, 40], ArrowDown: [0, -40] };
    if (e.key === '+' || e.key === '=') zoom(1.25, picture.clientWidth / 2, picture.clientHeight / 2);
    else if (e.key === '-') zoom(0.8, picture.clientWidth / 2, picture.clientHeight / 2);
    else if (e.key === '0') fitAgain();
    else if (e.key === ']' || e.key === '[') stepPoint(e.key === ']' ? 1 : -1);
    else if (e.key === 'Enter' && tipBy === 'key' && drawnPoints()[keyPoint]) markChain(drawnPoints()[keyPoint].n);
    else if (e.key in pan && view.scale > 1) { view.x += pan[e.key][0]; view.y += pan[e.key][1]; applyView(); }
    else return;
    e.preventDefault();
  });
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && marked.length) { marked = []; drawMarks(); }
    if ((e.ctrlKey || e.metaKey) && e.key === '0' && document.activeElement === picture) fitAgain();
  });
}

// A drag pans a zoomed picture; two fingers pinch it, about their middle.
function wirePointers(panel) {
  const down = new Map();  // pointerId -> {x, y}
  let drag = null;
  let pinch = null;
  const spread = () => { const [a, b] = [...down.values()]; return Math.hypot(a.x - b.x, a.y - b.y); };
  panel.addEventListener('pointerdown', (e) => {
    down.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (down.size === 2) {
      drag = null;
      pinch = { spread: spread() };
    } else if (view.scale > 1) {
      drag = { x: e.clientX - view.x, y: e.clientY - view.y };
    }
  });
  const up = (e) => { down.delete(e.pointerId); drag = null; if (down.size < 2) pinch = null; };
  window.addEventListener('pointerup', up);
  window.addEventListener('pointercancel', up);
  window.addEventListener('pointermove', (e) => {
    if (down.has(e.pointerId)) down.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (pinch && down.size === 2) {
      const [a, b] = [...down.values()];
      const now = spread();
      if (pinch.spread > 0 && now > 0) zoom(now / pinch.spread, ...inPanel((a.x + b.x) / 2, (a.y + b.y) / 2));
      pinch.spread = now;
    } else if (drag) {
      view.x = e.clientX - drag.x;
      view.y = e.clientY - drag.y;
      applyView();
    }
  });
}

export function wirePicture(show) {
  showCommand = show;
  const picture = $('picture');
  const panel = $('panel');
  picture.addEventListener('mousemove', tooltip);
  picture.addEventListener('mouseleave', () => { lastPointer = null; if (tipBy === 'pointer') hideTip(); });
  picture.addEventListener('blur', () => { if (tipBy === 'key') hideTip(); });
  picture.addEventListener('click', mark);
  picture.addEventListener('dblclick', fitAgain);
  // A tap shows the tooltip of the point under it; a tap anywhere else hides it.
  document.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    if (e.target === picture) tooltip(e);
    else hideTip();
  });
  panel.addEventListener('wheel', (e) => {
    if (!e.ctrlKey) return;
    e.preventDefault();
    zoom(e.deltaY < 0 ? 1.25 : 0.8, ...inPanel(e.clientX, e.clientY));
  }, { passive: false });
  wirePointers(panel);
  wireKeys(picture);
  on('run', showRun);
  // With no picture on screen at all, the mark says why the run drew nothing (the module's hint, the window's words)
  // once the checker's findings have come.
  on('check', (run) => {
    if (state.drawnRun || run !== state.lastRun || !run.result.hint) return;
    $('stale').textContent = run.result.hint;
    $('stale').hidden = false;
  });
  window.addEventListener('resize', () => { if (state.drawnRun) showPictureSize(); });
}

export { zoom, fitAgain };
