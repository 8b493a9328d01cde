// Screenshots of the page, to be looked at rather than checked: at a
// desktop's and a phone's width, in the light and the dark scheme, the page
// before a count, its dialog and its result; typed edges and a link's
// message; a comparison of two files, its picture, with a change chosen; the drawing, a
// selection, a path and each way of Steps half way;
// and once, the list's Show more, a vertex selected by a click, the page
// without WebGL and the page opened from file://. Each is taken once what
// it shows has settled: the dialog open, the drawing drawn, the camera still.
// Usage: node screenshots.mjs TEST-SITE-FOLDER FOLDER
//   (scripts/screenshots runs it, on the test build of the site)
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { writeCases } from "./cases.mjs";
import * as harness from "./harness.mjs";
import { farthest, lists } from "./shapes.mjs";

const [site, shots] = process.argv.slice(2).map((path) => resolve(path));
if (!shots) throw new Error("Usage: node screenshots.mjs TEST-SITE-FOLDER FOLDER");
mkdirSync(shots, { recursive: true });
const dir = mkdtempSync(join(tmpdir(), "komponens-screenshots-"));
const casesDir = join(dir, "cases");
mkdirSync(casesDir);
writeCases(casesDir);
const caseFile = (name) => join(casesDir, name);
const file = (name) => join(dir, `${name}.txt`);
for (const name of ["big-and-small", "many-pairs", "thin-random"]) {
  writeFileSync(file(name), lists[name].map(([a, b]) => `${a} ${b}\n`).join(""));
}
// Two versions of a graph: a merge, a split and a regrouping between them.
writeFileSync(file("version-1"), "1 2\n3 4\n5 6\n6 7\n7 8\n10 11\n");
writeFileSync(file("version-2"), "1 2\n3 4\n2 3\n4 1\n5 6\n7 8\n11 12\n");

const Devices = [[1100, 800, "desktop"], [390, 844, "phone"]];
let taken = 0;
async function shoot(page, name, options = {}) {
  await page.screenshot({ path: join(shots, `${name}.png`), ...options });
  taken++;
}

async function shootPart(page, selector, name) {
  await (await page.$(selector)).screenshot({ path: join(shots, `${name}.png`) });
  taken++;
}

async function countDrawn(page, path) {
  await harness.countChosen(page, path);
  await page.waitForSelector('#graph[data-state="drawn"]', { timeout: harness.waitMs(60_000) });
}

// Fit to view, the drawing scrolled into view, once the camera has stopped.
async function wholeDrawing(page) {
  await page.$eval("#graph-fit", (button) => button.click());
  await harness.cameraStill(page);
  await page.evaluate(() => document.getElementById("graph").scrollIntoView());
}

// Copies the page's link of its file; the link.
async function copyLink(page) {
  await page.evaluate(() => navigator.clipboard.writeText(""));
  await page.click("#copy-link");
  await page.waitForFunction(() => document.getElementById("link-status").textContent !== "");
  return page.evaluate(() => navigator.clipboard.readText());
}

const { browser, server, close } = await harness.startSite(site, dir);
try {
  const origin = server.origin;
  await browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write",
                                                                    "clipboard-sanitized-write"]);
  const page = await harness.openPage(browser, origin);
  for (const [width, height, device] of Devices) {
    for (const scheme of ["light", "dark"]) {
      const name = `${device}-${scheme}`;
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      await page.setViewport({ width, height, isMobile: device === "phone", hasTouch: device === "phone" });
      await page.goto(`${origin}/`, { waitUntil: "networkidle0" });

      await shoot(page, `${name}-before`);
      await harness.choose(page, caseFile("random-small-graph.txt"));
      await page.click("#count");
      await harness.dialogText(page);
      await shoot(page, `${name}-dialog`);
      await harness.closeDialog(page);
      await shoot(page, `${name}-after`, { fullPage: true });

      await harness.countChosen(page, file("version-1"));
      await (await page.$("#compare-file")).uploadFile(file("version-2"));
      await page.waitForSelector("#compare-result:not([hidden])");
      await page.waitForSelector('#compare-picture[data-state="drawn"]');
      await page.click('#compare-list button[data-change="2"]');
      await page.evaluate(() => document.getElementById("compare").scrollIntoView());
      await shoot(page, `compare-${name}`, { fullPage: device === "phone" });
      await shootPart(page, "#compare", `compare-${name}-section`);
      // The graph's section, of the new file meanwhile.
      await page.waitForFunction(() => !document.getElementById("graph-source").hidden &&
        document.getElementById("graph").dataset.state === "drawn");
      await shootPart(page, "#graph", `compare-${name}-graph`);

      await page.click("#typed-tab");
      await page.$eval("#typed", (area, value) => {
        area.value = value;
        area.dispatchEvent(new Event("input", { bubbles: true }));
      }, readFileSync(caseFile("two-components.txt"), "utf8"));
      await page.click("#count");
      await harness.dialogText(page);
      await harness.closeDialog(page);
      await copyLink(page);
      await shoot(page, `${name}-typed`, { fullPage: true });
      // A link whose bytes cannot be shown as text, opened.
      await harness.choose(page, caseFile("non-utf8-after-pair.txt"));
      const link = await copyLink(page);
      const fresh = await browser.newPage();
      await fresh.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      await fresh.setViewport({ width, height, isMobile: device === "phone", hasTouch: device === "phone" });
      await fresh.goto(link);
      await harness.dialogText(fresh);
      await harness.closeDialog(fresh);
      await shoot(fresh, `${name}-link`, { fullPage: true });
      await fresh.close();

      await countDrawn(page, file("big-and-small"));
      await wholeDrawing(page);
      await shoot(page, `draw-${name}`);
      await page.$eval("#component-list li:nth-child(2) button", (button) => button.click());
      await page.waitForSelector("#selection:not([hidden])");
      await harness.cameraStill(page);
      await shoot(page, `draw-${name}-selected`, { fullPage: true });

      await harness.askSidePanel(page, { "path-from": "17", "path-to": "1100" });
      await page.evaluate(() => document.getElementById("graph").scrollIntoView());
      await harness.cameraStill(page);
      await shoot(page, `why-${name}-path`, { fullPage: device === "phone" });
      await page.keyboard.press("Escape");

      for (const way of ["pairs", "search"]) {
        await page.click(`#steps-${way}-tab`);
        await page.waitForFunction(() => !document.getElementById("steps-player").hidden);
        await page.$eval("#steps-slider", (slider) => {
          slider.value = String(Math.floor(Number(slider.max) / 2));
          slider.dispatchEvent(new Event("input", { bubbles: true }));
        });
        await page.waitForFunction(() => !komponensSteps.drawing().pending);
        await wholeDrawing(page);
        await page.evaluate(() => document.getElementById("graph-view").scrollIntoView());
        await shoot(page, `steps-${name}-${way}`, { fullPage: device === "phone" });
        await shootPart(page, "#steps", `steps-${name}-${way}-panel`);
      }

      // An answer longer than its box: the path farthest from a vertex.
      await countDrawn(page, file("thin-random"));
      const [from, to] = farthest(lists["thin-random"]);
      await harness.askSidePanel(page, { "path-from": String(from), "path-to": String(to) });
      await page.evaluate(() => document.getElementById("graph").scrollIntoView());
      await harness.cameraStill(page);
      await shoot(page, `why-${name}-long-path`, { fullPage: device === "phone" });
    }
  }

  await page.emulateMediaFeatures([]);
  await page.setViewport({ width: 1100, height: 800 });
  await page.goto(`${origin}/`, { waitUntil: "networkidle0" });
  await countDrawn(page, file("big-and-small"));
  await wholeDrawing(page);
  const place = await harness.screenPlace(page, 3005);
  await page.mouse.click(place.x, place.y);
  await page.waitForSelector("#selection:not([hidden])");
  await shoot(page, "draw-desktop-light-selected-click");

  await countDrawn(page, file("many-pairs"));
  await page.evaluate(() => document.getElementById("component-more").scrollIntoView({ block: "center" }));
  await shoot(page, "draw-desktop-light-show-more");

  const problems = await harness.withoutWebGL(join(dir, "profile-no-webgl"), origin, async (bare) => {
    await harness.countChosen(bare, file("big-and-small"));
    await bare.waitForSelector('#graph[data-state="no-picture"]');
    await bare.click("#component-list li:nth-child(2) button");
    await harness.askSidePanel(bare, { "find-vertex": "4001" });
    await harness.askSidePanel(bare, { "path-from": "1", "path-to": "1200" });
    await shoot(bare, "why-desktop-light-no-webgl", { fullPage: true });
  });
  if (problems.length > 0) console.log(`The page without WebGL: ${problems.join("; ")}`);

  await page.goto(`file://${join(site, "index.html")}`);
  await shoot(page, "desktop-light-file-url");
} finally {
  await close();
}
console.log(`${taken} screenshots of the page in ${shots}`);
