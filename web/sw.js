// The game's service worker: keeps every file of one build, so a second visit starts without
// the network. Each build writes its own version and file list into this file; a new build is
// thus a new worker, which fills a cache of its own and then drops the older builds' caches.
'use strict';

const BUILD = __ISLAND_BUILD__;
const PREFIX = 'island-';
const CACHE = PREFIX + BUILD.version;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Revalidated, not taken from the HTTP cache as it is: the files must be this build's.
      await cache.addAll(Object.keys(BUILD.files).map((file) => new Request(file, { cache: 'no-cache' })));
      await self.skipWaiting();
    })()
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })()
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // build.json asks what the server has now; the cached copy answers when it cannot.
  const fresh = url.pathname.endsWith('/build.json');
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      // The page is one file whatever its URL's parameters (?scene=words).
      const key = request.mode === 'navigate' ? new URL('index.html', self.location).href : request;
      if (!fresh) {
        const hit = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
        if (hit) return hit;
      }
      try {
        return await fetch(request);
      } catch (e) {
        const hit = await cache.match(key, { ignoreSearch: true });
        if (hit) return hit;
        throw e;
      }
    })()
  );
});
