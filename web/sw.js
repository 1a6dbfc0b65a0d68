// The service worker: after one visit the page runs offline. Each build names its own cache
// (site.py writes the version below from the files' contents, and the lists of files); the
// files are served from it first, and an older build's cache is dropped once this one is
// active. Installing takes the WebAssembly the page hands over on a first visit and asks the
// server whether each other file changed (no-cache): what the page just downloaded comes back
// as a 304 where the browser keeps an HTTP cache. Saving's files and the icons a browser installs the page with are no part of
// a first visit: they are kept when first used, and a new build that finds them kept by an
// older one fetches its own with the rest.
const cacheName = "calventirasto-@VERSION@";
const pageFiles = ["@PAGE_FILES@"];
const keptWhenUsed = ["@KEPT_WHEN_USED@"];

const fresh = (file) => new Request(file, { cache: "no-cache" });

// The files an older build of the page has kept once they were used.
async function filesKeptBefore() {
  const older = (await caches.keys()).filter((name) => name !== cacheName && name.startsWith("calventirasto-"));
  const kept = new Set();
  for (const name of older) {
    const cache = await caches.open(name);
    for (const file of keptWhenUsed) if (await cache.match(file)) kept.add(file);
  }
  return [...kept];
}

// On a first visit the page hands over what it downloaded itself ("fetched", which activating
// drops), and only the rest is downloaded; a new build's install finds nothing handed over.
self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      const handedOver = await caches.open("fetched");
      const missing = [];
      for (const file of [...pageFiles, ...(await filesKeptBefore())]) {
        const given = await handedOver.match(file);
        if (given) await cache.put(file, given);
        else missing.push(fresh(file));
      }
      await cache.addAll(missing);
      await self.skipWaiting();
    })(),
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

const keptPaths = new Set(keptWhenUsed.map((file) => new URL(file, self.registration.scope).pathname));

// A file fetched for its first use, kept for the next, offline included.
async function fetchAndKeep(request) {
  const response = await fetch(request);
  if (response.ok) {
    const cache = await caches.open(cacheName);
    await cache.put(request, response.clone());
  }
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  // The page itself, under any query: "./" stands for index.html.
  const isPage = request.mode === "navigate" && /\/(index\.html)?$/.test(url.pathname);
  const lookup = caches.match(isPage ? "./" : request, { cacheName, ignoreSearch: isPage });
  const keeps = keptPaths.has(url.pathname);
  event.respondWith(lookup.then((cached) => cached ?? (keeps ? fetchAndKeep(request) : fetch(request))));
});
