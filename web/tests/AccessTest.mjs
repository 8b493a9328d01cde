// The page as an accessibility audit finds it (axe-core, pinned in the lock
// file), in Debian's Chromium: after a count of a graph whose paths run
// long, with a large component selected, a long path asked, a comparison's
// change chosen and a step of Steps marked, with and without WebGL, in the light and the dark scheme,
// at a desktop's and a phone's width. No finding may be serious or
// critical.
// Usage: node --test AccessTest.mjs
//   with KOMPONENS_SITE
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import * as harness from "./harness.mjs";
import { farthest, lists } from "./shapes.mjs";

const site = resolve(process.env.KOMPONENS_SITE);
const dir = mkdtempSync(join(tmpdir(), "komponens-access-"));
const file = join(dir, "thin-random.txt");
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const Widths = { desktop: 1100, phone: 390 };

let opened;

before(async () => {
  harness.writeVariedLines(file, lists["thin-random"], 300);
  opened = await harness.openSite(site, dir);
});

after(() => opened?.close());

// Counts the file and brings the page to where it holds the most: the
// largest component selected, the long path asked, a step in the middle of
// pair by pair shown with its line of pseudo-code marked.
async function fillPage(page) {
  await harness.countChosen(page, file);
  await page.waitForSelector('#graph[data-state="drawn"], #graph[data-state="no-picture"]');
  await page.click("#component-list li:first-child button");
  const [from, to] = farthest(lists["thin-random"]);
  const path = await harness.askSidePanel(page, { "path-from": String(from), "path-to": String(to) });
  assert.match(path, / edges\.$/);
  await page.click("#steps-start");
  for (let i = 0; i < 3; i++) await page.click("#steps-forward");
  await page.waitForSelector("#steps-code [aria-current]");
}

// The audit's serious and critical findings, one line each: the rule, its
// impact and the elements it names.
async function findings(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await axe.run(document, { resultTypes: ["violations"] })).violations
    .map(({ id, impact, nodes }) => ({ id, impact, targets: nodes.map((node) => node.target.join(" ")) })));
  return violations.filter(({ impact }) => impact === "serious" || impact === "critical")
    .map(({ id, impact, targets }) => `${id} (${impact}): ${targets.join(", ")}`);
}

// Each width and scheme on page, filled once: what the audit finds in each.
async function audit(page) {
  await fillPage(page);
  const found = [];
  for (const [name, width] of Object.entries(Widths)) {
    await page.setViewport({ width, height: 800 });
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      found.push(...(await findings(page)).map((line) => `${name}, ${scheme}: ${line}`));
    }
  }
  return found;
}

test("with WebGL: no serious or critical finding", async () => {
  assert.deepEqual(await audit(opened.page), []);
});

test("without WebGL: no serious or critical finding", async () => {
  let found;
  const troubles = await harness.withoutWebGL(join(dir, "profile-no-webgl"), opened.server.origin, async (bare) => {
    found = await audit(bare);
  });
  assert.deepEqual(found, []);
  assert.deepEqual(troubles, []);
});

test("nothing the audit's page did raised an error or broke the security policy", () => {
  assert.deepEqual(opened.problems, []);
});
