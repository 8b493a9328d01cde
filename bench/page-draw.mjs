// The page's drawing, timed in Debian's headless Chromium: from pressing
// Count to the drawing on screen at the end of the layout's iteration budget,
// for a graph of about 2,000 vertices and 3,000 edges and for one near the
// drawing's limit (45,000 distinct edges over all 10,000 vertices). Also
// the longest task of the page's own thread meanwhile, which is how long the
// page could not answer a click or a scroll, and the CPU time all of
// Chromium's processes took meanwhile (the figure to trust on a busy
// machine, where the wall time mostly waits for a core). From the count's
// dialog on: the time to the first picture (the layout's own, where the
// build draws one, else the settled drawing), to the settled drawing, and
// the longest task meanwhile. Medians of several runs.
// Several site folders, given with commas between them (a build before and
// after a change), are timed in interleaved runs; where the drawing measures
// sigma's taking in of the graph (its own longest task), that too, and
// whether every build drew the same places.
// Then the Steps panel on the drawn graph, for each way: the time from a jump
// on the slider to the frame that shows the step drawn, beside the floor of
// that, sigma's own refresh of the whole drawing; the page's longest task
// while playing at 1,000 steps a second (for PlaySeconds), with how often
// sigma refreshed its picture meanwhile where the build's hooks tell, and
// the longest task outside those refreshes; and
// from a click on Pause (a real one, which waits for the page's thread) to
// the last step drawn, with how many steps past the one the page showed
// when the click came that is.
// Then, on a graph of 45,000 edges of which 500 are pairs apart, the time
// from a selection (of the largest component, of a pair, and its end by
// Esc), Find of a vertex, a path and Find again asked for to the frame that
// shows it drawn, and the page's longest task meanwhile.
// With a screenshot folder, the last run of each build shoots the drawing
// half-way through settling (under the count's dialog) and settled.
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

// A large component of 9,000 vertices and 500 pairs apart: a pair's
// selection fades nearly the whole drawing.
const pairsApart = (edges, pairs) => distinctEdges(edges, 10_000 - 2 * pairs, 3) +
  Array.from({ length: pairs }, (_, i) => `${10_000 - 2 * i - 1} ${10_000 - 2 * i}\n`).join("");

// Each case's edges, and whether the Steps panel or the marks are timed on it.
const cases = {
  "2,000 vertices, 3,000 edges": { text: distinctEdges(3_000, 2_000, 1), steps: true },
  "10,000 vertices, 45,000 edges": { text: distinctEdges(45_000, 10_000, 2), steps: true },
  "10,000 vertices, 45,000 edges, 500 of them pairs apart": { text: pairsApart(44_500, 500), marks: true },
};

// What the marks are timed on, in this order (markFigures asks for them).
// The first Find builds the panel's graph of the edges, which the path and
// the next Find use.
const MarkAsks = ["select the largest", "Esc", "select a pair", "Esc after a pair", "Find", "a path", "Find again"];

// The marks' figures: for each of MarkAsks in turn, once the page is quiet
// (the camera still, sigma's picture not due to change), the time from the
// ask to the frame that shows it drawn, and the page's longest task
// meanwhile. Find and the path name vertices of the large component.
function markFigures(page) {
  return page.evaluate(async () => {
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const quiet = async () => {
      await new Promise((done) => setTimeout(done, 600));
      for (let calm = 0, last = await frame(); calm < 3 || komponensDrawing.stepPictureDue?.();) {
        const now = await frame();
        calm = now - last < 50 ? calm + 1 : 0;
        last = now;
      }
    };
    const byId = (id) => document.getElementById(id);
    const escape = () => document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    const submit = (form, values) => {
      for (const [id, value] of Object.entries(values)) byId(id).value = value;
      byId(form).requestSubmit();
    };
    // Each: what asks for it, and whether the page has drawn it (its answer is there).
    const asks = [
      [() => document.querySelector("#component-list button").click(), () => !byId("selection").hidden],
      [escape, () => byId("selection").hidden],
      [() => document.querySelector("#component-list li:last-child button").click(), () => !byId("selection").hidden],
      [escape, () => byId("selection").hidden],
      [() => submit("find-form", { "find-vertex": "1" }), () => /^Vertex 1 /.test(byId("find-text").textContent)],
      [() => submit("path-form", { "path-from": "1", "path-to": "8999" }),
       () => /edges?\.$/.test(byId("path-text").textContent)],
      [() => submit("find-form", { "find-vertex": "2" }), () => /^Vertex 2 /.test(byId("find-text").textContent)],
    ];
    const tasks = [];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries()));
    observer.observe({ type: "longtask" });
    const figures = [];
    for (const [ask, drawn] of asks) {
      await quiet();
      const start = performance.now();
      ask();
      // The drawing is painted in the task that answers; on screen once the
      // frame after the one that shows it begins.
      while (!drawn()) await frame();
      await frame();
      await frame();
      const end = performance.now();
      tasks.push(...observer.takeRecords());
      const during = tasks.filter((task) => task.startTime + task.duration > start && task.startTime < end);
      figures.push({ time: end - start, task: Math.max(0, ...during.map((task) => task.duration)) });
    }
    observer.disconnect();
    await quiet();
    return figures;
  });
}

// Jumps at a time in the Steps panel, and how long playing runs.
const Jumps = 7;
const PlaySeconds = 2;

// The Steps panel's figures for the way shown: the median time of a jump to
// the frame that shows it and of sigma's refresh, the longest task while
// playing at 1,000 steps a second (and how often sigma refreshed its picture
// meanwhile, where the build tells), and from a click on Pause to the last
// step drawn, with how many steps that is past the one the click saw.
async function stepFigures(page, way) {
  await page.click(`#steps-${way}-tab`);
  await page.waitForFunction(() => !document.getElementById("steps-player").hidden, { timeout: 120_000 });
  const jumped = await page.evaluate(async (jumps) => {
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const slider = document.getElementById("steps-slider");
    const last = Number(slider.max);
    const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
    const jumpTimes = [], refreshTimes = [];
    // Once the last drawing's wait is over, a jump is drawn in the next
    // frame; sigma's picture, where it takes a step once the steps rest, has
    // taken it.
    const idle = async () => {
      for (;;) {
        // A build without the panel's pacing says nothing of it.
        const { pending, readyAt } = komponensSteps.drawing?.() ?? { pending: false, readyAt: 0 };
        if (!pending && performance.now() >= readyAt && !komponensDrawing.stepPictureDue?.()) return;
        await frame();
      }
    };
    for (let i = 0; i < jumps; i++) {
      await idle();
      await frame();
      const start = performance.now();
      slider.value = String(Math.round(((i % 2 ? jumps - i : i) + 0.5) * last / (jumps + 1)));
      slider.dispatchEvent(new Event("input", { bubbles: true }));
      // The panel draws in the first frame callback after the jump; its
      // picture is on screen once the frame after that one begins.
      while (komponensSteps.drawing?.().pending) await frame();
      await frame();
      jumpTimes.push(performance.now() - start);
      const refreshed = performance.now();
      komponensDrawing.refresh();
      refreshTimes.push(performance.now() - refreshed);
    }
    // The refreshes' WebGL, drawn by the processor, is waited out here, not
    // while playing: until three frames in a row come at their pace.
    await idle();
    for (let calm = 0, last = await frame(); calm < 3;) {
      const now = await frame();
      calm = now - last < 50 ? calm + 1 : 0;
      last = now;
    }
    window.playing = { tasks: [], renders: [], clicked: null, seen: null };
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.playing.tasks.push([entry.startTime, entry.duration]);
    });
    observer.observe({ type: "longtask" });
    window.playing.observer = observer;
    // sigma's own refreshes of its picture, where the build tells them.
    komponensDrawing.onRender?.(() => window.playing.renders.push(performance.now()));
    document.getElementById("steps-speed").value = "1000";
    document.getElementById("steps-start").click();
    document.getElementById("steps-play").click();
    // The click is heard before the next frame's step: the step shown then
    // is the one the visitor saw.
    document.getElementById("steps-play").addEventListener("click", (event) => {
      window.playing.clicked = event.timeStamp;
      window.playing.seen = Number(slider.value);
    }, { capture: true, once: true });
    return { jump: median(jumpTimes), refresh: median(refreshTimes) };
  }, Jumps);
  await new Promise((done) => setTimeout(done, PlaySeconds * 1000));
  // Pause as a visitor presses it: the click waits for the page's thread.
  // A way of fewer steps than that has ended by then, with no Pause to time.
  const stillPlaying = await page.$eval("#steps-play", (button) => button.textContent === "Pause");
  if (stillPlaying) await page.click("#steps-play");
  return { ...jumped, ...await page.evaluate(async () => {
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const { playing } = window;
    for (;;) {
      const { pending, readyAt } = komponensSteps.drawing?.() ?? { pending: false, readyAt: 0 };
      if (!pending && performance.now() >= readyAt) break;
      await frame();
    }
    await frame();
    const drawnAt = performance.now();
    playing.observer.disconnect();
    // A task that holds one of sigma's refreshes, or begins soon after one
    // (its WebGL, drawn by the processor, is waited on at the next frame), is
    // sigma's; where the build does not tell its refreshes, none is.
    const sigmas = (start, duration) => playing.renders.some((at) => at >= start - 1 && at <= start + duration + 1 ||
                                                                     start >= at && start - at < 250);
    const longest = (tasks) => Math.max(0, ...tasks.map(([, duration]) => duration));
    return {
      playing: longest(playing.tasks),
      outside: longest(playing.tasks.filter(([start, duration]) => !sigmas(start, duration))),
      renders: komponensDrawing.onRender ? playing.renders.length : undefined,
      pause: drawnAt - playing.clicked, past: Number(document.getElementById("steps-slider").value) - playing.seen,
    };
  }), ...(stillPlaying ? {} : { pause: NaN, past: NaN }) };
}


const servers = await Promise.all(sites.map((site) => harness.serveSite(site)));
const browser = await harness.launchBrowser(join(dir, "profile"));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 800 });
  for (const [name, { text, steps, marks }] of Object.entries(cases)) {
    const path = join(dir, "edges.txt");
    writeFileSync(path, text);
    const results = sites.map(() => ({ times: [], first: [], settled: [], tasks: [], settling: [], cpus: [], sigmas: [],
                                       places: "", steps: { pairs: [], search: [] }, marks: [] }));
    const loads = [];
    for (let run = 0; run < runs; run++) {
      for (const [i, server] of servers.entries()) {
        loads.push(loadavg()[0]);
        await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
        await harness.choose(page, path);
        await page.evaluate(() => {
          window.longestTask = 0;
          window.longestSettling = 0;
          new PerformanceObserver((list) => {
            // From the count's dialog on: the page's longest task while the
            // drawing settles.
            const dialog = performance.getEntriesByName("komponens: reply to dialog").at(-1);
            for (const entry of list.getEntries()) {
              window.longestTask = Math.max(window.longestTask, entry.duration);
              if (dialog && entry.startTime + entry.duration > dialog.startTime + dialog.duration) {
                window.longestSettling = Math.max(window.longestSettling, entry.duration);
              }
            }
          }).observe({ type: "longtask" });
          // The first frame after the drawing's is the one it is seen in.
          window.settled = new Promise((done) => {
            const section = document.getElementById("graph");
            new MutationObserver(() => {
              if (section.dataset.state !== "drawn") return;
              requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
            }).observe(section, { attributes: true, attributeFilter: ["data-state"] });
          });
        });
        const browserPid = browser.process().pid;
        const cpuStart = cpuSeconds(browserPid);
        const start = Date.now();
        await page.click("#count");
        const last = shots && run === runs - 1;
        if (last) {
          // Half-way from the first picture to the settled one, as the
          // runs so far took.
          const half = Math.max(0, (median(results[i].settled) - median(results[i].first)) / 2) || 1000;
          await page.waitForFunction(() => performance.getEntriesByName("komponens: first picture").length > 0 ||
                                           document.getElementById("graph").dataset.state === "drawn",
                                     { timeout: 120_000 });
          await new Promise((done) => setTimeout(done, half));
          // Under the count's dialog, which stays open meanwhile.
          await (await page.$("#graph-view")).screenshot({
            path: join(shots, `page-draw-${name.replace(/\W+/g, "-")}-${i + 1}-settling.png`),
          });
        }
        await page.waitForSelector('#graph[data-state="drawn"]', { timeout: 120_000 });
        const settledAt = await page.evaluate(() => window.settled);
        const r = results[i];
        r.times.push(Date.now() - start);
        r.cpus.push(cpuSeconds(browserPid) - cpuStart);
        const seen = await page.evaluate(() => {
          const dialog = performance.getEntriesByName("komponens: reply to dialog").at(-1);
          return {
            dialog: dialog.startTime + dialog.duration,
            first: performance.getEntriesByName("komponens: first picture").at(-1)?.startTime,
            task: window.longestTask, settling: window.longestSettling,
            sigma: performance.getEntriesByName("komponens: sigma takes the graph").at(-1)?.duration ?? NaN,
            // The places drawn, to tell whether two builds draw the same picture.
            places: komponensDrawing.graph().mapNodes((node, { x, y }) => `${node} ${x} ${y}`).join("\n"),
          };
        });
        // A build without a picture before the settled one shows its first at the settled one.
        r.first.push((seen.first ?? settledAt) - seen.dialog);
        r.settled.push(settledAt - seen.dialog);
        r.tasks.push(seen.task);
        r.settling.push(seen.settling);
        r.sigmas.push(seen.sigma);
        r.places = seen.places;
        await harness.closeDialog(page);
        if (marks) r.marks.push(await markFigures(page));
        if (steps && await page.$("#steps-pairs-tab")) {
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
    const ms = (values) => `${Math.round(median(values))} ms`;
    for (const [i, site] of sites.entries()) {
      const { times, first, settled, tasks, settling, cpus, sigmas, steps, marks } = results[i];
      const sigma = sigmas.some(Number.isNaN) ? "" : ` (sigma taking the graph ${ms(sigmas)})`;
      console.log(`  ${site}: Count to drawing ${median(times)} ms (${times.join(" ")}), longest task of the page ` +
                  `${ms(tasks)}${sigma}, Chromium's CPU time ${median(cpus).toFixed(2)} s`);
      console.log(`    from the count's dialog: first picture ${ms(first)} (${first.map(Math.round).join(" ")}), ` +
                  `settled ${ms(settled)} (${settled.map(Math.round).join(" ")}), longest task meanwhile ${ms(settling)}`);
      if (marks.length > 0) {
        console.log(`    ${MarkAsks.map((ask, k) => `${ask} ${ms(marks.map((m) => m[k].time))} (longest task ` +
                    `${ms(marks.map((m) => m[k].task))})`).join(", ")}`);
      }
      for (const [way, figures] of Object.entries(steps)) {
        if (figures.length === 0) continue;  // a build without the Steps panel
        const known = (key) => figures.map((f) => f[key]).filter((value) => !Number.isNaN(value));
        const figure = (key) => (known(key).length ? `${median(known(key)).toFixed(1)} ms` : "n/a");
        const renders = figures.every((f) => f.renders !== undefined) ?
          `, sigma's picture refreshed ${median(figures.map((f) => f.renders))} times in ${PlaySeconds} s` : "";
        console.log(`    Steps, ${way === "pairs" ? "pair by pair" : "the search"}: a jump ${figure("jump")} ` +
                    `(sigma's refresh ${figure("refresh")}), longest task playing at 1,000 steps/s ${figure("playing")}` +
                    ` (outside sigma's refreshes ${figure("outside")})${renders}; Pause to the last step drawn ${figure("pause")}, ` +
                    `steps drawn past the one shown at the click ${known("past").length ? median(known("past")) : "n/a"}`);
      }
    }
    if (sites.length > 1) {
      const same = results.every((r) => r.places === results[0].places);
      console.log(`  the places drawn: ${same ? "the same in every build" : "DIFFERENT between builds"}`);
    }
  }
} finally {
  await browser.close();
  await Promise.all(servers.map((server) => server.stop()));
  rmSync(dir, { recursive: true, force: true });
}
