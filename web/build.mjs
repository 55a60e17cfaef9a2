// Builds the static site: node web/build.mjs BUILD_DIR [--test] (BUILD_DIR: the web build's folder, which holds
// zorvanta-web.js and .wasm); the site goes to BUILD_DIR/site, or with --test to BUILD_DIR/site-test: the same
// page with the browser test's reach into its state (page/testing.js), which the shipped page does not have. The
// bundler runs through its JavaScript interface, which finds the binary that its platform package ships: no
// install script is needed.
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The page's script into `site` (page.js), and the editors (CodeMirror) apart in editors.js, which the page
// imports after its first picture; `test`: the page with the test's hooks.
export async function bundlePage(site, test = false) {
  await build({
    entryPoints: { page: join(here, 'page', test ? 'testing.js' : 'page.js') },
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
}

export async function buildSite(buildDir, test = false) {
  const site = join(buildDir, test ? 'site-test' : 'site');
  rmSync(site, { recursive: true, force: true });
  mkdirSync(site, { recursive: true });
  await bundlePage(site, test);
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
  return site;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const test = args.includes('--test');
  const buildDir = args.find((a) => a !== '--test');
  if (!buildDir) {
    console.error('usage: node web/build.mjs BUILD_DIR [--test]');
    process.exit(2);
  }
  console.log(await buildSite(buildDir, test));
}
