// Puts the page next to the compiled game: copies the page's files into the build folder,
// then writes build.json (the build's version and every file with its size, for the loading
// bar and the service worker) and sw.js (the service worker with that list inside, so that
// every build is a new worker with a cache of its own).
//
// The icons are the game's own art: the native program renders the icon scene
// (assets/scenes/icon.json: the island, a palm, a coconut and a nugget) with its software
// renderer at each size.
//
//   node web/finish-build.mjs WEB_SOURCE_DIR BUILD_DIR --native-island PATH
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, sep } from 'node:path';

const PAGE_FILES = ['index.html', 'page.js', 'page.css', 'manifest.webmanifest'];
// What the page needs to run; a build without one of them is not a build.
const REQUIRED = ['island.js', 'island.wasm', 'island.data'];
// Icon file -> size in pixels. The maskable one is the same picture: its sea reaches every edge,
// and what matters sits inside the middle 80% that a launcher's mask keeps.
const ICONS = { 'icons/icon-192.png': 192, 'icons/icon-512.png': 512, 'icons/icon-maskable-512.png': 512 };
// Written here, or only for the server: not part of what is cached.
const GENERATED = new Set(['build.json', 'sw.js']);

function die(message) {
  console.error('finish-build: ' + message);
  process.exit(2);
}

const args = process.argv.slice(2);
const nativeAt = args.indexOf('--native-island');
const native = nativeAt >= 0 ? args[nativeAt + 1] : '';
if (nativeAt >= 0) args.splice(nativeAt, 2);
const [source, out] = args;
if (!source || !out || !native || args.length !== 2)
  die('usage: node finish-build.mjs WEB_SOURCE_DIR BUILD_DIR --native-island PATH');
if (!existsSync(out)) die(`no build folder ${out}`);
if (!existsSync(native)) die(`no native island program at ${native}: build it first`);

// Renders the icons, unless they are newer than the icon scene and the program.
function renderIcons() {
  const scene = join(source, '..', 'assets', 'scenes', 'icon.json');
  const since = Math.max(statSync(scene).mtimeMs, statSync(native).mtimeMs);
  mkdirSync(join(out, 'icons'), { recursive: true });
  const data = mkdtempSync(join(tmpdir(), 'island-icons-'));
  try {
    for (const [file, size] of Object.entries(ICONS)) {
      const path = join(out, file);
      if (existsSync(path) && statSync(path).mtimeMs >= since) continue;
      const run = spawnSync(
        native,
        ['--headless', '--scene', 'icon', '--screen', `${size}x${size}`, '--frames', '1', '--screenshot', path, '--data-dir', data],
        { encoding: 'utf8' }
      );
      if (run.status !== 0) die(`cannot render ${file}: ${(run.stderr || run.error || '').toString().trim()}`);
    }
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}
renderIcons();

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
