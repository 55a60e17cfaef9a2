// The site served on localhost and Debian's chromium, headless, as the browser tests and the page's timings use
// them. Nothing is downloaded: the browser is the system's (CHROMIUM, or /usr/bin/chromium).
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';

const freePort = () => new Promise((done) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => done(port)); });
});

// Serves the folder `site` with python3's http.server on a free port, once it answers: { origin, server }.
export async function serveSite(site) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                       { stdio: 'ignore' });
  const origin = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; ++i) {
    try { await fetch(origin + '/index.html'); break; } catch (e) { await new Promise((r) => setTimeout(r, 100)); }
  }
  return { origin, server };
}

// The headless browser, at a laptop-sized window of one device pixel a CSS pixel.
export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
    defaultViewport: { width: 1400, height: 900, deviceScaleFactor: 1 },
  });
}
