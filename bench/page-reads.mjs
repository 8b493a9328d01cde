// What the browser itself takes to read a chosen file, whatever reads it:
// the floor under the page's count, whose worker reads the file in blocks
// of FileReaderSync and spends the rest in the engine. In Debian's headless
// Chromium, a worker of a bare page (no engine) reads the whole file once
// in each way, in interleaved runs, a fresh page each time:
// - sync:MiB   FileReaderSync, blocks of that many MiB, one after another
//              (the page's worker reads blocks of 16 MiB);
// - whole      Blob.arrayBuffer() of the whole file;
// - stream     Blob.stream(), every chunk the browser gives;
// - async:MiB  Blob.arrayBuffer() of each block, one after another;
// - at-once:MiB every block's Blob.arrayBuffer() asked for at once.
// Prints the median, lowest and highest time of each, and komponens-count
// on the same file in the same runs for scale.
// Usage: node bench/page-reads.mjs FILE RUNS COUNTER [WAY...]
//   with web/tests' npm packages installed (bash web/tests/run installs them).
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";

import * as harness from "../web/tests/harness.mjs";
import { median } from "./processes.mjs";

const [file, runs, counter, ...asked] = process.argv.slice(2);
const ways = asked.length > 0 ? asked : ["sync:16", "sync:4", "sync:64", "whole", "stream", "async:16", "at-once:16"];

const page = `<!doctype html><input type="file" id="file"><script>
const reader = new Worker("reads.js");
window.readAll = (way) => new Promise((done) => {
  reader.onmessage = ({ data }) => done(data);
  reader.postMessage({ file: document.getElementById("file").files[0], way });
});
</script>`;

const worker = `onmessage = async ({ data: { file, way } }) => {
  const [kind, mib] = way.split(":");
  const size = Number(mib) * 2 ** 20;
  const blocks = [];
  for (let start = 0; start < file.size; start += size) blocks.push(file.slice(start, start + size));
  const start = performance.now();
  let bytes = 0;
  if (kind === "sync") {
    const reader = new FileReaderSync();
    for (const block of blocks) bytes += reader.readAsArrayBuffer(block).byteLength;
  } else if (kind === "whole") {
    bytes = (await file.arrayBuffer()).byteLength;
  } else if (kind === "stream") {
    const chunks = file.stream().getReader();
    for (let chunk = await chunks.read(); !chunk.done; chunk = await chunks.read()) bytes += chunk.value.length;
  } else if (kind === "async") {
    for (const block of blocks) bytes += (await block.arrayBuffer()).byteLength;
  } else if (kind === "at-once") {
    for (const buffer of await Promise.all(blocks.map((block) => block.arrayBuffer()))) bytes += buffer.byteLength;
  }
  postMessage({ ms: performance.now() - start, bytes });
};`;


const dir = mkdtempSync(join(tmpdir(), "komponens-page-reads-"));
const site = join(dir, "site");
mkdirSync(site);
writeFileSync(join(site, "index.html"), page);
writeFileSync(join(site, "reads.js"), worker);
const server = await harness.serveSite(site);
const browser = await harness.launchBrowser(join(dir, "profile"));
const times = Object.fromEntries(ways.map((way) => [way, []]));
const counts = [];
const loads = [];
let size = 0;
try {
  for (let run = 0; run < Number(runs); run++) {
    loads.push(loadavg()[0]);
    const start = process.hrtime.bigint();
    spawnSync(resolve(counter), [file]);
    counts.push(Number(process.hrtime.bigint() - start) / 1e6);
    for (const way of ways) {
      const tab = await browser.newPage();
      await tab.goto(`${server.origin}/`);
      await (await tab.$("#file")).uploadFile(resolve(file));
      const { ms, bytes } = await tab.evaluate((w) => window.readAll(w), way);
      times[way].push(ms);
      size = bytes;
      await tab.close();
    }
  }
} finally {
  await browser.close();
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${file} (${(size / 1e6).toFixed(1)} MB), medians of ${runs} interleaved runs, ` +
            `load average ${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}:`);
console.log(`  komponens-count: ${median(counts).toFixed(0)} ms`);
for (const [way, ms] of Object.entries(times)) {
  console.log(`  ${way.padEnd(11)} ${median(ms).toFixed(0).padStart(5)} ms (${Math.min(...ms).toFixed(0)}-` +
              `${Math.max(...ms).toFixed(0)}), ${(size / 1e3 / median(ms)).toFixed(0)} MB/s`);
}
