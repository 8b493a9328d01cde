// The page's count, two ways.
//
// Under node (SITE:MODULE arguments): each given build of the engine counts
// the file as the worker does, from Emscripten's in-memory file system, in
// interleaved runs: each build's median, lowest and highest CPU time of
// countFile alone (this process's user and system time, which a busy
// machine inflates less than the wall clock).
//
// In headless Chromium (--browser COUNTER SITE...): each run opens each
// site afresh, chooses the file and presses Count at once (the first Count
// after the page opens), timing the click to the dialog, with
// komponens-count timed on the same file in the same run for scale: wall
// time, and CPU time (komponens-count's, and that of all of Chromium's
// processes meanwhile, which a busy machine inflates less). Where
// the site records its phases (performance measures named "komponens: …" in
// the page and in its counting worker) their medians are printed too.
// Medians of the interleaved runs, and the machine's load meanwhile.
//
// The page's comparison (--compare OLD NEW RUNS SITE): each run opens the
// site afresh, counts OLD (the click to the dialog), then chooses NEW to
// compare it with, timing the choice to the summary shown, against that
// count of OLD: medians, and the median of each run's ratio.
//
// Usage: node --no-experimental-fetch bench/page.mjs FILE RUNS SITE:MODULE...
//        node bench/page.mjs --browser FILE RUNS COUNTER SITE...
//        node bench/page.mjs --compare OLD NEW RUNS SITE
//   the second after bash scripts/build-web, with web/tests' npm packages
//   installed (bash web/tests/run installs them).
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { cpuSeconds, median } from "./processes.mjs";


async function underNode(file, runs, builds) {
  const bytes = readFileSync(file);
  const require = createRequire(import.meta.url);
  const engines = [];
  for (const build of builds) {
    const [site, module] = build.split(":");
    const komponens = await require(join(resolve(site), module))();
    komponens.FS.writeFile("/edges.txt", new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length));
    engines.push({ build, komponens, times: [] });
  }
  for (let run = 0; run < runs; ++run) {
    for (const engine of engines) {
      const start = process.cpuUsage();
      const result = engine.komponens.countFile("/edges.txt");
      const used = process.cpuUsage(start);
      engine.times.push((used.user + used.system) / 1e3);
      engine.text = result.text;
    }
  }
  for (const { build, times, text } of engines) {
    times.sort((x, y) => x - y);
    console.log(`${build}: median ${median(times).toFixed(1)} ms (${times[0].toFixed(1)}-${times.at(-1).toFixed(1)}), ${text}`);
  }
}

// The measures named "komponens: …" in a page or a worker, by name.
const measures = () => Object.fromEntries(performance.getEntriesByType("measure")
  .filter((entry) => entry.name.startsWith("komponens: "))
  .map((entry) => [entry.name.slice("komponens: ".length), entry.duration]));

async function inBrowser(file, runs, counter, sites) {
  const harness = await import("../web/tests/harness.mjs");
  const dir = mkdtempSync(join(tmpdir(), "komponens-page-bench-"));
  const servers = await Promise.all(sites.map((site) => harness.serveSite(resolve(site))));
  const browser = await harness.launchBrowser(join(dir, "profile"));
  const counts = [], countCpus = [];
  const results = sites.map(() => ({ ms: [], cpu: [], phases: {}, text: null }));
  const loads = [];
  try {
    for (let run = 0; run < runs; run++) {
      loads.push(loadavg()[0]);
      const start = process.hrtime.bigint();
      const timed = spawnSync("/usr/bin/time", ["-f", "%U %S", counter, file], { encoding: "utf8" });
      counts.push(Number(process.hrtime.bigint() - start) / 1e6);
      countCpus.push(timed.stderr.trim().split(" ").reduce((sum, s) => sum + 1000 * Number(s), 0));
      for (const [i, server] of servers.entries()) {
        const page = await browser.newPage();
        // Each run is a first visit: no service worker answers from its cache.
        await page.setBypassServiceWorker(true);
        await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
        await harness.choose(page, file);
        const cpuStart = cpuSeconds(browser.process().pid);
        const ms = await page.evaluate(() => new Promise((done) => {
          const dialog = document.getElementById("message");
          const start = performance.now();
          new MutationObserver(() => { if (dialog.open) done(performance.now() - start); })
            .observe(dialog, { attributes: true });
          document.getElementById("count").click();
        }));
        const result = results[i];
        result.cpu.push(1000 * (cpuSeconds(browser.process().pid) - cpuStart));
        result.ms.push(ms);
        result.text = await page.$eval("#message-text", (p) => p.textContent);
        const phases = await page.evaluate(measures);
        for (const worker of page.workers()) {
          if (worker.url().endsWith("/worker.js")) Object.assign(phases, await worker.evaluate(measures));
        }
        for (const [name, value] of Object.entries(phases)) (result.phases[name] ??= []).push(value);
        await page.close();
      }
    }
  } finally {
    await browser.close();
    await Promise.all(servers.map((server) => server.stop()));
    rmSync(dir, { recursive: true, force: true });
  }
  const [native, nativeCpu] = [median(counts), median(countCpus)];
  console.log(`${file}, medians of ${runs} interleaved runs, load average ${Math.min(...loads).toFixed(1)}-` +
              `${Math.max(...loads).toFixed(1)}:`);
  console.log(`  komponens-count: ${native.toFixed(0)} ms, CPU time ${nativeCpu.toFixed(0)} ms`);
  for (const [i, site] of sites.entries()) {
    const { ms, cpu, phases, text } = results[i];
    const ratio = (median(ms) / native).toFixed(1);
    console.log(`  ${site}: click to dialog ${median(ms).toFixed(0)} ms (${Math.min(...ms).toFixed(0)}-` +
                `${Math.max(...ms).toFixed(0)}), ${ratio}x komponens-count; Chromium's CPU time ` +
                `${median(cpu).toFixed(0)} ms, ${(median(cpu) / nativeCpu).toFixed(1)}x; "${text}"`);
    for (const [name, values] of Object.entries(phases)) {
      console.log(`    ${name}: ${median(values).toFixed(1)} ms`);
    }
  }
}

// The click on selector to the moment that watched.selector opens (a
// dialog, watched.open) or shows, in ms, timed in the page.
const timedClick = (page, selector, watched) => page.evaluate((selector, watched) => new Promise((done) => {
  const target = document.querySelector(watched.selector);
  const start = performance.now();
  new MutationObserver(() => { if (watched.open ? target.open : !target.hidden) done(performance.now() - start); })
    .observe(target, { attributes: true });
  document.querySelector(selector).click();
}), selector, watched);

async function comparing(oldFile, newFile, runs, site) {
  const harness = await import("../web/tests/harness.mjs");
  const dir = mkdtempSync(join(tmpdir(), "komponens-page-bench-"));
  const server = await harness.serveSite(resolve(site));
  const browser = await harness.launchBrowser(join(dir, "profile"));
  const counts = [], compares = [], ratios = [], loads = [];
  const phases = {};  // the worker's measures, by name
  let summary = "";
  try {
    for (let run = 0; run < runs; run++) {
      loads.push(loadavg()[0]);
      const page = await browser.newPage();
      await page.setBypassServiceWorker(true);
      await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
      await harness.choose(page, oldFile);
      const counted = await timedClick(page, "#count", { selector: "#message", open: true });
      await harness.closeDialog(page);
      // The choice of the file is the click: the comparison starts on it.
      const shown = page.evaluate(() => new Promise((done) => {
        const result = document.getElementById("compare-result");
        let start;
        window.addEventListener("change", () => { start = performance.now(); }, { capture: true, once: true });
        new MutationObserver(() => { if (!result.hidden) done(performance.now() - start); })
          .observe(result, { attributes: true });
      }));
      await (await page.$("#compare-file")).uploadFile(newFile);
      const compared = await shown;
      counts.push(counted);
      compares.push(compared);
      ratios.push(compared / counted);
      for (const worker of page.workers()) {
        if (!worker.url().endsWith("/worker.js")) continue;
        for (const [name, value] of Object.entries(await worker.evaluate(measures))) (phases[name] ??= []).push(value);
      }
      summary = await page.$eval("#compare-summary", (dl) => [...dl.children]
        .map((pair) => `${pair.children[1].textContent} ${pair.children[0].textContent}`).join(", "));
      await page.close();
    }
  } finally {
    await browser.close();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  }
  console.log(`${oldFile} against ${newFile}, medians of ${runs} runs, load average ` +
              `${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}:`);
  console.log(`  count of the old file, click to dialog: ${median(counts).toFixed(0)} ms ` +
              `(${Math.min(...counts).toFixed(0)}-${Math.max(...counts).toFixed(0)})`);
  console.log(`  comparison, choice to summary: ${median(compares).toFixed(0)} ms ` +
              `(${Math.min(...compares).toFixed(0)}-${Math.max(...compares).toFixed(0)}), ` +
              `${(median(compares) / median(counts)).toFixed(2)}x the count; median of the runs' ratios ` +
              `${median(ratios).toFixed(2)}x`);
  for (const [name, values] of Object.entries(phases)) console.log(`    worker's ${name}: ${median(values).toFixed(1)} ms`);
  console.log(`  ${summary}`);
}

const args = process.argv.slice(2);
if (args[0] === "--compare") {
  const [, oldFile, newFile, runs, site] = args;
  await comparing(resolve(oldFile), resolve(newFile), Number(runs), site);
} else if (args[0] === "--browser") {
  const [, file, runs, counter, ...sites] = args;
  await inBrowser(resolve(file), Number(runs), resolve(counter), sites);
} else {
  const [file, runs, ...builds] = args;
  await underNode(file, Number(runs), builds);
}
