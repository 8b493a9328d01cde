// The service worker (sw.js, beside index.html) keeps the site's files, so
// that after one visit the page opens and counts without its server.
if ("serviceWorker" in navigator) {
  // Resolved against the page's address, not this module's versioned folder.
  navigator.serviceWorker.register(new URL("sw.js", document.baseURI)).catch(() => {});
}
