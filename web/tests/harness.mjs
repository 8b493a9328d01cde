// What the page's tests and benchmarks share: the site from a static server
// on 127.0.0.1, Debian's Chromium launched headless (and one without WebGL),
// the few steps every check takes on a page (choose or drop a file, press
// Count, read and close the dialog, wait for a download) on a page opened on
// the site and watched for errors, where a vertex is drawn and when the
// camera stops, the page's engine under node, komponens-count's output and
// components, files of pairs whose lines vary, a seeded generator, how long a
// long wait may be, and screenshots taken only when asked for.
import { spawnSync } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync }
  from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { extname, join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import puppeteer from "puppeteer-core";

const Types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
                ".css": "text/css", ".svg": "image/svg+xml", ".png": "image/png", ".wasm": "application/wasm",
                ".json": "application/json", ".webmanifest": "application/manifest+json",
                ".txt": "text/plain; charset=utf-8" };

// Serves the folder site and keeps a log of the paths asked for (served).
// respond(path, response), when set, may answer a request itself (a missing
// or broken file) by returning true. stop() closes the server and every
// connection, as a server that went away.
export async function serveSite(site) {
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    handle.served.push(path);
    if (handle.respond?.(path, response)) return;
    const file = join(site, path === "/" ? "index.html" : path);
    if (!file.startsWith(site) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": Types[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const handle = {
    origin: `http://127.0.0.1:${server.address().port}`,
    served: [],
    respond: null,
    stop: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  };
  return handle;
}

// A long wait's bound: ms on a machine like the one the tests are written on,
// times KOMPONENS_WAIT_FACTOR (1 unless set), which a slow machine raises.
const WaitFactor = Number(process.env.KOMPONENS_WAIT_FACTOR ?? 1);
if (!(WaitFactor > 0)) throw new Error(`KOMPONENS_WAIT_FACTOR is not a positive number: ${process.env.KOMPONENS_WAIT_FACTOR}`);
export const waitMs = (ms) => ms * WaitFactor;

// Debian's Chromium, headless, with a profile of its own in profileDir, and
// nothing that calls home. WebGL runs on SwiftShader, unless a flag given in
// more turns it off.
export function launchBrowser(profileDir, more = []) {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: profileDir,
    args: ["--no-sandbox", "--disable-background-networking", "--disable-component-update",
           "--no-first-run", "--no-default-browser-check", "--enable-unsafe-swiftshader", ...more],
  });
}

// The site served and Debian's Chromium with its profile in dir/profile.
// close() ends the browser and the server and removes dir. What fails on
// the way ends what had started, so that the test's process can still exit.
export async function startSite(site, dir) {
  const started = { server: null, browser: null };
  started.close = async () => {
    await started.browser?.close();
    await started.server?.stop();
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    started.server = await serveSite(site);
    started.browser = await launchBrowser(join(dir, "profile"));
  } catch (error) {
    await started.close();
    throw error;
  }
  return started;
}

// A new page of browser's, 1100 by 800, loaded from origin's start. What it
// gets wrong goes to problems: its script errors and the console's errors,
// among them every refusal of the page's security policy. With downloads, a
// folder, what the page saves goes there; prepare(page), when given, runs
// before the page loads.
export async function openPage(browser, origin, { problems = [], downloads, prepare } = {}) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => { if (message.type() === "error") problems.push(message.text()); });
  if (downloads) {
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  }
  await prepare?.(page);
  await page.setViewport({ width: 1100, height: 800 });
  await page.goto(`${origin}/`, { waitUntil: "networkidle0" });
  return page;
}

// A page of a Chromium of its own that gives the page no WebGL, its profile
// in profileDir, opened on origin and handed to use(page); the browser ends
// after it, whatever happens. What the page got wrong (see openPage).
export async function withoutWebGL(profileDir, origin, use) {
  const browser = await launchBrowser(profileDir, ["--disable-webgl"]);
  const problems = [];
  try {
    await use(await openPage(browser, origin, { problems }));
  } finally {
    await browser.close();
  }
  return problems;
}

// startSite and a page from openPage (options as its), its problems in
// problems.
export async function openSite(site, dir, options = {}) {
  const opened = await startSite(site, dir);
  opened.problems = [];
  try {
    opened.page = await openPage(opened.browser, opened.server.origin, { ...options, problems: opened.problems });
  } catch (error) {
    await opened.close();
    throw error;
  }
  return opened;
}

// The page's engine loaded from the built site under node, as the worker
// loads it: komponens.js, or the build KOMPONENS_MODULE names
// (komponens-simd.js). Node 20 runs it with --no-experimental-fetch, else
// Emscripten's loader would fetch the .wasm by its path.
export function loadEngine(site) {
  // Beside index.html, the site keeps its files in a folder named by version.
  const versioned = readdirSync(site).find((name) => /^v-[0-9a-f]+$/.test(name)) ?? "";
  const module = join(site, versioned, process.env.KOMPONENS_MODULE ?? "komponens.js");
  return createRequire(import.meta.url)(module)();
}

// What komponens-count writes for one file with the options given: with both
// details, the count line, the sizes and the members, or the error line alone.
export function counterOutput(counter, path, ...options) {
  const run = spawnSync(counter, [...options, "--", path], { maxBuffer: 1 << 26 });
  if (run.error) throw run.error;
  return run.stdout;
}

// komponens-count's first line for the file at path, without its LF.
export const countLine = (counter, path) => counterOutput(counter, path).toString("utf8").replace(/\n$/, "");

// komponens-count's components of the file at path, each its vertices
// ascending, in the order of their smallest vertex.
export const counterComponents = (counter, path) => counterOutput(counter, path, "--members").toString("utf8")
  .split("\n").slice(1, -1).map((line) => line.split(" ").map(Number));

// komponens-count's members lines of the components a drawing holds, those of
// more than one vertex, in the drawing's order: largest first, ties by the
// smallest vertex.
export const drawnComponents = (counter, path) => counterComponents(counter, path)
  .filter((members) => members.length > 1).sort((a, b) => b.length - a.length || a[0] - b[0])
  .map((members) => members.join(" "));

// Writes pairs ([a, b] each) to path as a file whose lines vary as real
// files do: most plain, some after a blank line, some split over two lines,
// some ending in CR LF, some long with text after the pair (past the
// reader's fast path), as the seeded generator picks. Each pair's line, that
// of its second number.
export function writeVariedLines(path, pairs, seed) {
  const next = random(seed);
  const parts = [];
  let line = 1;
  const lines = pairs.map(([a, b]) => {
    if (next() < 0.05) {
      parts.push("\n");
      line++;
    }
    const form = next();
    if (form < 0.1) {
      parts.push(`${a}\n${b}\n`);
      line++;
    } else if (form < 0.2) {
      parts.push(`${a} ${b}\r\n`);
    } else if (form < 0.25) {
      parts.push(`   ${a}\t\t${b}    and what the file says of it\n`);
    } else {
      parts.push(`${a} ${b}\n`);
    }
    return line++;
  });
  writeFileSync(path, parts.join(""));
  return lines;
}

export async function dialogText(page) {
  await page.waitForSelector("dialog#message[open]");
  return page.$eval("#message-text", (p) => p.textContent);
}

// Closes the dialog by its button, and waits for its close event, after which
// the page has shown what it shows once the dialog is gone.
export async function closeDialog(page) {
  await page.evaluate(() => {
    window.dialogClosed = new Promise((done) => document.getElementById("message").addEventListener("close", done, { once: true }));
  });
  await page.click("#ok");
  await page.evaluate(() => window.dialogClosed);
}

// Chooses path with the file input. A path that names no file would choose
// nothing, silently, and leave the test waiting for a count: it fails here.
export async function choose(page, path) {
  if (!existsSync(path)) throw new Error(`No file to choose at ${path}`);
  const input = await page.$("#file");
  await input.uploadFile(path);
}

// Chooses path and waits until the browser has taken the file's time, which
// it does on its own a little after the choice: a file rewritten before then
// is simply the file chosen, and a test that changes it must wait.
export async function chooseSettled(page, path) {
  await choose(page, path);
  await page.evaluate(() => document.querySelector("#file").files[0].slice(0, 1).arrayBuffer());
}

// Chooses path with the file input, presses Count; the dialog's text.
export async function countChosen(page, path) {
  await choose(page, path);
  await page.click("#count");
  const text = await dialogText(page);
  await closeDialog(page);
  return text;
}

// Drops the files at paths onto the page's hint text, as a real drag from
// outside the browser does.
export async function drop(page, paths) {
  const cdp = await page.createCDPSession();
  const box = await (await page.$(".hint")).boundingBox();
  const at = { x: box.x + 10, y: box.y + 5 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ["dragEnter", "dragOver", "drop"])
    await cdp.send("Input.dispatchDragEvent", { type, ...at, data });
  await cdp.detach();
}

// Writes text over the file at path with a modification time ten seconds
// after its last, so that the browser sees a change at once, whatever the
// file system's resolution.
export function rewrite(path, text) {
  const { mtimeMs } = statSync(path);
  writeFileSync(path, text);
  const later = new Date(mtimeMs + 10_000);
  utimesSync(path, later, later);
}

// The file a download saves at path, once there, waited for as a busy
// machine may take; Chromium gives it that name only once it is whole.
export async function downloaded(path) {
  for (const end = Date.now() + waitMs(30_000); !existsSync(path) && Date.now() < end;) await sleep(50);
  if (!existsSync(path)) throw new Error(`no download at ${path}`);
  return readFileSync(path);
}

// Fills fields of a side panel's form (Find, the path; id → value) and
// submits it; its answer's text, once the engine has read the fields.
export async function askSidePanel(page, fields) {
  const answer = await page.evaluate((values) => {
    for (const [id, value] of Object.entries(values)) document.getElementById(id).value = value;
    const form = document.getElementById(Object.keys(values)[0]).form;
    form.requestSubmit();
    return form.id.replace(/-form$/, "-text");
  }, fields);
  const out = await page.waitForFunction((id) => {
    const text = document.getElementById(id);
    return !text.hasAttribute("aria-busy") && text;
  }, {}, answer);
  return out.evaluate((text) => text.textContent);
}

// The place of vertex on page's screen, in the page's coordinates, and its
// radius as drawn. The drawing starts inside the view's border.
export function screenPlace(page, vertex) {
  return page.evaluate((v) => {
    const graph = komponensDrawing.graph();
    const { x, y } = komponensDrawing.graphToViewport(graph.getNodeAttributes(v));
    const view = document.getElementById("graph-view");
    const box = view.getBoundingClientRect();
    return { x: box.left + view.clientLeft + x, y: box.top + view.clientTop + y, radius: komponensDrawing.radius(v) };
  }, String(vertex));
}

// Waits until page's camera has stopped: a vertex in the same place on
// screen for three frames in a row.
export const cameraStill = (page) => page.evaluate(() => new Promise((done) => {
  const graph = komponensDrawing.graph();
  const data = graph.getNodeAttributes(graph.nodes()[0]);
  let last = "", same = 0;
  const frame = () => {
    const { x, y } = komponensDrawing.graphToViewport(data);
    same = `${x} ${y}` === last ? same + 1 : 0;
    last = `${x} ${y}`;
    if (same >= 3) done();
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}));

// A small generator with a seed, so that a failing input can be made again.
export function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

// The folder for screenshots to be looked at, KOMPONENS_SHOTS, or null when
// none were asked for: scripts/screenshots sets it for the tests that shoot
// what only their stand-ins reach.
export const shots = process.env.KOMPONENS_SHOTS ? resolve(process.env.KOMPONENS_SHOTS) : null;
if (shots) mkdirSync(shots, { recursive: true });

// A screenshot of page as name.png in the screenshot folder, when asked for.
export async function screenshot(page, name, options = {}) {
  if (shots) await page.screenshot({ path: join(shots, `${name}.png`), ...options });
}
