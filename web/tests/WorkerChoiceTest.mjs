// Which engine build the page's worker loads: the SIMD one where the browser
// validates wasm SIMD, the plain one where it does not (Safari before 16.4),
// so that no browser is left with a build it cannot compile. The worker's
// script runs in a context of its own with the browser's calls stood in for.
// Usage: node --test WorkerChoiceTest.mjs with KOMPONENS_SITE (the built page)
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { test } from "node:test";
import vm from "node:vm";

const root = resolve(process.env.KOMPONENS_SITE);
// Beside index.html, the site keeps its files in a folder named by version.
const site = join(root, readdirSync(root).find((name) => /^v-[0-9a-f]+$/.test(name)) ?? "");

// The scripts the worker imports. With simd the real WebAssembly.validate
// answers (node has wasm SIMD, so the probe itself is checked); without it
// every module is refused.
function importedWith(simd) {
  const imported = [];
  const webAssembly = { validate: (bytes) => simd && WebAssembly.validate(bytes) };
  const context = vm.createContext({
    WebAssembly: webAssembly,
    Uint8Array,
    importScripts: (...names) => imported.push(...names),
    createKomponens: () => new Promise(() => {}),
    postMessage: () => {},
  });
  vm.runInContext(readFileSync(join(site, "worker.js"), "utf8"), context);
  return imported;
}

test("the SIMD build where the browser has wasm SIMD, the plain one elsewhere", () => {
  assert.ok(importedWith(true).includes("komponens-simd.js"), importedWith(true).join());
  assert.ok(!importedWith(true).includes("komponens.js"));
  assert.ok(importedWith(false).includes("komponens.js"), importedWith(false).join());
  assert.ok(!importedWith(false).includes("komponens-simd.js"));
});

test("both builds are in the site", () => {
  for (const name of ["komponens.js", "komponens.wasm", "komponens-simd.js", "komponens-simd.wasm"])
    assert.ok(readFileSync(join(site, name)).length > 0, name);
});
