// Keeps the page working offline from its first visit: every file of the page, the help too, is
// stored when the worker installs, before the page ever needs it offline. Afterwards each file
// is fetched from the network when there is one (so a new build shows at once, and the stored
// copy is brought up to date) and from the stored copy when not.
const KEPT = 'pokopoko-page';
// Every file of the page, relative to this worker. The page's tests check that nothing the
// build puts beside it is missing here.
const FILES = [
  './', 'index.html', 'app.js', 'style.css', 'design.css', 'design.js', 'texts.js', 'pokopoko.js', 'pokopoko.wasm',
  'gifrecording.js', 'omggif.js', 'omggif-LICENSE.txt', 'sw.js', 'help/pokopoko.html',
  'help/pokopoko_en.html', 'help/timeline.png', 'help/timeline-en.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const kept = await caches.open(KEPT);
    // Past the browser's own cache: what is stored is what the server has now.
    await kept.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const kept = await caches.open(KEPT);
    try {
      const response = await fetch(request);
      if (response.ok) await kept.put(request, response.clone());
      return response;
    } catch (offline) {
      const copy = await kept.match(request, { ignoreSearch: true });
      if (copy) return copy;
      throw offline;
    }
  })());
});
