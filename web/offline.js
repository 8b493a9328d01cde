// The service worker (sw.js, beside index.html) keeps the site's files, so
// that after one visit the page opens and counts without its server. At each
// start it is asked to fetch whatever of this build its cache lacks. A new
// build waits until the user, told of it here, switches to it: the page
// reloads into it, and what was chosen and counted goes.

const banner = document.getElementById("update");
const switchButton = document.getElementById("update-switch");

// Shows the offer of the build next, which the page's own does not yet serve.
function offer(next) {
  if (!navigator.serviceWorker.controller) return;
  banner.hidden = false;
  switchButton.onclick = () => {
    // Taken over already, from another tab.
    if (navigator.serviceWorker.controller === next) return location.reload();
    navigator.serviceWorker.addEventListener("controllerchange", () => location.reload());
    next.postMessage("take over");
  };
}

async function keepOffline() {
  // Resolved against the page's address, not this module's versioned folder.
  const registration = await navigator.serviceWorker.register(new URL("sw.js", document.baseURI));
  navigator.serviceWorker.controller?.postMessage("repair");
  if (registration.waiting) offer(registration.waiting);
  registration.addEventListener("updatefound", () => {
    const next = registration.installing;
    next.addEventListener("statechange", () => {
      if (next.state === "installed") offer(next);
    });
  });
}

if ("serviceWorker" in navigator) keepOffline().catch(() => {});

// Whether the page's server answers: a counter that did not load offline
// needs the network once, not a reload. Past the service worker, which
// answers only what it keeps, and GET.
export async function serverReachable() {
  try {
    await fetch(document.baseURI, { method: "HEAD", cache: "no-store", signal: AbortSignal.timeout(5000) });
    return true;
  } catch {
    return false;
  }
}
