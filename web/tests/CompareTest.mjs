// The page's comparison in Debian's Chromium: for a table of small pairs of
// files, the sides, the summary, the list of changes and each change's edges
// word for word against komponens-compare on the same files, the download
// byte for byte; swapping the sides; the typed edges as one side; a link
// to a comparison; the list and the edges past their first 100, by
// keyboard; a comparison withdrawn when either file changes; the picture of
// both files; and the page without WebGL.
// Usage: node --test CompareTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_SITE; komponens-compare is found
//   beside komponens-count unless KOMPONENS_COMPARE names it.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { after, before, beforeEach, test } from "node:test";

import * as harness from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const comparer = resolve(process.env.KOMPONENS_COMPARE ?? join(dirname(counter), "komponens-compare"));
const site = resolve(process.env.KOMPONENS_SITE);

const dir = mkdtempSync(join(tmpdir(), "komponens-compare-"));
const casesDir = join(dir, "cases");
const downloads = join(dir, "downloads");

let page;
let origin;
let close;

const lines = (pairs) => pairs.map(([a, b]) => `${a} ${b}\n`).join("");
const range = (count, first = 1) => Array.from({ length: count }, (_, i) => first + i);

// Each case: its old and new file's text. The file names are the case's. A
// file that cannot be counted offers no comparison: an old file in error is
// compared by counting the new one and swapping.
const Cases = {
  merge: ["1 2\n3 4\n", "1 2\n3 4\n2 3\n"],
  split: ["1 2\n2 3\n3 4\n", "1 2\n3 4\n"],
  regrouping: ["1 2\n", "2 3\n"],
  // One component both times; its edges differ.
  moved: ["1 2\n2 3\n", "3 1\n1 2\n2 1\n"],
  same: ["5 6\n6 7\n", "5 6\n6 7\n"],
  "lone vertices": ["1 2\n7 7\n", "2 3\n\n4 5\n"],
  "old error": ["1 2\n3 x\n", "1 2\n"],
  "new error": ["1 2\n", "1 2\n10001 1\n"],
  // 150 merges of two lone vertices each, and one of 150 by 149 joining edges.
  many: ["", lines(range(150).map((i) => [2 * i - 1, 2 * i])) + lines(range(149, 1002).map((v) => [1001, v]))],
};

const caseFile = (name, side) => join(casesDir, `${name.replace(/ /g, "-")}-${side}.txt`);

before(async () => {
  mkdirSync(casesDir);
  mkdirSync(downloads);
  for (const [name, [oldText, newText]] of Object.entries(Cases)) {
    writeFileSync(caseFile(name, "old"), oldText);
    writeFileSync(caseFile(name, "new"), newText);
  }
  const opened = await harness.openSite(site, dir, { downloads });
  ({ page, close } = opened);
  ({ origin } = opened.server);
  await opened.browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write",
    "clipboard-sanitized-write"]);
});

beforeEach(() => page.reload({ waitUntil: "networkidle0" }));

after(() => close?.());

// What komponens-compare writes for the two files, run where they are, so
// that it names them as the page does, by their names.
function compareOutput(oldPath, newPath) {
  const run = spawnSync(comparer, ["--", basename(oldPath), basename(newPath)], { cwd: dirname(oldPath) });
  if (run.error) throw run.error;
  return run.stdout;
}

const number = (n) => Number(n).toLocaleString("en");
const capital = (word) => word[0].toUpperCase() + word.slice(1);
const sizes = (components) => components.replace(/\(size (\d+)\)/g, (_, size) => `(size ${number(size)})`);

// What the page should show for komponens-compare's output: the two sides,
// the summary's terms and numbers, each change's button and its edges.
function expectedPage(output) {
  const expected = { sides: [], summary: [], changes: [] };
  for (const line of output.toString("utf8").split("\n").filter(Boolean)) {
    const fields = line.split("\t");
    if (fields[0] === "old" || fields[0] === "new") {
      expected.sides.push(`${capital(fields[0])} (${fields[1]}): ${fields[2]}`);
    } else if (fields[0] === "summary") {
      expected.summary = fields.slice(1).map((field) => {
        const [, value, words] = field.match(/^(\d+) (.*)$/);
        return `${words}: ${number(value)}`;
      });
    } else if (fields[0] === "") {
      const [, role, ends, where] = fields;
      const [, side, at] = where.match(/^(old|new) line (\d+)$/);
      expected.changes.at(-1).edges.push(`${capital(role)} ${ends.replace(" ", " – ")} (${side} line ${number(at)})`);
    } else {
      const [kind, , oldSide, newSide] = fields;
      expected.changes.push({ text: `${capital(kind)}: ${sizes(oldSide)}; ${sizes(newSide)}`, edges: [] });
    }
  }
  return expected;
}

// Presses every "Show 100 more" of the box until all is listed.
async function showAll(p, box) {
  while (await p.$(`${box} button`)) await p.click(`${box} button`);
}

// What the page shows of its comparison, each change chosen in turn.
async function shownPage(p) {
  const shown = await p.evaluate(() => ({
    sides: ["#compare-old", "#compare-new"].map((id) => document.querySelector(id).textContent),
    summary: [...document.querySelectorAll("#compare-summary div")]
      .map((pair) => `${pair.querySelector("dt").textContent}: ${pair.querySelector("dd").textContent}`),
  }));
  await showAll(p, "#compare-more");
  shown.changes = [];
  for (const text of await p.$$eval("#compare-list button", (buttons) => buttons.map((b) => b.textContent))) {
    const i = shown.changes.length;
    await p.click(`#compare-list button[data-change="${i}"]`);
    await showAll(p, "#compare-edges-more");
    const edges = await p.$$eval("#compare-edges li", (items) => items.map((item) => item.textContent));
    const heading = await p.$eval("#compare-change-heading", (h) => h.textContent);
    assert.equal(heading, text, "the chosen change's heading is its button's text");
    shown.changes.push({ text, edges });
  }
  return shown;
}

// Counts oldPath, compares it with newPath; waits for the comparison.
async function compareChosen(p, oldPath, newPath) {
  await harness.countChosen(p, oldPath);
  await (await p.$("#compare-file")).uploadFile(newPath);
  await comparisonShown(p);
}

// Presses Swap and waits for the comparison with oldPath the old side.
async function swapped(p, oldPath) {
  await p.click("#compare-swap");
  await p.waitForFunction((name) => document.getElementById("compare-old").textContent.startsWith(`Old (${name})`) &&
    !document.getElementById("compare-result").hidden, {}, basename(oldPath));
}

// The picture's caption once its state is state.
async function pictureCaption(p, state) {
  await p.waitForSelector(`#compare-picture[data-state="${state}"]`);
  return p.$eval("#compare-picture-caption", (caption) => caption.textContent);
}

// Presses Copy link; the address it put in the address bar, and what it
// said. The address is then taken back, so that a reload opens no link.
async function copiedLink(p) {
  await p.evaluate(() => { document.getElementById("link-status").textContent = ""; });
  await p.click("#copy-link");
  await p.waitForFunction(() => document.getElementById("link-status").textContent !== "");
  return p.evaluate(() => {
    const link = { address: location.href, status: document.getElementById("link-status").textContent };
    history.replaceState(null, "", location.pathname);
    return link;
  });
}

const comparisonShown = (p) => p.waitForFunction(() => !document.getElementById("compare-result").hidden);

test("each pair of files shows what komponens-compare writes for it, and downloads it", async () => {
  for (const name of Object.keys(Cases)) {
    await page.reload({ waitUntil: "networkidle0" });
    const [oldPath, newPath] = [caseFile(name, "old"), caseFile(name, "new")];
    // The same file twice is one file chosen on both sides.
    if (name === "old error") {
      await compareChosen(page, newPath, oldPath);
      await swapped(page, oldPath);
    } else {
      await compareChosen(page, oldPath, name === "same" ? oldPath : newPath);
    }
    const output = compareOutput(oldPath, name === "same" ? oldPath : newPath);
    assert.deepEqual(await shownPage(page), expectedPage(output), name);
    // The picture's edges of one file alone are the summary's added and removed.
    const summary = output.toString("utf8").match(/\t(\d+) added edges\t(\d+) removed edges/);
    if (summary) {
      const caption = await pictureCaption(page, "drawn");
      assert.match(caption, new RegExp(` ${number(summary[1])} of the new file alone and ${number(summary[2])} of the ` +
        "old file alone,"), name);
    } else {
      assert.equal(await page.$eval("#compare-picture", (figure) => figure.hidden), true, name);
    }
    const none = await page.$eval("#compare-none", (p) => !p.hidden);
    assert.equal(none, /^summary\t.*\t0 merged\t0 split\t0 regrouped\t/m.test(output), `${name}: "no change" shown`);
    // Each case's download in a folder of its own.
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: join(downloads, name) });
    await page.click("#compare-download");
    assert.deepEqual(await harness.downloaded(join(downloads, name, "komponens-comparison.txt")), output, name);
    await cdp.detach();
  }
});

test("Swap old and new compares the other way round", async () => {
  await compareChosen(page, caseFile("split", "old"), caseFile("split", "new"));
  await swapped(page, caseFile("split", "new"));
  assert.deepEqual(await shownPage(page), expectedPage(compareOutput(caseFile("split", "new"), caseFile("split", "old"))));
});

test("Find names a vertex's component in each file compared, as the counter's members give them", async () => {
  const inFile = (path, vertex) => {
    const members = harness.counterComponents(counter, path).find((c) => c.includes(vertex));
    return `that of ${members[0]} (${members.length} ${members.length === 1 ? "vertex" : "vertices"})`;
  };
  for (const name of ["merge", "split", "lone vertices"]) {
    const [oldPath, newPath] = [caseFile(name, "old"), caseFile(name, "new")];
    await compareChosen(page, oldPath, newPath);
    // Find is of the new file's drawing once it is drawn.
    await page.waitForSelector('#graph[data-state="drawn"] #graph-source:not([hidden])');
    for (const vertex of [1, 2, 3, 4, 7]) {
      const answer = await harness.askSidePanel(page, { "find-vertex": String(vertex) });
      const compared = ` Compared: in the old file its component is ${inFile(oldPath, vertex)}, ` +
        `in the new file ${inFile(newPath, vertex)}.`;
      assert.ok(answer.endsWith(compared), `${name}, vertex ${vertex}: ${answer}`);
    }
  }
  // A new count withdraws the comparison, and Find says nothing of it.
  await harness.countChosen(page, caseFile("merge", "old"));
  assert.doesNotMatch(await harness.askSidePanel(page, { "find-vertex": "1" }), /Compared/);
});

test("while a comparison shows, the drawing, the path and Steps are of its new file", async () => {
  const [oldPath, newPath] = [caseFile("merge", "old"), caseFile("merge", "new")];
  // What the graph shows of one file: which file, if not the counted one,
  // the path from 1 to 4 (joined only in the new file) and Steps' last step.
  const graphOf = async (source) => {
    await page.waitForFunction((text) => {
      const note = document.getElementById("graph-source");
      return (text ? !note.hidden && note.textContent.includes(text) : note.hidden) &&
        document.getElementById("graph").dataset.state === "drawn";
    }, {}, source);
    const path = await harness.askSidePanel(page, { "path-from": "1", "path-to": "4" });
    return { path, steps: await page.$eval("#steps-slider", (slider) => slider.max) };
  };
  await compareChosen(page, oldPath, newPath);
  const drawnNew = await graphOf(basename(newPath));
  assert.equal(drawnNew.path, "1 – 2 (line 1), 2 – 3 (line 3), 3 – 4 (line 2): 3 edges.");
  assert.equal(drawnNew.steps, "3");
  // Swapped, the new file is the one counted.
  await swapped(page, newPath);
  const drawnCounted = await graphOf("");
  assert.match(drawnCounted.path, /not joined/);
  assert.equal(drawnCounted.steps, "2");
  // Swapped back, and then the comparison withdrawn by choosing its file again.
  await swapped(page, oldPath);
  assert.deepEqual(await graphOf(basename(newPath)), drawnNew);
  await (await page.$("#compare-file")).uploadFile(caseFile("same", "old"));
  await comparisonShown(page);
  assert.match((await graphOf(basename(caseFile("same", "old")))).path, /not joined/);
});

test("the typed edges compare with the chosen file beside them", async () => {
  await harness.choose(page, caseFile("merge", "old"));
  await page.click("#typed-tab");
  await page.type("#typed", Cases.merge[1]);
  await page.click("#count");
  await harness.dialogText(page);
  await harness.closeDialog(page);
  assert.equal(await page.$eval("#compare-other", (b) => b.textContent), "Compare with merge-old.txt");
  await page.click("#compare-other");
  await comparisonShown(page);
  // komponens-compare on a file of the typed bytes, named as the page names them.
  const typedDir = join(dir, "typed");
  mkdirSync(typedDir, { recursive: true });
  writeFileSync(join(typedDir, "typed edges"), Cases.merge[1]);
  writeFileSync(join(typedDir, "merge-old.txt"), Cases.merge[0]);
  const expected = expectedPage(compareOutput(join(typedDir, "typed edges"), join(typedDir, "merge-old.txt")));
  assert.deepEqual(await shownPage(page), expected);
  // Typing withdraws the comparison with the count.
  await page.type("#typed", "7 8\n");
  assert.equal(await page.$eval("#compare", (s) => s.hidden), true);
});

test("Copy link carries both sides of a comparison when they fit in 64 KiB together", async () => {
  const [oldPath, newPath] = [caseFile("regrouping", "old"), caseFile("regrouping", "new")];
  await compareChosen(page, oldPath, newPath);
  await swapped(page, newPath);
  const link = await copiedLink(page);
  assert.equal(link.status, "Link to the comparison copied.");
  const fresh = await page.browser().newPage();
  try {
    await fresh.goto(link.address);
    await harness.dialogText(fresh);
    await harness.closeDialog(fresh);
    await comparisonShown(fresh);
    // What was counted opens as the typed edges; the other side is the
    // link's, and the swap holds: the linked edges are the old side.
    const linkedDir = join(dir, "linked");
    mkdirSync(linkedDir, { recursive: true });
    writeFileSync(join(linkedDir, "typed edges"), Cases.regrouping[0]);
    writeFileSync(join(linkedDir, "linked edges"), Cases.regrouping[1]);
    const expected = expectedPage(compareOutput(join(linkedDir, "linked edges"), join(linkedDir, "typed edges")));
    assert.deepEqual(await shownPage(fresh), expected);
  } finally {
    await fresh.close();
  }
  // Over 64 KiB together, the link holds what was counted alone, and says so.
  const large = join(dir, "large.txt");
  writeFileSync(large, lines(range(6600).map((i) => [1 + (i % 9999), 2 + (i % 9999)])));
  await page.reload({ waitUntil: "networkidle0" });
  await compareChosen(page, large, caseFile("many", "new"));
  const alone = await copiedLink(page);
  assert.equal(alone.status, "Link copied, without the comparison: both sides are over 64 KiB together.");
  assert.doesNotMatch(new URL(alone.address).hash, /\./);
});

test("the picture marks a chosen change, and says so of files too large to draw together", async () => {
  await compareChosen(page, caseFile("regrouping", "old"), caseFile("regrouping", "new"));
  await pictureCaption(page, "drawn");
  const picture = () => page.$eval("#compare-canvas", (canvas) => canvas.toDataURL());
  const plain = await picture();
  await page.click('#compare-list button[data-change="0"]');
  const marked = await picture();
  assert.notEqual(marked, plain, "choosing a change marks the picture");
  await page.keyboard.press("Escape");
  assert.equal(await picture(), plain, "Esc takes the marks away");

  // 30,000 distinct edges in each file, none in both: 60,000 together.
  const edges = (first) => lines(range(30_000, first).map((i) => [1 + (i % 100), 101 + Math.floor(i / 100)]));
  const [oldPath, newPath] = [join(dir, "large-old.txt"), join(dir, "large-new.txt")];
  writeFileSync(oldPath, edges(0));
  writeFileSync(newPath, edges(30_000));
  await page.reload({ waitUntil: "networkidle0" });
  await compareChosen(page, oldPath, newPath);
  assert.equal(await pictureCaption(page, "too-large"),
    "The two files have more than 50,000 distinct edges together: they are not drawn.");
});

// The picture's middle row and column: how many runs of the row differ
// from the background (the two vertices and the edge between them), and how
// many pixels of the column do (the edge's width).
const middleLines = (p) => p.$eval("#compare-canvas", (canvas) => {
  const context = canvas.getContext("2d");
  const row = context.getImageData(0, Math.floor(canvas.height / 2), canvas.width, 1).data;
  const column = context.getImageData(Math.floor(canvas.width / 2), 0, 1, canvas.height).data;
  const differs = (pixels, i) => [0, 1, 2].some((c) => Math.abs(pixels[4 * i + c] - pixels[c]) > 24);
  let runs = 0;
  for (let i = 0; i < canvas.width; i++) runs += differs(row, i) && !(i > 0 && differs(row, i - 1));
  let width = 0;
  for (let i = 0; i < canvas.height; i++) width += differs(column, i);
  return { runs, width };
});

test("the picture tells an edge of one file alone by its width or its dashes, not by colour", async () => {
  const single = join(dir, "single.txt"), empty = join(dir, "empty.txt");
  writeFileSync(single, "1 2\n");
  writeFileSync(empty, "");
  const looks = {};
  for (const [name, oldPath, newPath] of [["both", single, single], ["new", empty, single], ["old", single, empty]]) {
    await page.reload({ waitUntil: "networkidle0" });
    await compareChosen(page, oldPath, newPath);
    await pictureCaption(page, "drawn");
    looks[name] = await middleLines(page);
  }
  // One solid line from vertex to vertex, or a dashed one in pieces.
  assert.equal(looks.both.runs, 1, JSON.stringify(looks));
  assert.equal(looks.new.runs, 1, JSON.stringify(looks));
  assert.ok(looks.old.runs > 5, JSON.stringify(looks));
  assert.ok(looks.new.width >= 2 * looks.both.width, JSON.stringify(looks));
});

test("the keyboard reaches every change and every edge past the first 100; Esc clears the chosen one", async () => {
  await compareChosen(page, caseFile("many", "old"), caseFile("many", "new"));
  assert.equal(await page.$$eval("#compare-list button", (b) => b.length), 100);
  await page.focus('#compare-list button[data-change="99"]');
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Show 51 more");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.change), "100");
  // The last change is the merge of 150 vertices by 149 edges.
  const last = '#compare-list button[data-change="150"]';
  await page.focus(last);
  await page.keyboard.press("Enter");
  assert.equal(await page.$eval(last, (b) => b.getAttribute("aria-pressed")), "true");
  assert.equal(await page.$$eval("#compare-edges li", (items) => items.length), 100);
  await page.focus("#compare-edges-more button");
  await page.keyboard.press("Enter");
  assert.equal(await page.$$eval("#compare-edges li", (items) => items.length), 149);
  await page.keyboard.press("Escape");
  assert.equal(await page.$eval("#compare-change", (panel) => panel.hidden), true);
  assert.equal(await page.$eval(last, (b) => b.getAttribute("aria-pressed")), "false");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.change), "150");
});

test("a compared file that changes, or is chosen again, withdraws the comparison", async () => {
  const [oldPath, newPath] = [join(dir, "changing-old.txt"), join(dir, "changing-new.txt")];
  writeFileSync(oldPath, Cases.merge[0]);
  writeFileSync(newPath, Cases.merge[1]);
  await harness.chooseSettled(page, oldPath);
  await page.click("#count");
  await harness.dialogText(page);
  await harness.closeDialog(page);
  const input = await page.$("#compare-file");
  await input.uploadFile(newPath);
  await comparisonShown(page);
  await page.evaluate(() => document.querySelector("#compare-file").files[0].slice(0, 1).arrayBuffer());
  harness.rewrite(newPath, Cases.split[1]);
  // The download checks first: it saves nothing of a changed file.
  await page.click("#compare-download");
  await page.waitForFunction(() => document.getElementById("compare-result").hidden);
  assert.match(await page.$eval("#compare-note", (p) => p.textContent), /has changed since it was compared/);
  // Chosen again, it is compared anew, as it is now.
  await input.uploadFile(newPath);
  await comparisonShown(page);
  assert.deepEqual(await shownPage(page), expectedPage(compareOutput(oldPath, newPath)));
  // The counted file changed: the count goes, and the comparison with it.
  harness.rewrite(oldPath, Cases.split[0]);
  await page.evaluate(() => window.dispatchEvent(new Event("focus")));
  await harness.dialogText(page);
  assert.equal(await page.$eval("#compare", (s) => s.hidden), true);
  assert.equal(await page.$eval("#compare-result", (s) => s.hidden), true);
});

test("without WebGL the comparison is all there as text", async () => {
  const problems = await harness.withoutWebGL(join(dir, "no-webgl"), origin, async (p) => {
    await compareChosen(p, caseFile("many", "old"), caseFile("many", "new"));
    assert.deepEqual(await shownPage(p), expectedPage(compareOutput(caseFile("many", "old"), caseFile("many", "new"))));
    // The picture is drawn on a canvas of its own, WebGL or not.
    await pictureCaption(p, "drawn");
  });
  assert.deepEqual(problems, []);
});
