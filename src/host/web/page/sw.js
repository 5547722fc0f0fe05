'use strict';
// Keeps the site for offline use: the page, the program and what installing it needs, in a cache
// named after this build (the name changes with every build, so a new build replaces the cache
// whole). Answers from the cache first; what the cache lacks comes from the network.
const kCache = 'tolmerak-@BUILD@';
const kSite = ['./', 'index.html', 'tolmerak.js', 'tolmerak.wasm', 'manifest.webmanifest', @ICONS@];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kSite.map((path) => new Request(path, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || url.origin !== scope.origin) return;
  // The page with any ?start=, ?keys= or ?files= is the one page.
  const page = event.request.mode === 'navigate' &&
               (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(page ? './' : event.request, { ignoreSearch: page });
    return kept || fetch(event.request);
  })());
});
