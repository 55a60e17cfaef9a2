// Builds the static site: node web/build.mjs BUILD_DIR (the web build's folder, which holds zorvanta-web.js and
// .wasm); the site goes to BUILD_DIR/site. The bundler runs through its JavaScript interface, which finds the
// binary that its platform package ships: no install script is needed.
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = process.argv[2];
if (!buildDir) {
  console.error('usage: node web/build.mjs BUILD_DIR');
  process.exit(2);
}
const site = join(buildDir, 'site');
rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });

await build({
  // The page's script, and the editors (CodeMirror) apart in editors.js, which the page imports after its first
  // picture.
  entryPoints: { page: join(here, 'page', 'main.js') },
  bundle: true,
  minify: true,
  format: 'esm',
  splitting: true,
  target: ['es2020'],
  outdir: site,
  chunkNames: '[name]',
  legalComments: 'linked',
  logLevel: 'warning',
});
for (const file of ['index.html', 'page.css', 'boot.js', 'worker.js']) copyFileSync(join(here, 'page', file), join(site, file));
for (const file of ['zorvanta-web.js', 'zorvanta-web.wasm']) copyFileSync(join(buildDir, file), join(site, file));

// The shipped examples, and their list for the page's menu.
const examples = join(here, '..', 'examples');
const names = readdirSync(examples).filter((n) => existsSync(join(examples, n, 'Axyz.txt'))).sort();
for (const name of names) {
  mkdirSync(join(site, 'examples', name), { recursive: true });
  for (const file of ['Axyz.txt', 'Cmd.txt']) copyFileSync(join(examples, name, file), join(site, 'examples', name, file));
}
writeFileSync(join(site, 'examples', 'examples.json'), JSON.stringify(names));
console.log(site);
