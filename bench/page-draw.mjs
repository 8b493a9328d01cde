// The page's drawing, timed in Debian's headless Chromium: from pressing
// Count to the drawing on screen at the end of the layout's iteration budget,
// for a graph of about 2,000 vertices and 3,000 edges and for one near the
// drawing's limit (45,000 distinct edges over all 10,000 vertices). Also
// the longest task of the page's own thread meanwhile, which is how long the
// page could not answer a click or a scroll, and the CPU time all of
// Chromium's processes took meanwhile (the figure to trust on a busy
// machine, where the wall time mostly waits for a core). Medians of several
// runs.
// Several site folders, given with commas between them (a build before and
// after a change), are timed in interleaved runs; where the drawing measures
// sigma's taking in of the graph (its own longest task), that too.
// Then the Steps panel on the drawn graph, for each way: the time from a jump
// on the slider to the frame that shows the step drawn, beside the floor of
// that, sigma's own refresh of the whole drawing; and the page's longest task
// while playing at 1,000 steps a second (for PlaySeconds).
// It reads the drawing through the test build's hooks (web/tests/site-hooks.js).
// Usage: node bench/page-draw.mjs TEST-SITE-FOLDER[,TEST-SITE-FOLDER...] [RUNS [SCREENSHOT-FOLDER]]
//   after bash scripts/build-web --test (build-web/test-site), with web/tests'
//   npm packages installed (bash web/tests/run installs them).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";

import * as harness from "../web/tests/harness.mjs";
import { cpuSeconds, median } from "./processes.mjs";

const sites = (process.argv[2] ?? "build-web/test-site").split(",").map((site) => resolve(site));
const runs = Number(process.argv[3] ?? 5);
const shots = process.argv[4] && resolve(process.argv[4]);
if (shots) mkdirSync(shots, { recursive: true });
const dir = mkdtempSync(join(tmpdir(), "komponens-page-draw-"));

// count distinct edges between two different vertices of 1..vertices.
function distinctEdges(count, vertices, seed) {
  const next = harness.random(seed);
  const edges = new Set();
  while (edges.size < count) {
    const a = 1 + Math.floor(next() * vertices), b = 1 + Math.floor(next() * vertices);
    if (a !== b) edges.add(`${Math.min(a, b)} ${Math.max(a, b)}\n`);
  }
  return [...edges].join("");
}

const cases = {
  "2,000 vertices, 3,000 edges": distinctEdges(3_000, 2_000, 1),
  "10,000 vertices, 45,000 edges": distinctEdges(45_000, 10_000, 2),
};

// Jumps at a time in the Steps panel, and how long playing runs.
const Jumps = 7;
const PlaySeconds = 3;

// The Steps panel's figures for the way shown: the median time of a jump to
// the frame that shows it and of sigma's refresh, and the longest task while
// playing at 1,000 steps a second.
async function stepFigures(page, way) {
  await page.click(`#steps-${way}-tab`);
  await page.waitForFunction(() => !document.getElementById("steps-player").hidden, { timeout: 120_000 });
  return page.evaluate(async (jumps, playMs) => {
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const slider = document.getElementById("steps-slider");
    const last = Number(slider.max);
    const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
    const jumpTimes = [], refreshTimes = [];
    // Once the last drawing's wait is over, a jump is drawn in the next frame.
    const idle = async () => {
      for (;;) {
        // A build without the panel's pacing says nothing of it.
        const { pending, readyAt } = komponensSteps.drawing?.() ?? { pending: false, readyAt: 0 };
        if (!pending && performance.now() >= readyAt) return;
        await frame();
      }
    };
    for (let i = 0; i < jumps; i++) {
      await idle();
      await frame();
      const start = performance.now();
      slider.value = String(Math.round(((i % 2 ? jumps - i : i) + 0.5) * last / (jumps + 1)));
      slider.dispatchEvent(new Event("input", { bubbles: true }));
      // The panel draws in the first frame callback after the jump.
      await frame();
      jumpTimes.push(performance.now() - start);
      const refreshed = performance.now();
      komponensDrawing.refresh();
      refreshTimes.push(performance.now() - refreshed);
    }
    // The refreshes' WebGL, drawn by the processor, is waited out here, not
    // while playing.
    await frame();
    await frame();
    await idle();
    let longest = 0;
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
    });
    observer.observe({ type: "longtask" });
    document.getElementById("steps-speed").value = "1000";
    document.getElementById("steps-start").click();
    document.getElementById("steps-play").click();
    await new Promise((done) => setTimeout(done, playMs));
    document.getElementById("steps-play").click();
    await frame();
    observer.disconnect();
    return { jump: median(jumpTimes), refresh: median(refreshTimes), playing: longest };
  }, Jumps, PlaySeconds * 1000);
}


const servers = await Promise.all(sites.map((site) => harness.serveSite(site)));
const browser = await harness.launchBrowser(join(dir, "profile"));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 800 });
  for (const [name, text] of Object.entries(cases)) {
    const path = join(dir, "edges.txt");
    writeFileSync(path, text);
    const results = sites.map(() => ({ times: [], tasks: [], cpus: [], sigmas: [], steps: { pairs: [], search: [] } }));
    const loads = [];
    for (let run = 0; run < runs; run++) {
      for (const [i, server] of servers.entries()) {
        loads.push(loadavg()[0]);
        await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
        await harness.choose(page, path);
        await page.evaluate(() => {
          window.longestTask = 0;
          new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
          }).observe({ type: "longtask" });
        });
        const browserPid = browser.process().pid;
        const cpuStart = cpuSeconds(browserPid);
        const start = Date.now();
        await page.click("#count");
        await page.waitForSelector('#graph[data-state="drawn"]', { timeout: 120_000 });
        // The first frame after the drawing's is the one it is seen in.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const r = results[i];
        r.times.push(Date.now() - start);
        r.cpus.push(cpuSeconds(browserPid) - cpuStart);
        r.tasks.push(await page.evaluate(() => window.longestTask));
        r.sigmas.push(await page.evaluate(() =>
          performance.getEntriesByName("komponens: sigma takes the graph").at(-1)?.duration ?? NaN));
        await harness.closeDialog(page);
        if (await page.$("#steps-pairs-tab")) {
          for (const way of Object.keys(r.steps)) r.steps[way].push(await stepFigures(page, way));
        }
        if (shots && run === runs - 1) {
          await page.$eval("#graph-view", (view) => view.scrollIntoView());
          await page.screenshot({ path: join(shots, `page-draw-${name.replace(/\W+/g, "-")}-${i + 1}.png`) });
        }
      }
    }
    console.log(`${name}, medians of ${runs} interleaved runs, load average ` +
                `${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}:`);
    for (const [i, site] of sites.entries()) {
      const { times, tasks, cpus, sigmas, steps } = results[i];
      const sigma = sigmas.some(Number.isNaN) ? "" : ` (sigma taking the graph ${Math.round(median(sigmas))} ms)`;
      console.log(`  ${site}: Count to drawing ${median(times)} ms (${times.join(" ")}), longest task of the page ` +
                  `${Math.round(median(tasks))} ms${sigma}, Chromium's CPU time ${median(cpus).toFixed(2)} s`);
      for (const [way, figures] of Object.entries(steps)) {
        if (figures.length === 0) continue;  // a build without the Steps panel
        const figure = (key) => `${median(figures.map((f) => f[key])).toFixed(1)} ms`;
        console.log(`    Steps, ${way === "pairs" ? "pair by pair" : "the search"}: a jump ${figure("jump")} ` +
                    `(sigma's refresh ${figure("refresh")}), longest task playing at 1,000 steps/s ${figure("playing")}`);
      }
    }
  }
} finally {
  await browser.close();
  await Promise.all(servers.map((server) => server.stop()));
  rmSync(dir, { recursive: true, force: true });
}
