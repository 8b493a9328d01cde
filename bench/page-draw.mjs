// The page's drawing, timed in Debian's headless Chromium: from pressing
// Count to the drawing on screen at the end of the layout's iteration budget,
// for a graph of about 2,000 vertices and 3,000 edges and for one near the
// drawing's limit (45,000 distinct edges over all 10,000 vertices). Also
// the longest task of the page's own thread meanwhile, which is how long the
// page could not answer a click or a scroll, and the CPU time all of
// Chromium's processes took meanwhile (the figure to trust on a busy
// machine, where the wall time mostly waits for a core). Medians of several
// runs.
// Usage: node bench/page-draw.mjs SITE-FOLDER [RUNS [SCREENSHOT-FOLDER]]
//   after bash scripts/build-web, with web/tests' npm packages installed
//   (bash web/tests/run installs them).
import { readdirSync, readFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import * as harness from "../web/tests/harness.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
const runs = Number(process.argv[3] ?? 5);
const shots = process.argv[4] && resolve(process.argv[4]);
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

// The CPU seconds (user and system) of process root and all its
// descendants, from Linux's /proc, at 100 ticks a second.
function cpuSeconds(root) {
  const stats = new Map();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
      stats.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => pid === root || (stats.has(pid) && pid > 1 && inTree(stats.get(pid).parent));
  let ticks = 0;
  for (const [pid, { ticks: t }] of stats) if (inTree(pid)) ticks += t;
  return ticks / 100;
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

const server = await harness.serveSite(site);
const browser = await harness.launchBrowser(join(dir, "profile"));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 800 });
  const results = [];
  for (const [name, text] of Object.entries(cases)) {
    const path = join(dir, "edges.txt");
    writeFileSync(path, text);
    const times = [], tasks = [], cpus = [];
    for (let run = 0; run < runs; run++) {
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
      times.push(Date.now() - start);
      cpus.push(cpuSeconds(browserPid) - cpuStart);
      tasks.push(await page.evaluate(() => window.longestTask));
    }
    if (shots) {
      await harness.closeDialog(page);
      await page.$eval("#graph-view", (view) => view.scrollIntoView());
      await page.screenshot({ path: join(shots, `page-draw-${results.length + 1}.png`) });
    }
    results.push({ name, ms: median(times), longestTaskMs: Math.round(median(tasks)), runs: times,
                   cpu: median(cpus).toFixed(2) });
  }
  for (const r of results) {
    console.log(`${r.name}: Count to drawing ${r.ms} ms (median of ${runs}: ${r.runs.join(" ")}), ` +
                `longest task of the page ${r.longestTaskMs} ms, Chromium's CPU time ${r.cpu} s`);
  }
} finally {
  await browser.close();
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
}
