// The page installable and offline, in Debian's Chromium: after one visit
// its service worker keeps every file, so the page opens and counts with the
// test's server stopped; a new build is offered and taken at the user's
// word; a file lost from the cache comes back at the next start online;
// Chromium finds nothing against installing it; and no request leaves the
// origin, the service worker's own included.
// Usage: node --test OfflineTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_SITE (and KOMPONENS_SHOTS for the
//   screenshots of what only this test's stand-ins reach: scripts/screenshots)
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import * as harness from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_SITE);

const dir = mkdtempSync(join(tmpdir(), "komponens-offline-"));
let server;
let browser;
let close;
let page;
const requests = [];  // every URL the page or its worker asked for
const workerRequests = [];  // and the service worker

// The service worker's requests are not the page's: a session of its own,
// attached before the service worker runs its first line.
async function watchServiceWorkers() {
  const root = await browser.target().createCDPSession();
  root.on("Target.attachedToTarget", async ({ sessionId, targetInfo }) => {
    const session = root.connection().session(sessionId);
    if (targetInfo.type === "service_worker") {
      await session.send("Network.enable");
      session.on("Network.requestWillBeSent", ({ request }) => workerRequests.push(request.url));
    }
    await session.send("Runtime.runIfWaitingForDebugger");
  });
  await root.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: true, flatten: true,
                                            filter: [{ type: "service_worker" }] });
}

async function openPage() {
  page = await browser.newPage();
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
}

const cacheNames = () => page.evaluate(() => caches.keys());
const updateShown = () => page.$eval("#update", (banner) => !banner.hidden);

before(async () => {
  ({ server, browser, close } = await harness.startSite(site, dir));
  await watchServiceWorkers();
  await openPage();
});

after(() => close?.());

test("Chromium finds nothing against installing the page", async () => {
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(readFileSync(join(site, "manifest.webmanifest"), "utf8"));
  assert.deepEqual([manifest.name, manifest.short_name], ["Gráf komponens számítás", "komponens"]);
  await cdp.detach();
});

// Serves the site with its service worker made a new build's: the same
// files under the version "next".
let servingNext = null;

test("a new build waits, offered on the page, until the user switches to it; the page reloads into it", async () => {
  // Active only once every file is kept.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const sw = readFileSync(join(site, "sw.js"), "utf8");
  const version = sw.match(/const Version = "([^"]+)"/)[1];
  assert.deepEqual(await cacheNames(), [`komponens-${version}`]);
  assert.equal(await updateShown(), false, "an update offered with none on the server");
  const next = sw.replace(`const Version = "${version}"`, 'const Version = "next"');
  servingNext = (path, response) => {
    if (path !== "/sw.js") return false;
    response.writeHead(200, { "Content-Type": "text/javascript" }).end(next);
    return true;
  };
  server.respond = servingNext;
  await page.reload({ waitUntil: "networkidle0" });
  await page.waitForFunction(() => !document.getElementById("update").hidden);
  assert.match(await page.$eval("#update", (banner) => banner.textContent),
               /new version[^]*clears the chosen file and the results[^]*Switch now/);
  assert.deepEqual((await cacheNames()).sort(), [`komponens-${version}`, "komponens-next"]);
  await harness.screenshot(page, "desktop-light-update");
  // Nothing changes until the user says so: a reload, or a count, keeps the old build.
  await page.reload({ waitUntil: "networkidle0" });
  await page.waitForFunction(() => !document.getElementById("update").hidden);
  const path = join(dir, "triangle.txt");
  writeFileSync(path, "1 2\n2 3\n3 1\n");
  assert.equal(await harness.countChosen(page, path), harness.countLine(counter, path));
  assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null), true);

  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#update-switch")]);
  await page.waitForFunction(async () => (await caches.keys()).join() === "komponens-next");
  assert.equal(await updateShown(), false, "the update still offered after the switch");
  assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
});

test("a file missing from the kept build is fetched at the next start online; offline, the page says so", async () => {
  const files = JSON.parse(readFileSync(join(site, "sw.js"), "utf8").match(/const Files = (\[[^\]]*\]);/)[1]);
  // Both builds of the engine, and the layout worker, which a visit may never ask for.
  const lost = files.filter((file) => /\/(komponens\.wasm|komponens-simd\.wasm|layout-worker\.js)$/.test(file));
  assert.equal(lost.length, 3, `${files}`);
  await page.evaluate(async (lost) => {
    const cache = await caches.open((await caches.keys())[0]);
    await Promise.all(lost.map((file) => cache.delete(new URL(file, location.href))));
  }, lost);
  const offline = (path, response) => (response.destroy(), true);
  const path = join(dir, "two-components.txt");
  writeFileSync(path, "1 2\n3 4\n4 5\n");
  try {
    server.respond = offline;
    await page.reload({ waitUntil: "load" });
    await harness.choose(page, path);
    await page.click("#count");
    assert.equal(await harness.dialogText(page),
                 "komponens could not load its counter. Open the page once while online to repair it.");
    await harness.closeDialog(page);

    server.respond = servingNext;
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(async (files) => {
      const cache = await caches.open((await caches.keys())[0]);
      return (await Promise.all(files.map((file) => cache.match(new URL(file, location.href))))).every(Boolean);
    }, { timeout: 20_000 }, files);

    server.respond = offline;
    await page.reload({ waitUntil: "load" });
    assert.equal(await harness.countChosen(page, path), harness.countLine(counter, path));
  } finally {
    server.respond = servingNext;
  }
});

test("after one visit the page opens and counts with its server gone", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await server.stop();
  const path = join(dir, "two-components.txt");
  writeFileSync(path, "1 2\n3 4\n4 5\n");
  await page.reload({ waitUntil: "load" });
  assert.equal(await harness.countChosen(page, path), harness.countLine(counter, path));
  await page.click("#typed-tab");
  await page.type("#typed", "1 2\n");
  await page.click("#count");
  assert.equal(await harness.dialogText(page), "Komponensek száma: 9999");
  await harness.closeDialog(page);
});

test("no request of the page, its worker or its service worker leaves the origin", () => {
  // The service worker's own fetches of the files it keeps are watched.
  assert.ok(workerRequests.some((url) => url.endsWith("/komponens.wasm")),
            `the service worker's requests missing: ${workerRequests}`);
  const foreign = [...requests, ...workerRequests].filter((url) => !url.startsWith(`${server.origin}/`));
  assert.deepEqual(foreign, []);
});
