// The service worker: after one visit the page runs offline. Each build names its own cache
// (build.sh writes the version below from the files' contents); the files are served from it
// first, and an older build's cache is dropped once this one is active. Installing asks the
// server whether each file changed (no-cache): what the page itself just downloaded comes back
// as a 304 from the browser's cache, so that a first visit downloads each file once.
const cacheName = "calventirasto-@VERSION@";
const pageFiles = [
  "./",
  "calventirasto.css",
  "calventirasto.js",
  "calventirasto.wasm",
  "manifest.webmanifest",
  "icon-32.png",
  "icon-192.png",
  "icon-512.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(pageFiles.map((file) => new Request(file, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  // The page itself, under any query: "./" stands for index.html.
  const isPage = request.mode === "navigate" && /\/(index\.html)?$/.test(url.pathname);
  const lookup = caches.match(isPage ? "./" : request, { cacheName, ignoreSearch: isPage });
  event.respondWith(lookup.then((cached) => cached ?? fetch(request)));
});
