// The page's service worker: the build's files in a cache named after the build, so the game
// starts offline. tools/web/seal_site.py writes the build manifest in (every file with its size
// and SHA-256), so a new build is a new worker. A build is installed only when every file it
// caches matches the manifest; otherwise the running build stays and the page tries again later.
// The old build's cache is deleted only when the new one, complete and checked, takes over. A
// cached file is checked each time it is served; one that fails is fetched again, never served.
'use strict';
const MANIFEST = @SORVANE_MANIFEST@;
const CACHE = 'sorvane-' + MANIFEST.build;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Whether a response holds the file as the manifest lists it; reads a copy of the body.
async function matches(response, file) {
  const want = MANIFEST.files[file];
  if (!response || !response.ok || !want) return false;
  const body = await response.clone().arrayBuffer();
  return body.byteLength === want.size && (await sha256(body)) === want.sha256;
}

// The file as the manifest lists it, from the browser's HTTP cache when the page has just fetched
// it (so a first visit downloads each file once), else from the server; null when neither has it.
async function fetchChecked(file) {
  // The page is fetched as the player opened it, the folder, not as index.html.
  const url = file === 'index.html' ? './' : file;
  for (const cache of ['force-cache', 'reload']) {
    const response = await fetch(url, { cache }).catch(() => null);
    if (await matches(response, file)) return response;
  }
  return null;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A file an earlier try of this install has already cached and checked is kept.
    await Promise.all(Object.keys(MANIFEST.files).map(async (file) => {
      if (await matches(await cache.match(file), file)) return;
      const response = await fetchChecked(file);
      if (!response) throw new Error(`${file} is missing or is not of build ${MANIFEST.build}`);
      await cache.put(file, response);
    }));
  })());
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

async function serve(file, request) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(file);
  if (await matches(hit, file)) return hit;
  if (hit) console.warn(`offline copy: ${file} is damaged; fetching it again`);
  const fresh = await fetchChecked(file);
  if (fresh) {
    await cache.put(file, fresh.clone());
    return fresh;
  }
  // The server has another build's (a newer page): as without a worker.
  return fetch(request);
}

// The build's own files come from the cache; everything else (the data server, a test's script,
// another build's files) goes to the network as it would without a worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' || file === '') file = 'index.html';
  if (!Object.hasOwn(MANIFEST.files, file)) return;
  event.respondWith(serve(file, request));
});
