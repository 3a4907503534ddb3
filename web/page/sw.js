// Keeps the page working offline once it has loaded: every file of the page is fetched from the
// network when there is one (so a new build shows at once) and from the kept copy when not.
const KEPT = 'pokopoko-page';

self.addEventListener('install', () => self.skipWaiting());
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
