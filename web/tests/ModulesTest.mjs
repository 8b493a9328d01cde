// The page's modules under node, without a browser: no module imports one
// that imports it, however far round, anywhere in web/; and the test hooks
// are in the test build of the site and in no file of the site.
// Usage: node --test ModulesTest.mjs
//   with KOMPONENS_SITE (the built site) and KOMPONENS_TEST_SITE (its test build)
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");

// Every file under folder whose name passes keep, node_modules left out.
const filesIn = (folder, keep) => readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
  const path = join(folder, entry.name);
  if (entry.isDirectory()) return entry.name === "node_modules" ? [] : filesIn(path, keep);
  return keep(entry.name) ? [path] : [];
});

// The modules a module's text imports by a relative path, statically or not.
const importsOf = (path) => [...readFileSync(path, "utf8")
  .matchAll(/(?:\bimport|\bexport)\s*(?:[^"'();]*?\bfrom\s*)?\(?\s*["'](\.{1,2}\/[^"']+)["']/g)]
  .map((match) => resolve(dirname(path), match[1]));

// The first chain of imports that comes back to where it started, or null.
function firstCycle(modules) {
  const imports = new Map(modules.map((path) => [path, importsOf(path)]));
  const state = new Map();  // "open" while its imports are followed, then "done"
  const chain = [];
  const visit = (path) => {
    if (state.get(path) === "open") return [...chain.slice(chain.indexOf(path)), path];
    if (state.has(path) || !imports.has(path)) return null;
    state.set(path, "open");
    chain.push(path);
    for (const next of imports.get(path)) {
      const cycle = visit(next);
      if (cycle) return cycle;
    }
    chain.pop();
    state.set(path, "done");
    return null;
  };
  for (const path of modules) {
    const cycle = visit(path);
    if (cycle) return cycle.map((p) => relative(web, p));
  }
  return null;
}

test("no module of the page imports one that imports it", () => {
  const modules = filesIn(web, (name) => /\.m?js$/.test(name));
  assert.ok(modules.some((path) => path.endsWith(join("panels", "steps.js"))), "the page's modules were not found");
  assert.equal(importsOf(join(web, "drawing", "draw.js")).length > 0, true, "draw.js's imports were not read");
  assert.deepEqual(firstCycle(modules), null);
});

// The names the page's tests reach the drawing by (tests/site-hooks.js), and
// what draw.js and the Steps panel export for them alone.
const Hooks = /komponensDrawing|komponensSteps|ForTests/;

test("the test hooks are in the test build of the site, and in no file of the site", () => {
  const hooked = (site) => filesIn(resolve(process.env[site]), () => true)
    .filter((path) => Hooks.test(readFileSync(path, "latin1"))).map((path) => relative(process.env[site], path));
  assert.deepEqual(hooked("KOMPONENS_SITE"), []);
  assert.ok(hooked("KOMPONENS_TEST_SITE").some((path) => path.endsWith("drawing/draw.js")), "the test site has no hooks");
});
