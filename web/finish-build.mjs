// Puts the page next to the compiled game: copies the page's files into the build folder,
// then writes build.json (the build's version and every file with its size, for the loading
// bar and the service worker) and sw.js (the service worker with that list inside, so that
// every build is a new worker with a cache of its own).
//
//   node web/finish-build.mjs WEB_SOURCE_DIR BUILD_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

const PAGE_FILES = ['index.html', 'page.js', 'page.css', 'manifest.webmanifest'];
// What the page needs to run; a build without one of them is not a build.
const REQUIRED = ['island.js', 'island.wasm', 'island.data', 'icons/icon-192.png', 'icons/icon-512.png'];
// Written here, or only for the server: not part of what is cached.
const GENERATED = new Set(['build.json', 'sw.js']);

function die(message) {
  console.error('finish-build: ' + message);
  process.exit(2);
}

const [source, out] = process.argv.slice(2);
if (!source || !out) die('usage: node finish-build.mjs WEB_SOURCE_DIR BUILD_DIR');
if (!existsSync(out)) die(`no build folder ${out}`);

for (const file of PAGE_FILES) copyFileSync(join(source, file), join(out, file));
for (const file of REQUIRED) {
  if (!existsSync(join(out, file))) die(`${join(out, file)} is missing`);
}

function walk(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) found.push(...walk(path));
    else if (entry.isFile()) found.push(path);
  }
  return found;
}

// Sorted, so the same files make the same version.
const files = walk(out)
  .map((path) => relative(out, path).split(sep).join('/'))
  .filter((file) => !GENERATED.has(file) && !file.endsWith('.gz') && !file.startsWith('.'))
  .sort();
const hash = createHash('sha256');
const sizes = {};
for (const file of files) {
  const bytes = readFileSync(join(out, file));
  hash.update(file).update('\0').update(bytes).update('\0');
  sizes[file] = bytes.length;
}
const build = { version: hash.digest('hex').slice(0, 16), files: sizes };
writeFileSync(join(out, 'build.json'), JSON.stringify(build, null, 1) + '\n');

const template = readFileSync(join(source, 'sw.js'), 'utf8');
if (!template.includes('__ISLAND_BUILD__')) die(`${join(source, 'sw.js')} has no __ISLAND_BUILD__ to fill in`);
writeFileSync(join(out, 'sw.js'), template.replace('__ISLAND_BUILD__', JSON.stringify(build)));

const total = Object.values(sizes).reduce((a, b) => a + b, 0);
console.log(
  `finish-build: ${out}: build ${build.version}, ${files.length} files, ${(total / 1048576).toFixed(2)} MB` +
    ` (${statSync(join(out, 'island.wasm')).size} bytes of wasm)`
);
