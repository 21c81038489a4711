// The service worker: keeps the page's files so that it opens and works with the network off.
'use strict';
// Both filled in by build-page.mjs: the folder's files, and a cache name that changes with their
// bytes, so that a new version of the page installs itself in place of the kept one.
const CACHE = 'tallymere-VERSION';
const FILES = [];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
// The cached copy first; what is not cached is fetched and kept.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true }).then((hit) => hit ||
    fetch(e.request).then((response) => {
      const copy = response.clone();
      if (response.ok) caches.open(CACHE).then((c) => c.put(e.request, copy));
      return response;
    })));
});
