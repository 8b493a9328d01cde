// The page installable and offline, in Debian's Chromium: after one visit
// its service worker keeps every file, so the page opens and counts with the
// test's server stopped; Chromium finds nothing against installing it; and no
// request leaves the origin, the service worker's own included.
// Usage: node --test OfflineTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_SITE
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import * as harness from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_SITE);

const dir = mkdtempSync(join(tmpdir(), "komponens-offline-"));
let server;
let browser;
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

before(async () => {
  server = await harness.serveSite(site);
  browser = await harness.launchBrowser(join(dir, "profile"));
  await watchServiceWorkers();
  await openPage();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  rmSync(dir, { recursive: true, force: true });
});

test("Chromium finds nothing against installing the page", async () => {
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(readFileSync(join(site, "manifest.webmanifest"), "utf8"));
  assert.deepEqual([manifest.name, manifest.short_name], ["Gráf komponens számítás", "komponens"]);
  await cdp.detach();
});

test("a new build is fetched when the page is next opened and takes over from the visit after", async () => {
  // Active only once every file is kept.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const sw = readFileSync(join(site, "sw.js"), "utf8");
  const version = sw.match(/const Version = "([^"]+)"/)[1];
  assert.deepEqual(await cacheNames(), [`komponens-${version}`]);
  const next = sw.replace(`const Version = "${version}"`, 'const Version = "next"');
  server.respond = (path, response) => {
    if (path !== "/sw.js") return false;
    response.writeHead(200, { "Content-Type": "text/javascript" }).end(next);
    return true;
  };
  await page.reload({ waitUntil: "networkidle0" });
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null);
  assert.deepEqual((await cacheNames()).sort(), [`komponens-${version}`, "komponens-next"]);
  await page.close();
  await openPage();
  await page.waitForFunction(async () => (await caches.keys()).join() === "komponens-next");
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
