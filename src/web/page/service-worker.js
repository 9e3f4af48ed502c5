'use strict';
// Every file of one build, kept for play without the network. The build writes this file as
// sw.js with its content hash and file list, so that each build has a cache of its own: a new
// build installs beside the old one, takes over whole, and the old cache is deleted.
const CACHE = 'wobbleboom-@BUILD@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  // 'no-cache' revalidates each file with the server: the HTTP cache may hold an older build's.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('wobbleboom-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
