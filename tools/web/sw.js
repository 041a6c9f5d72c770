// The page's service worker: the build's files in a cache named after the build, so the game
// starts offline, and a new build (a new sw.js, since its hash and list are written into it by
// cmake/web_site.cmake) is fetched beside the running one and used from the next start on: the
// old copy is deleted when the new one takes over.
'use strict';
const BUILD = '@SORVANE_BUILD@';
const FILES = [@SORVANE_FILES@];
const CACHE = 'sorvane-' + BUILD;

self.addEventListener('install', (event) => {
  // Fetched afresh, never from the browser's own cache, so a build is never mixed with another.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('sorvane-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// A page starting while this build waits (fetched during an earlier start) asks it to take over
// before the game loads; not while another page runs the build in use, which may still fetch
// files of its own.
self.addEventListener('message', (event) => {
  if (event.data !== 'take-over') return;
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true })
    .then((pages) => (pages.length <= 1 ? self.skipWaiting() : undefined)));
});

// The build's own files come from the cache; everything else (the data server, a test's script)
// goes to the network as it would without a worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' || file === '') file = 'index.html';
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(file))
    .then((hit) => hit || fetch(request)));
});
