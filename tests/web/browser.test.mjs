// The browser suite: the web build served as a web server would, played in Debian's chromium on
// an emulated phone (touch, pixel ratio 3, portrait), by touch and through the page's own
// keyboard field, the way a player on a phone would.
//
//   ISLAND_WEB_DIR=build/web ISLAND_NATIVE=build/test/bin/island node --test tests/web/
//
// It never skips: a missing build, browser or native program fails the run with a line that
// says what is missing. The start and frame figures it measures are written to
// $ISLAND_WEB_FIGURES (default: <web dir>/../web-figures.json).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { coarseGrid, decodePng, gridDifference } from './png.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const WEB_DIR = resolve(process.env.ISLAND_WEB_DIR || join(ROOT, 'build', 'web'));
const NATIVE = resolve(process.env.ISLAND_NATIVE || join(ROOT, 'build', 'test', 'bin', 'island'));
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const FIGURES = process.env.ISLAND_WEB_FIGURES || join(WEB_DIR, '..', 'web-figures.json');

// A phone held upright: 412 x 915 CSS pixels at 3 pixels each, touch only.
const PHONE = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36',
};
const LANDSCAPE = { ...PHONE.viewport, width: 915, height: 412, isLandscape: true };

const figures = {};
let server;
let origin;
let browser;
let profile;
let work;
let phone; // the page that plays through most of the suite
const problems = new Map(); // page -> console errors and page errors seen on it

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

function startServer() {
  return new Promise((resolveStart, reject) => {
    const child = spawn(process.execPath, [join(ROOT, 'web', 'serve.mjs'), WEB_DIR, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /(http:\/\/[^\s/]+)\//.exec(out);
      if (found) resolveStart({ child, url: found[1] });
    });
    child.on('exit', (code) => reject(new Error(`the web server stopped (code ${code}): ${out.trim()}`)));
  });
}

// A new tab, as the phone, watched for console errors.
async function newPhonePage(context = browser.defaultBrowserContext()) {
  const page = await context.newPage();
  await page.emulate(PHONE);
  const seen = [];
  problems.set(page, seen);
  page.on('console', (message) => {
    if (message.type() === 'error') seen.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => seen.push(`page error: ${error.message}`));
  // The phone's motor, counted: headless Chromium has none.
  await page.evaluateOnNewDocument(() => {
    window.vibrations = 0;
    navigator.vibrate = () => {
      window.vibrations += 1;
      return true;
    };
  });
  return page;
}

// Goes to `path` and waits for the first drawn frame; returns the page's start time (ms from
// navigation to the first frame on the screen).
async function load(page, path, { reload = false } = {}) {
  if (reload) await page.reload({ waitUntil: 'load' });
  else await page.goto(origin + path, { waitUntil: 'load' });
  await page.waitForFunction(() => window.island && (window.island.startMs !== undefined || window.island.error), {
    timeout: 120000,
    polling: 100,
  });
  const error = await page.evaluate(() => window.island.error);
  assert.equal(error, undefined, `the page failed: ${error}`);
  return page.evaluate(() => window.island.startMs);
}

function report(page) {
  return page.evaluate(() => window.island.report());
}

// Waits until `check(report)` holds; fails with the last report's `what` after `seconds`.
async function waitForReport(page, check, what, seconds = 90) {
  const until = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < until) {
    last = await report(page);
    if (last && check(last)) return last;
    await sleep(250);
  }
  assert.fail(`${what} did not happen within ${seconds} s (last report: ${JSON.stringify(what && last ? pick(last) : last)})`);
}

function pick(r) {
  return { game_time: r.game_time, gold: r.gold, gold_earned: r.gold_earned, player: r.player, ui: r.ui, words: r.words };
}

// CSS pixels of a point given in the game's screen pixels (origin bottom-left).
async function cssPoint(page, x, y) {
  return page.evaluate(
    (gx, gy) => {
      const size = window.island.canvasSize();
      return { x: (gx * size.cssWidth) / size.width, y: size.cssHeight - (gy * size.cssHeight) / size.height };
    },
    x,
    y
  );
}

function renderNative(scene, width, height, file) {
  const data = mkdtempSync(join(work, 'native-'));
  const run = spawnSync(
    NATIVE,
    ['--headless', '--gles', '--scene', scene, '--seed', '1', '--screen', `${width}x${height}`, '--frames', '2', '--screenshot', file, '--data-dir', data],
    { encoding: 'utf8', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } }
  );
  assert.equal(run.status, 0, `the native program could not draw ${scene}: ${run.stderr}`);
  return decodePng(readFileSync(file));
}

// What the progress store holds in the browser's IndexedDB (emscripten's IDBFS, mounted at
// /data): the store file's time stamp and size, or null when it has none yet.
function storedProgress(page) {
  return page.evaluate(
    () =>
      new Promise((resolveRead) => {
        const open = indexedDB.open('/data');
        open.onerror = () => resolveRead(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) return resolveRead(null);
          const files = db.transaction('FILE_DATA').objectStore('FILE_DATA');
          const keys = files.getAllKeys();
          keys.onerror = () => resolveRead(null);
          keys.onsuccess = () => {
            const key = keys.result.find((k) => String(k).endsWith('/progress.db'));
            if (!key) return resolveRead(null);
            const get = files.get(key);
            get.onsuccess = () => {
              const entry = get.result;
              resolveRead({ file: String(key), timestamp: +entry.timestamp, size: entry.contents ? entry.contents.length : 0 });
              db.close();
            };
            get.onerror = () => resolveRead(null);
          };
        };
      })
  );
}

before(async () => {
  for (const [what, path] of [
    ['the web build (make web-build)', join(WEB_DIR, 'island.wasm')],
    ['the page (make web-build)', join(WEB_DIR, 'index.html')],
    ['the native island program', NATIVE],
    ['chromium (scripts/install-deps)', CHROMIUM],
  ]) {
    assert.ok(existsSync(path), `${what} is missing: no ${path}`);
  }
  work = mkdtempSync(join(tmpdir(), 'island-web-'));
  profile = join(work, 'profile');
  ({ child: server, url: origin } = await startServer());
  const args = [
    '--enable-unsafe-swiftshader', // WebGL 2 on SwiftShader: there is no GPU here
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-quic',
    '--mute-audio',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, protocolTimeout: 180000 });
});

after(async () => {
  writeFileSync(FIGURES, JSON.stringify(figures, null, 2) + '\n');
  console.log('browser figures: ' + JSON.stringify(figures));
  if (browser) await browser.close();
  if (server) server.kill();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('the page loads on a phone, draws the island and logs no error', async () => {
  phone = await newPhonePage();
  figures.cold_start_ms = Math.round(await load(phone, '/?seed=1'));
  const r = await waitForReport(phone, (x) => x.frames >= 10, 'ten frames');
  assert.ok(r.game_time > 0);
  assert.equal(r.seed, 1);
  const canvas = await phone.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, css: window.island.canvasSize() };
  });
  // Drawn at the phone's pixels, but never more than 2 to a CSS pixel.
  assert.equal(canvas.width, 824);
  assert.equal(canvas.height, 1830);
  assert.deepEqual(r.ui.screen, [824, 1830], 'the game lays itself out for the canvas');
  const scroll = await phone.evaluate(() => {
    window.scrollTo(0, 500);
    return [window.scrollY, document.documentElement.scrollHeight <= window.innerHeight];
  });
  assert.deepEqual(scroll, [0, true], 'the page does not scroll');
  assert.deepEqual(problems.get(phone), []);
});

test('the first frame looks like the native GLES frame of the same seed', async () => {
  const shot = decodePng(await phone.screenshot({ type: 'png' }));
  const web = coarseGrid(shot, 9, 16);
  const island = coarseGrid(renderNative('island', 824, 1830, join(work, 'native-island.png')), 9, 16);
  const words = coarseGrid(renderNative('words', 824, 1830, join(work, 'native-words.png')), 9, 16);
  const same = gridDifference(web, island);
  const other = gridDifference(web, words);
  figures.frame_difference_to_native = Math.round(same * 10) / 10;
  figures.frame_difference_to_other_scene = Math.round(other * 10) / 10;
  // Mean colour difference of 144 cells, 0..255: the same picture up to the rasterisers'
  // rounding and the moments drawn, clearly not another picture.
  assert.ok(same < 12, `the browser's frame differs from the native one by ${same.toFixed(1)}`);
  assert.ok(other > 2 * same, `the comparison cannot tell the island from the word round (${other.toFixed(1)})`);
});

test('a tap dismisses the tutorial and opens the sound', async () => {
  let r = await report(phone);
  assert.equal(r.ui['Canvas/Tutorial'].shown, true, 'a fresh start shows the tutorial');
  await phone.touchscreen.tap(206, 600);
  r = await waitForReport(phone, (x) => !x.ui['Canvas/Tutorial'].shown, 'the tutorial going');
  assert.equal(r.ui['Canvas/Tutorial'].shown, false);
  // Browsers keep audio closed until a gesture: the tap opened it.
  await phone.waitForFunction(() => window.Module.SDL2 && window.Module.SDL2.audioContext && window.Module.SDL2.audioContext.state === 'running', {
    timeout: 20000,
  });
});

test('a touch drag steers the castaway', async () => {
  const start = (await report(phone)).player.position;
  // A finger down in the middle, dragged up the screen and held: the castaway runs away from
  // the camera, up the screen (-z), for as long as the finger stays.
  await phone.touchscreen.touchStart(206, 600);
  for (let y = 590; y >= 480; y -= 10) {
    await phone.touchscreen.touchMove(206, y);
    await sleep(16);
  }
  const moving = await waitForReport(phone, (x) => x.player.moving, 'the castaway running', 20);
  assert.equal(moving.player.moving, true);
  await sleep(1500);
  await phone.touchscreen.touchEnd();
  const end = (await waitForReport(phone, (x) => !x.player.moving, 'the castaway stopping', 20)).player.position;
  const dx = end[0] - start[0];
  const dz = end[2] - start[2];
  assert.ok(Math.hypot(dx, dz) > 1, `the castaway moved only ${Math.hypot(dx, dz).toFixed(2)}`);
  assert.ok(dz < -Math.abs(dx), `the castaway went (${dx.toFixed(2)}, ${dz.toFixed(2)}), not up the screen`);
});

test('a mouse steers on a desktop browser', async () => {
  const desk = await browser.defaultBrowserContext().newPage();
  const seen = [];
  desk.on('pageerror', (error) => seen.push(error.message));
  await desk.setViewport({ width: 1000, height: 700 });
  try {
    await load(desk, '/?seed=2');
    await desk.mouse.click(500, 400);
    await waitForReport(desk, (x) => !x.ui['Canvas/Tutorial'].shown, 'the tutorial going', 20);
    const start = (await report(desk)).player.position;
    await desk.mouse.move(500, 400);
    await desk.mouse.down();
    await desk.mouse.move(500, 300, { steps: 5 });
    await waitForReport(desk, (x) => x.player.moving, 'the castaway running', 20);
    await sleep(1000);
    await desk.mouse.up();
    const end = (await waitForReport(desk, (x) => !x.player.moving, 'the castaway stopping', 20)).player.position;
    assert.ok(end[2] - start[2] < -0.5, `the castaway went from ${start} to ${end}`);
    assert.deepEqual(seen, []);
  } finally {
    await desk.close();
    await phone.bringToFront();
  }
});

test('gold rises as the game is played', async () => {
  // The autopilot plays by touch as a player would: palm, factory, nuggets.
  await load(phone, '/?seed=1&autopilot=1');
  // A touch of the player's own first: a browser vibrates only for a page that was touched.
  await phone.touchscreen.tap(206, 600);
  const r = await waitForReport(phone, (x) => x.nuggets_collected >= 2, 'two nuggets collected', 240);
  assert.ok(r.gold > 20 || r.spots_open.some((s) => s.price_left > 0), 'the gold is there or spent on a spot');
  // Each gain gave a light pulse on the phone.
  const [vibrations, pulses] = await phone.evaluate(() => [window.vibrations, window.island.report().haptic_pulses]);
  assert.ok(vibrations >= 2 && vibrations <= pulses, `${vibrations} vibrations for ${pulses} pulses`);
  figures.frame_ms = r.wall_frame_ms;
});

let saved; // the game as it was left when the page went to the background
let away; // the tab in front meanwhile

test('a hidden page stops game time and saves', async () => {
  away = await newPhonePage();
  await away.goto('about:blank');
  await away.bringToFront();
  await phone.waitForFunction(() => document.hidden, { timeout: 10000 });
  const hidden = await report(phone);
  await sleep(2000);
  const later = await report(phone);
  assert.ok(later.game_time - hidden.game_time < 0.2, `game time went on by ${later.game_time - hidden.game_time} s`);
  assert.equal(later.gold, hidden.gold);
  assert.equal(later.progress_saved, true, 'everything is in the store');
  // In the browser's storage too, at once (not only within the second).
  const stored = await storedProgress(phone);
  assert.ok(stored && stored.size > 0, 'the store reached IndexedDB');
  saved = later;
});

test('a reload keeps the gold and the spots', async () => {
  // Reloaded straight from the background, so the game could not play on in between; shown
  // once the new page is there.
  await phone.goto(origin + '/?seed=1', { waitUntil: 'load' });
  await phone.bringToFront();
  await away.close();
  await phone.waitForFunction(() => window.island.startMs !== undefined || window.island.error, { timeout: 120000 });
  assert.equal(await phone.evaluate(() => window.island.error), undefined);
  const r = await report(phone);
  assert.equal(r.gold, saved.gold);
  assert.deepEqual(r.spots_open, saved.spots_open);
  assert.equal(r.palms.length, saved.palms.length);
  assert.equal(r.factories.length, saved.factories.length);
  assert.deepEqual(r.levels, saved.levels);
  assert.deepEqual(problems.get(phone), []);
});

test('a landscape screen keeps the gold counter and the panels on it', async () => {
  await phone.setViewport(LANDSCAPE);
  const r = await waitForReport(phone, (x) => x.ui.screen[0] > x.ui.screen[1], 'the turn to landscape', 30);
  const [width, height] = r.ui.screen;
  for (const path of ['Canvas/InGame/Gold', 'Canvas/InGame/SettingsButton', 'Canvas/InGame/ManagerPanel', 'Canvas/InGame/HRPanel']) {
    const [x, y, w, h] = r.ui[path].rect;
    assert.ok(x >= 0 && y >= 0 && x + w <= width + 0.5 && y + h <= height + 0.5, `${path} at ${[x, y, w, h]} is off the ${width}x${height} screen`);
    assert.ok(w > 0 && h > 0, `${path} has no size`);
  }
  await phone.setViewport(PHONE.viewport);
  await waitForReport(phone, (x) => x.ui.screen[0] < x.ui.screen[1], 'the turn back to portrait', 30);
});

test("a second tab says the game is open elsewhere and does not write", async () => {
  // The first tab goes to the background (where it saves, then plays no more); the second one
  // comes to the front.
  const second = await newPhonePage();
  await second.bringToFront();
  await phone.waitForFunction(() => document.hidden, { timeout: 10000 });
  await sleep(1000);
  const before = await storedProgress(phone);
  assert.ok(before, 'the first tab has saved');
  try {
    await secondTab(second, before);
  } finally {
    await second.close();
    await phone.bringToFront();
  }
});

async function secondTab(second, before) {
  await load(second, '/?seed=1');
  assert.equal(await second.evaluate(() => window.island.writer), false);
  const notice = await second.evaluate(() => document.getElementById('notice').textContent);
  assert.match(notice, /open in another tab/);
  // It plays, and what it plays changes its store (the tutorial seen, gold): none of it
  // reaches the browser's storage.
  await second.touchscreen.tap(206, 600);
  await second.touchscreen.touchStart(206, 600);
  await second.touchscreen.touchMove(206, 500);
  await sleep(1500);
  await second.touchscreen.touchEnd();
  await sleep(1500);
  assert.ok((await report(second)).ui['Canvas/Tutorial'].shown === false, 'the second tab played');
  assert.deepEqual(await storedProgress(second), before);
}

test('the word round is typed through the page\'s own text field', async () => {
  await load(phone, '/?scene=words&seed=1');
  const round = await waitForReport(phone, (x) => x.words && x.words.phase === 'playing', 'the round starting', 30);
  // The answer field asked for the platform's keyboard: the hidden field has the focus.
  await phone.waitForFunction(() => document.activeElement && document.activeElement.id === 'text-entry', { timeout: 10000 });
  const list = readFileSync(join(ROOT, 'assets', 'text', 'words', `${round.words.category_key}.txt`), 'utf8')
    .split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => line.replace(/ \d$/, ''))
    .filter((word) => /^[a-z]+$/.test(word));
  const [first, second] = list;
  // A hardware keyboard typing into the field...
  await phone.keyboard.type(first, { delay: 30 });
  await phone.keyboard.press('Enter');
  // The round shows answers in capitals.
  const answered = (x, word) => x.words.players.some((p) => p.local && p.answers.some((a) => a.value.toLowerCase() === word));
  await waitForReport(phone, (x) => answered(x, first), `"${first}" answered`, 20);
  // ...and a phone's keyboard, which sends whole texts: a typo, then its correction.
  const typo = second.slice(0, -1) + (second.endsWith('x') ? 'y' : 'x');
  for (const text of [second.slice(0, 2), typo, second]) {
    await phone.evaluate((value) => {
      const input = document.getElementById('text-entry');
      input.value = value;
      input.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', bubbles: true }));
    }, text);
    await sleep(150);
  }
  await phone.keyboard.press('Enter');
  const r = await waitForReport(phone, (x) => answered(x, second), `"${second}" answered`, 20);
  const mine = r.words.players.find((p) => p.local);
  assert.deepEqual(
    mine.answers.map((a) => a.value.toLowerCase()),
    [first, second]
  );
  assert.ok(mine.score >= 2, `both words scored (${mine.score})`);

  // A phone keyboard 300 CSS pixels high (the visual viewport shrinks by that much, as when it
  // opens): the round's fields rise above it, by as many canvas pixels.
  const low = r.ui['Canvas/InGame/Answer'].rect[1];
  await phone.evaluate(() => {
    const real = window.visualViewport;
    Object.defineProperty(window, 'visualViewport', {
      configurable: true,
      value: { width: real.width, height: window.innerHeight - 300, offsetTop: 0, offsetLeft: 0, scale: 1 },
    });
  });
  const pixels = await phone.evaluate(() => (300 * window.island.canvasSize().height) / window.island.canvasSize().cssHeight);
  const lifted = await waitForReport(phone, (x) => x.ui['Canvas/InGame/Answer'].rect[1] > low + 1, 'the fields rising', 10);
  assert.ok(Math.abs(lifted.ui['Canvas/InGame/Answer'].rect[1] - low - pixels) < 2, `the answer rose from ${low} to ${lifted.ui['Canvas/InGame/Answer'].rect[1]}, not by ${pixels}`);
  await phone.evaluate(() => delete window.visualViewport);
  await waitForReport(phone, (x) => Math.abs(x.ui['Canvas/InGame/Answer'].rect[1] - low) < 1, 'the fields coming down', 10);
  assert.deepEqual(problems.get(phone), []);
});

test('an offline reload starts from the service worker', async () => {
  await load(phone, '/?seed=1');
  await phone.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 });
  await phone.evaluate(() => navigator.serviceWorker.ready);
  // The worker's cache is this build's and holds every file of it.
  const cached = await phone.evaluate(async () => {
    const build = await (await fetch('build.json')).json();
    const cache = await caches.open('island-' + build.version);
    const missing = [];
    for (const file of Object.keys(build.files)) if (!(await cache.match(file))) missing.push(file);
    return { missing, caches: await caches.keys() };
  });
  assert.deepEqual(cached.missing, []);
  assert.equal(cached.caches.filter((name) => name.startsWith('island-')).length, 1, 'one build cached');
  // The browser would offer to install it: a valid manifest, icons, a worker that serves it.
  const cdp = await phone.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  await cdp.detach();
  await phone.setOfflineMode(true);
  try {
    figures.service_worker_start_ms = Math.round(await load(phone, '/?seed=1', { reload: true }));
    const r = await waitForReport(phone, (x) => x.frames >= 10, 'ten frames offline');
    assert.ok(r.game_time > 0);
  } finally {
    await phone.setOfflineMode(false);
  }
  assert.deepEqual(problems.get(phone), []);
});
