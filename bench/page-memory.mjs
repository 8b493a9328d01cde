// The page's memory on a huge file, in Debian's headless Chromium: a file of
// 1 GiB whose every line is a pair followed by about 1,000 bytes of text (so
// that the whole file is read), made in a temporary folder and deleted at
// the end. For each site, in interleaved runs: the renderer's resident size
// with the page open and idle, and its peak while counting the file (the
// counting worker runs in the renderer process), from Linux's /proc: the
// peak is the process's own high-water mark (VmHWM), which no sampling
// misses. The count's text is checked against komponens-count's.
// Usage: node bench/page-memory.mjs COUNTER RUNS SITE...
//   after bash scripts/build-web, with web/tests' npm packages installed
//   (bash web/tests/run installs them).
import { execFileSync } from "node:child_process";
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";

import * as harness from "../web/tests/harness.mjs";
import { median, memory, renderers } from "./processes.mjs";

const [counter, runs, ...sites] = process.argv.slice(2);
const dir = mkdtempSync(join(tmpdir(), "komponens-page-memory-"));
const FileSize = 2 ** 30;

// Pairs of 1..10,000 from a seeded generator, each line padded with text
// to about 1,000 bytes, up to FileSize bytes.
function writeLongLines(path) {
  const next = harness.random(7);
  const vertex = () => 1 + Math.floor(next() * 10_000);
  const text = " " + "long text after the pair ".repeat(40);
  const fd = openSync(path, "w");
  let written = 0;
  while (written < FileSize) {
    const lines = [];
    for (let i = 0; i < 1000; i++) lines.push(`${vertex()} ${vertex()}${text}\n`);
    written += writeSync(fd, lines.join("").slice(0, FileSize - written));
  }
  closeSync(fd);
}


const file = join(dir, "long-lines-1G.txt");
writeLongLines(file);
const want = execFileSync(resolve(counter), [file]).toString().trim();
const servers = await Promise.all(sites.map((site) => harness.serveSite(resolve(site))));
const results = sites.map(() => ({ idle: [], peak: [], ms: [], text: null }));
const loads = [];
try {
  for (let run = 0; run < Number(runs); run++) {
    for (const [i, server] of servers.entries()) {
      loads.push(loadavg()[0]);
      // A browser of its own each time: a renderer's high-water mark never falls.
      const browser = await harness.launchBrowser(join(dir, `profile-${run}-${i}`));
      try {
        const page = await browser.newPage();
        await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
        await harness.choose(page, file);
        const idles = new Map(renderers(browser.process().pid).map((pid) => [pid, memory(pid).rss]));
        const start = Date.now();
        await page.click("#count");
        await page.waitForSelector("dialog#message[open]", { timeout: 600_000 });
        const text = await page.$eval("#message-text", (p) => p.textContent);
        results[i].ms.push(Date.now() - start);
        // The page's renderer: the one that peaked highest (a spare one
        // stays nearly empty).
        const [renderer] = [...idles.keys()].sort((a, b) => memory(b).peak - memory(a).peak);
        results[i].idle.push(idles.get(renderer));
        results[i].peak.push(memory(renderer).peak);
        results[i].text = text;
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  await Promise.all(servers.map((server) => server.stop()));
  rmSync(dir, { recursive: true, force: true });
}
console.log(`1 GiB of long lines, medians of ${runs} interleaved runs, load average ` +
            `${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}; komponens-count: "${want}"`);
for (const [i, site] of sites.entries()) {
  const { idle, peak, ms, text } = results[i];
  const above = peak.map((p, run) => p - idle[run]);
  console.log(`  ${site}: renderer idle ${median(idle).toFixed(0)} MB, peak ${median(peak).toFixed(0)} MB, ` +
              `${median(above).toFixed(0)} MB above idle (${Math.min(...above).toFixed(0)}-${Math.max(...above).toFixed(0)}); ` +
              `counted in ${median(ms)} ms, ${text === want ? "the same count" : `but said "${text}"`}`);
}
