// Keeps every file of one build of the site, so that after one visit the page
// opens and counts with its server gone. A new build (the build step writes
// its version and file list below) is fetched in the background when the page
// is next opened and waits until the page, told of it, asks it to take over,
// or until no page of the old one is open; the old build's files are deleted
// then. Only the site's own files are asked for.
const Version = "";
const Files = [];

const Prefix = "komponens-";
const CacheName = Prefix + Version;
const Kept = new Set(Files.map((file) => new URL(file, location.href).href));

// Past the HTTP cache: a stale index.html would name the old build's files.
const fresh = (file) => new Request(file, { cache: "reload" });

addEventListener("install", (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files.map(fresh))));
});

addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(Prefix) && name !== CacheName).map((name) => caches.delete(name)))));
});

// Fetches what the cache lacks of this build (storage cleared in part, an
// eviction), while the server can be reached; offline, it waits for a later
// start.
async function repair() {
  const cache = await caches.open(CacheName);
  await Promise.all(Files.map(async (file) => {
    if (!(await cache.match(file))) await cache.add(fresh(file)).catch(() => {});
  }));
}

addEventListener("message", (event) => {
  if (event.data === "repair") event.waitUntil(repair());
  if (event.data === "take over") skipWaiting();
});

// A file of the build that the cache lacks is kept again once fetched.
async function fetchAndKeep(cache, request) {
  const response = await fetch(request);
  if (response.ok && Kept.has(request.url)) await cache.put(request, response.clone());
  return response;
}

addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CacheName).then(async (cache) =>
    (await cache.match(request, { ignoreSearch: request.mode === "navigate" })) ?? fetchAndKeep(cache, request)));
});
