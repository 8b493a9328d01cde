// What the page's Chromium tests share: the site from a static server on
// 127.0.0.1, Debian's Chromium launched headless, and the few steps every
// check takes on a page (choose a file, press Count, read and close the
// dialog).
import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join } from "node:path";

import puppeteer from "puppeteer-core";

import { counterOutput } from "./cases.mjs";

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

// komponens-count's first line for the file at path, without its LF.
export const countLine = (counter, path) => counterOutput(counter, path).toString("utf8").replace(/\n$/, "");

export async function dialogText(page) {
  await page.waitForSelector("dialog#message[open]");
  return page.$eval("#message-text", (p) => p.textContent);
}

export async function closeDialog(page) {
  await page.click("#ok");
  await page.waitForSelector("dialog#message:not([open])");
}

export async function choose(page, path) {
  const input = await page.$("#file");
  await input.uploadFile(path);
}

// Chooses path with the file input, presses Count; the dialog's text.
export async function countChosen(page, path) {
  await choose(page, path);
  await page.click("#count");
  const text = await dialogText(page);
  await closeDialog(page);
  return text;
}
