// The Steps panel in Debian's Chromium, on the drawing's shapes: both ways
// end on the dialog's count, a jump shows what stepping shows (in the text
// and in what sigma draws), the search's components are komponens-count's
// members, a long file steps through its first pairs, the keyboard alone
// works it, a slow sort can be cancelled, and the page without WebGL.
// Usage: node --test StepsTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_TEST_SITE (the test build of the site)
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import * as harness from "./harness.mjs";
import { lists } from "./shapes.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_TEST_SITE);
const dir = mkdtempSync(join(tmpdir(), "komponens-steps-"));

let server;
let page;
let problems;  // script errors and refusals of the page's security policy
let close;

// Each shape's file, its lines varied so that a pair's line is not its
// place; the line of each pair.
const file = (name) => join(dir, `${name}.txt`);
const pairLines = Object.fromEntries(Object.entries(lists).map(([name, pairs], i) =>
  [name, harness.writeVariedLines(file(name), pairs, 200 + i)]));

before(async () => {
  ({ server, page, problems, close } = await harness.openSite(site, dir));
});

after(() => close?.());

// Counts path, waits for its drawing; the dialog's count.
async function countAndDraw(path) {
  const text = await harness.countChosen(page, path);
  await page.waitForSelector('#graph[data-state="drawn"], #graph[data-state="too-large"]');
  return Number(text.match(/\d+$/)[0]);
}

const stepText = () => page.$eval("#steps-text", (p) => p.textContent);

// Every step's text of the way shown, read as the panel shows it at each
// place of the slider; the panel is left on its last step.
const stepTexts = () => page.evaluate(() => {
  const slider = document.getElementById("steps-slider");
  const texts = [];
  for (let k = 0; k <= Number(slider.max); k++) {
    slider.value = String(k);
    slider.dispatchEvent(new Event("input", { bubbles: true }));
    texts.push(document.getElementById("steps-text").textContent);
  }
  return texts;
});
const stepsCount = (text) => Number(text.match(/: ([\d,]+) components?\.$/)[1].replaceAll(",", ""));

// Opens a way's tab and waits until its steps are there.
async function openWay(name) {
  await page.click(`#steps-${name}-tab`);
  await page.waitForFunction(() => !document.getElementById("steps-player").hidden);
}

// The step shown, as text and as sigma draws it once the panel has drawn it
// (a drawing that took long makes the next one wait).
async function shownStep() {
  await page.waitForFunction(() => !komponensSteps.drawing().pending);
  return { text: await stepText(), drawn: await page.evaluate(() => komponensDrawing.stepShown()) };
}

const jumpTo = (k) => page.$eval("#steps-slider", (slider, k) => {
  slider.value = String(k);
  slider.dispatchEvent(new Event("input", { bubbles: true }));
}, k);

// The file's line that step k shows under its text, once read; null when
// none shows.
async function lineShown(k) {
  await page.waitForFunction(() => document.getElementById("steps-line").dataset.state !== "reading");
  const { state, step, hidden, text } = await page.$eval("#steps-line", (line) =>
    ({ ...line.dataset, hidden: line.hidden, text: line.lastChild?.textContent }));
  if (state !== "shown") {
    assert.equal(hidden, true, `step ${k}: a line hidden when ${state}`);
    return null;
  }
  assert.equal(step, String(k));
  return text;
}

async function jump(k) {
  await jumpTo(k);
  return shownStep();
}

// Step k (0 < k < last) reached by a jump, by Forward and Back from the
// steps beside it, and by a jump from step 0 with sigma's picture held there.
async function expectJumpsExact(k, label) {
  const jumped = await jump(k);
  await jumpTo(k - 1);
  await page.click("#steps-forward");
  assert.deepEqual(await shownStep(), jumped, `${label}: step ${k} by stepping forward`);
  await jumpTo(k + 1);
  await page.click("#steps-back");
  assert.deepEqual(await shownStep(), jumped, `${label}: step ${k} by stepping back`);
  // Over sigma's picture of step 0, held there, the marks' layer draws all
  // that step k adds.
  await jump(0);
  await page.evaluate(() => komponensDrawing.holdStepPicture(true));
  try {
    assert.deepEqual(await jump(k), jumped, `${label}: step ${k} over the picture of step 0`);
  } finally {
    await page.evaluate(() => komponensDrawing.holdStepPicture(false));
  }
}

// The search's components as its texts tell them: a vertex that starts one
// and the vertices taken off the queue after it, until the next start.
function searchComponents(texts) {
  const components = [];
  for (const text of texts) {
    const start = text.match(/^Vertex (\d+), not yet seen, starts/);
    const taken = text.match(/^Vertex (\d+), taken off the queue/);
    if (start) components.push([Number(start[1])]);
    else if (taken) components.at(-1).push(Number(taken[1]));
  }
  return components.filter((members) => members.length > 1)
    .map((members) => members.sort((a, b) => a - b))
    .sort((a, b) => b.length - a.length || a[0] - b[0]).map((members) => members.join(" "));
}

test("both ways end on the dialog's count, jump exactly, and the search finds the counter's components", async () => {
  for (const name of ["sparse-random", "dense-and-pair", "ten-stars", "loops-only", "limit", "big-and-small"]) {
    const count = await countAndDraw(file(name));
    for (const way of ["pairs", "search"]) {
      await openWay(way);
      const opened = await stepText();
      const texts = await stepTexts();
      assert.equal(stepsCount(texts.at(-1)), count, `${name}, ${way}: the last step's count`);
      assert.equal(opened, texts.at(-1), `${name}, ${way}: the panel opens on the last step`);
      const last = texts.length - 1;
      if (way === "pairs") {
        assert.deepEqual(texts.slice(1).map((text) => Number(text.match(/^Line ([\d,]+): /)?.[1].replaceAll(",", ""))),
                         pairLines[name], `${name}: each pair's line`);
        const fileLines = readFileSync(file(name), "utf8").split("\n").map((line) => line.replace(/\r$/, ""));
        for (const k of new Set([1, Math.floor(last / 2), last].filter((k) => k >= 1))) {
          await jumpTo(k);
          assert.equal(await lineShown(k), fileLines[pairLines[name][k - 1] - 1], `${name}: step ${k}'s line as read`);
        }
      }
      else assert.deepEqual(searchComponents(texts), harness.drawnComponents(counter, file(name)), `${name}: components`);
      if (last >= 3) {
        // Half-way on every shape, and step 1, next to the start, once.
        for (const k of name === "big-and-small" ? [1, Math.floor(last / 2)] : [Math.floor(last / 2)]) {
          await expectJumpsExact(k, `${name}, ${way}`);
        }
      }
      await page.click("#steps-end");
    }
  }
});

test("playing at 1,000 steps a second reaches the end and tells a screen reader at most once a second", async () => {
  await countAndDraw(file("big-and-small"));
  await openWay("pairs");
  await page.$eval("#steps-speed", (input) => { input.value = "1000"; });
  await page.evaluate(() => {
    window.liveChanges = 0;
    new MutationObserver(() => window.liveChanges++).observe(document.getElementById("steps-live"),
                                                          { childList: true, characterData: true, subtree: true });
  });
  const started = Date.now();
  await page.click("#steps-play");
  await page.waitForFunction(() => document.getElementById("steps-play").textContent === "Play", { timeout: harness.waitMs(60_000) });
  const seconds = (Date.now() - started) / 1000;
  assert.ok(await page.evaluate(() => window.liveChanges) <= seconds + 2, "the live region flooded");
  const ended = await stepText();
  assert.equal(ended, (await stepTexts()).at(-1));
});

test("a file of more pairs than are stepped says how many are left out and ends on the count so far", async () => {
  const pairs = Array.from({ length: 100_010 }, (_, i) => [1 + (i * 7919) % 300, 1 + (i * 104_729 + 13) % 300]);
  writeFileSync(join(dir, "long.txt"), pairs.map(([a, b]) => `${a} ${b}\n`).join(""));
  await countAndDraw(join(dir, "long.txt"));
  // The count after the first 100,000 pairs, by a union-find of the test's own.
  const parent = Array.from({ length: 10_001 }, (_, v) => v);
  const find = (v) => (parent[v] === v ? v : (parent[v] = find(parent[v])));
  let components = 10_000;
  for (const [a, b] of pairs.slice(0, 100_000)) {
    if (find(a) !== find(b)) {
      parent[find(a)] = find(b);
      components--;
    }
  }
  assert.equal(await page.$eval("#steps-note", (p) => p.textContent),
               "This file has 100,010 pairs: the steps go through the first 100,000 and leave out 10, " +
               "so the last step's count is the count so far.");
  assert.equal(stepsCount(await stepText()), components);
  assert.match(await stepText(), /^Line 100,000: /);
});

test("a graph too large to draw has no Steps panel", async () => {
  await countAndDraw(file("limit-plus-one"));
  assert.equal(await page.$eval("#steps", (section) => section.hidden), true);
});

test("by keyboard alone: into the panel, Home, arrows, Space on a button presses it, on the slider plays and pauses, End, the other tab", async () => {
  await countAndDraw(file("ten-stars"));
  await page.focus("#graph-fit");
  const inPanel = () => page.evaluate(() => document.activeElement?.closest("#steps") !== null);
  for (let i = 0; i < 40 && !(await inPanel()); i++) await page.keyboard.press("Tab");
  assert.ok(await inPanel(), "Tab never reached the Steps panel");
  const tabTo = async (id) => {
    for (let i = 0; i < 10 && (await page.evaluate(() => document.activeElement?.id)) !== id; i++) {
      await page.keyboard.press("Tab");
    }
    assert.equal(await page.evaluate(() => document.activeElement?.id), id);
  };
  const texts = await stepTexts();
  await tabTo("steps-start");
  await page.keyboard.press("Home");
  assert.equal(await stepText(), texts[0]);
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await stepText(), texts[1]);
  assert.equal(await page.$eval("#steps-live", (p) => p.textContent), texts[1]);
  // Space presses the button it is on, as a click would.
  await tabTo("steps-forward");
  await page.keyboard.press(" ");
  assert.equal(await stepText(), texts[2]);
  await tabTo("steps-end");
  await page.keyboard.press(" ");
  assert.equal(await stepText(), texts.at(-1));
  await page.keyboard.press("Home");
  assert.equal(await page.$eval("#steps-play", (b) => [b.textContent, b.hasAttribute("aria-pressed")].join()), "Play,false");
  await page.keyboard.down("Shift");
  await tabTo("steps-back");
  await page.keyboard.up("Shift");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press(" ");
  assert.equal(await stepText(), texts[0]);
  assert.equal(await page.$eval("#steps-play", (b) => b.textContent), "Play");
  // On the slider Space plays and pauses, and its own keys move it.
  await tabTo("steps-slider");
  await page.keyboard.press(" ");
  await page.waitForFunction((first) => document.getElementById("steps-text").textContent !== first, {}, texts[0]);
  assert.equal(await page.$eval("#steps-play", (b) => [b.textContent, b.hasAttribute("aria-pressed")].join()), "Pause,false");
  await page.keyboard.press(" ");
  assert.equal(await page.$eval("#steps-play", (b) => b.textContent), "Play");
  await page.keyboard.press("Home");
  await page.keyboard.press("ArrowRight");
  assert.equal(await stepText(), texts[1]);
  await page.keyboard.press("End");
  assert.equal(await stepText(), texts.at(-1));
  // Back to the tabs: the arrow moves to the other way.
  await page.keyboard.down("Shift");
  while (!(await page.evaluate(() => document.activeElement?.getAttribute("role") === "tab"))) {
    await page.keyboard.press("Tab");
  }
  await page.keyboard.up("Shift");
  await page.keyboard.press("ArrowRight");
  await page.waitForFunction(() => !document.getElementById("steps-player").hidden &&
    document.getElementById("steps-search-tab").getAttribute("aria-selected") === "true");
  assert.match(await stepText(), /components?\.$/);
});

test("a slow sort says so, and Cancel stops it", async () => {
  // Ordered by first vertex, as the sort's slow class is.
  const pairs = [];
  for (let v = 1; v <= 10_000 && pairs.length < 50_000; v++) {
    for (let w = v + 1; w <= Math.min(10_000, v + 5); w++) pairs.push(`${v} ${w}\n`);
  }
  writeFileSync(join(dir, "ordered.txt"), pairs.join(""));
  // The panel is there before the drawing is laid out.
  await harness.countChosen(page, join(dir, "ordered.txt"));
  // A fast machine may sort these before the key reaches the page: the
  // search's worker keeps its answer, so that the sort is still running
  // whenever Cancel is pressed, and notes when it is stopped: a held answer
  // hides a sort that goes on.
  await page.evaluate(() => {
    window.RealWorker = window.Worker;
    window.searchStopped = false;
    window.Worker = class extends window.RealWorker {
      set onmessage(hear) {
        super.onmessage = (event) => { if (event.data.order === undefined) hear(event); };
      }
      terminate() {
        window.searchStopped = true;
        super.terminate();
      }
    };
  });
  try {
    await page.click("#steps-search-tab");
    await page.waitForFunction(() => !document.getElementById("steps-busy").hidden);
    assert.match(await page.$eval("#steps-busy-text", (p) => p.textContent), /^Sorting the edges by their first vertex/);
    // By the keyboard: the progress moves the button as its text grows.
    await page.focus("#steps-busy-button");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("steps-busy-text").textContent === "The search was cancelled.");
    assert.equal(await page.evaluate(() => window.searchStopped), true, "the sort went on after Cancel");
  } finally {
    await page.evaluate(() => { window.Worker = window.RealWorker; });
  }
  await page.click("#steps-pairs-tab");
  assert.equal(await page.$eval("#steps-player", (p) => p.hidden), false);
});

test("without WebGL, Steps still gives each step's text, the queue and the pseudo-code", async () => {
  const troubles = await harness.withoutWebGL(join(dir, "profile-no-webgl"), server.origin, async (bare) => {
    await harness.countChosen(bare, file("ten-stars"));
    await bare.waitForSelector('#graph[data-state="no-picture"]');
    const shown = () => bare.evaluate(() => ({
      text: document.getElementById("steps-text").textContent,
      queue: document.getElementById("steps-queue").hidden ? null : document.getElementById("steps-queue").textContent,
      line: document.querySelector('#steps-code [aria-current="step"]')?.textContent.trim() ?? null,
    }));
    await bare.click("#steps-start");
    await bare.click("#steps-forward");
    assert.deepEqual(await shown(), {
      text: `Line ${pairLines["ten-stars"][0]}: 1 – 2 joins a component of 1 vertex and one of 1: 9,999 components.`,
      queue: null, line: "join them; components ← components − 1",
    });
    await bare.click("#steps-search-tab");
    await bare.waitForFunction(() => !document.getElementById("steps-player").hidden &&
      document.getElementById("steps-search-tab").getAttribute("aria-selected") === "true");
    await bare.click("#steps-start");
    await bare.click("#steps-forward");
    assert.deepEqual(await shown(), {
      text: "Vertex 1, not yet seen, starts component 1; taken off the queue, it puts 3, 4 and 2 on the queue: 1 component.",
      queue: "Queue: 3 4 2", line: "components ← components + 1",
    });
  });
  assert.deepEqual(troubles, []);
});

// The contrast of two CSS colours "rgb(r, g, b)", as WCAG reckons it.
function contrast(a, b) {
  const luminance = (color) => {
    const [r, g, bl] = color.match(/[\d.]+/g).slice(0, 3).map((c) => {
      const x = Number(c) / 255;
      return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

test("the pseudo-code's marked line, its number too, reads in both schemes, and a wrapped line keeps its indent", async () => {
  const viewport = page.viewport();
  try {
    await page.setViewport({ width: 390, height: 844 });
    await countAndDraw(file("ten-stars"));
    await openWay("search");
    await jump(1);
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      const seen = await page.evaluate(() => {
        const code = document.getElementById("steps-code");
        const marked = code.querySelector('[aria-current="step"]');
        const style = getComputedStyle(marked);
        // Each line's rows of text, by where each row starts.
        const rows = [...code.children].map((item) => {
          const range = document.createRange();
          range.selectNodeContents(item);
          const starts = new Map();
          for (const rect of range.getClientRects()) if (!starts.has(rect.top)) starts.set(rect.top, rect.left);
          return { text: item.textContent, lefts: [...starts.values()] };
        });
        return {
          text: style.color, mark: style.backgroundColor, number: getComputedStyle(marked, "::marker").color,
          panel: getComputedStyle(code).backgroundColor, outline: style.outlineStyle, rows,
        };
      });
      assert.ok(contrast(seen.text, seen.mark) >= 4.5, `${scheme}: the marked line's text on its mark`);
      assert.ok(contrast(seen.number, seen.panel) >= 4.5, `${scheme}: the marked line's number`);
      assert.notEqual(seen.outline, "none", `${scheme}: the mark is more than a colour`);
      const wrapped = seen.rows.filter((row) => row.lefts.length > 1);
      assert.ok(wrapped.length > 0, `${scheme}: at 390 px some line wraps`);
      for (const { text, lefts } of wrapped) {
        assert.ok(lefts.slice(1).every((left) => left > lefts[0]), `${scheme}: "${text}" wraps inside its indent`);
      }
    }
  } finally {
    await page.emulateMediaFeatures([]);
    await page.setViewport(viewport);
  }
});

test("a pair's line as read: CR LF, cut after 80 characters, control bytes as pictures and never HTML; none once the file changed", async () => {
  // Steps: 1 a blank pass, 2 the self-loop 5 – 5, 3 the join 1 – 2, 4 a
  // repeat, 5 the join 3 – 4, 6 the join 1 – 3 (split over two lines), 7
  // the self-loop 7 – 7, 8 1 – 4 inside a component.
  const path = join(dir, "lines.txt");
  const long = "x".repeat(100);
  writeFileSync(path, Buffer.concat([Buffer.from(`0 0\n5 5 \x01<b>bold</b>\x7f\n1 2\r\n2 1 ${long}\n3 4 `),
                                     Buffer.from([0xff]), Buffer.from("\n1\n3\n7 7\n1 4")]));
  await countAndDraw(path);
  await openWay("pairs");
  const shown = [null, "0 0", "5 5 \u2401<b>bold</b>\u2421", "1 2", `2 1 ${long.slice(0, 76)}…`, "3 4 \ufffd", "3", "7 7",
                 "1 4"];
  for (const [k, line] of shown.entries()) {
    await jumpTo(k);
    assert.equal(await lineShown(k), line, `step ${k}`);
  }
  assert.equal(await page.$$eval("#steps-line b", (bold) => bold.length), 0);
  // The search's steps stand on no line of the file.
  await openWay("search");
  assert.equal(await lineShown(1), null);
  await openWay("pairs");
  writeFileSync(path, "1 2\n");
  await jumpTo(3);
  assert.equal(await lineShown(3), null, "a changed file");
  assert.equal(await page.$eval("#steps-line", (line) => line.dataset.state), "unreadable");
});

test("the jumps beside the slider: the next join, or component started, and where a vertex is reached", async () => {
  const path = join(dir, "jumps.txt");
  writeFileSync(path, "0 0\n5 5\n1 2\n2 1\n3 4\n1 3\n7 7\n1 4\n");
  await countAndDraw(path);
  await openWay("pairs");
  const where = () => page.$eval("#steps-where", (p) => p.textContent);
  const said = () => page.$eval("#steps-jump-text", (p) => p.textContent);
  await page.click("#steps-start");
  assert.equal(await page.$eval("#steps-next", (button) => button.textContent), "Next join");
  for (const k of [3, 5, 6]) {
    await page.click("#steps-next");
    assert.equal(await where(), `Step ${k} of 8`);
  }
  await page.click("#steps-next");
  assert.deepEqual([await where(), await said()], ["Step 6 of 8", "No pair after step 6 joins two components."]);
  // By keyboard: the box takes the number, Enter jumps.
  const reach = async (vertex) => {
    await page.focus("#steps-reach-vertex");
    await page.$eval("#steps-reach-vertex", (input) => { input.value = ""; });
    await page.keyboard.type(vertex);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.getElementById("steps-jump-text").hasAttribute("aria-busy"));
    return [await where(), await said()];
  };
  assert.deepEqual(await reach("7"), ["Step 7 of 8", "Step 7 is the first pair that names vertex 7."]);
  assert.deepEqual(await reach("4"), ["Step 5 of 8", "Step 5 is the first pair that names vertex 4."]);
  assert.deepEqual(await reach("6"), ["Step 5 of 8", "No pair of the file names vertex 6."]);
  assert.deepEqual(await reach("10001"), ["Step 5 of 8", "Vertex numbers run from 1 to 10000."]);
  // The box reads as Find's does: a file's forms of a number, and words for what is none.
  assert.deepEqual(await reach("0x7"), ["Step 7 of 8", "Step 7 is the first pair that names vertex 7."]);
  assert.deepEqual(await reach("4.0"), ["Step 7 of 8", "“4.0” is not a vertex number."]);
  assert.deepEqual(await reach("+4"), ["Step 5 of 8", "Step 5 is the first pair that names vertex 4."]);
  // Stepping on leaves what was said of the jump behind.
  await page.click("#steps-forward");
  assert.deepEqual([await where(), await said()], ["Step 6 of 8", ""]);
  await openWay("search");
  assert.equal(await page.$eval("#steps-next", (button) => button.textContent), "Next new component");
  await page.click("#steps-start");
  await page.click("#steps-next");
  assert.match(await stepText(), /^Vertex 1, not yet seen, starts component 1;/);
  await page.click("#steps-next");
  assert.match(await stepText(), /^Vertices 5 to 10000 have no edge to another vertex/);
  const [at, words] = await reach("3");
  assert.equal(words, `${at.match(/^Step (\d+)/)[0]} puts vertex 3 on the queue.`);
});

test("nothing the steps did raised an error or broke the security policy", () => {
  assert.deepEqual(problems, []);
});
