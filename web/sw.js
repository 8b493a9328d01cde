// Keeps every file of one build of the site, so that after one visit the page
// opens and counts with its server gone. A new build (the build step writes
// its version and file list below) is fetched in the background when the page
// is next opened and takes over once no page of the old one is open; the old
// build's files are deleted then. Only the site's own files are asked for.
const Version = "";
const Files = [];

const Prefix = "komponens-";
const CacheName = Prefix + Version;

addEventListener("install", (event) => {
  // Past the HTTP cache: a stale index.html would name the old build's files.
  event.waitUntil(caches.open(CacheName).then((cache) =>
    cache.addAll(Files.map((file) => new Request(file, { cache: "reload" })))));
});

addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(Prefix) && name !== CacheName).map((name) => caches.delete(name)))));
});

addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CacheName).then(async (cache) =>
    (await cache.match(request, { ignoreSearch: request.mode === "navigate" })) ?? fetch(request)));
});
