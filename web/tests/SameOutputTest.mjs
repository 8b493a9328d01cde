// The page's engine, the wasm build, against this machine's komponens-count:
// for every case file, the count line, the sizes and the members must be the
// same bytes. The file goes into Emscripten's file system as the page's
// worker puts it there.
// Usage: node --no-experimental-fetch --test SameOutputTest.mjs
//   with KOMPONENS_COUNT (komponens-count) and KOMPONENS_SITE (the built page),
//   and KOMPONENS_MODULE for a build other than komponens.js (komponens-simd.js)
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { writeCases } from "./cases.mjs";
import { counterOutput, loadEngine } from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_SITE);

const dir = mkdtempSync(join(tmpdir(), "komponens-web-"));
let names;
let komponens;

before(async () => {
  names = writeCases(dir);
  mkdirSync(join(dir, "folder"));
  komponens = await loadEngine(site);
  komponens.FS.mkdir("/cases");
  komponens.FS.mkdir("/cases/folder");
  komponens.FS.chdir("/cases");
});
after(() => rmSync(dir, { recursive: true, force: true }));

// What the page would have for path, as komponens-count writes it with
// --sizes --members.
function pageOutput(path) {
  const result = komponens.countFile(path);
  const details = result.counted ? result.sizes + result.members : "";
  return Buffer.from(`${result.text}\n${details}`, "utf8");
}

function assertSame(got, want, name) {
  if (got.equals(want)) return;
  const cut = (bytes) => JSON.stringify(bytes.subarray(0, 200).toString("latin1"));
  assert.fail(`${name}: the page gives ${cut(got)}, komponens-count ${cut(want)}`);
}

test("every case file: the same count, sizes and members as komponens-count", () => {
  for (const name of names) {
    const bytes = readFileSync(join(dir, name));
    komponens.FS.writeFile(name, new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length), { canOwn: true });
    const got = pageOutput(name);
    komponens.FS.unlink(name);
    assertSame(got, counterOutput(counter, join(dir, name), "--sizes", "--members"), name);
  }
});

test("paths that name no readable file: the same error texts", () => {
  // The page never counts these (it always writes the file first), but the
  // engine under it must still speak as the counter does.
  for (const path of ["", "missing.txt", "missing-folder/x.txt", "folder"]) {
    const want = counterOutput(counter, path === "" ? "" : join(dir, path));
    assertSame(pageOutput(path), want, JSON.stringify(path));
  }
});
