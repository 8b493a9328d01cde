// Why two vertices are joined, and Find vertex, in Debian's Chromium: each
// path the page gives is checked against the file this test wrote (every edge
// at the line its pair stands on, as short as a breadth-first search here
// finds) and "not joined" against komponens-count's members; Find, the marks
// in the drawing, the mouse, the keyboard alone, and the page without WebGL.
// Usage: node --test FindPathTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_TEST_SITE (the test build of the site)
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import * as harness from "./harness.mjs";
import { random } from "./harness.mjs";
import { farthest, lists } from "./shapes.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_TEST_SITE);
const dir = mkdtempSync(join(tmpdir(), "komponens-find-path-"));
const Shapes = ["big-and-small", "sparse-random", "dense-and-pair", "ten-stars", "loops-only", "limit", "thin-random",
  "around-ten"];
const RangeText = "Vertex numbers run from 1 to 10000.";

const edgeKey = (a, b) => (a < b ? `${a} ${b}` : `${b} ${a}`);
const file = (name) => join(dir, `${name}.txt`);
const shapes = {};

// The fewest edges between two vertices, by a breadth-first search over the
// list's pairs; Infinity when they are not joined.
function distance(pairs, from, to) {
  const neighbours = new Map();
  for (const [a, b] of pairs) {
    if (a === b) continue;
    for (const [p, q] of [[a, b], [b, a]]) {
      if (!neighbours.has(p)) neighbours.set(p, []);
      neighbours.get(p).push(q);
    }
  }
  const seen = new Map([[from, 0]]);
  for (const queue = [from]; queue.length > 0;) {
    const v = queue.shift();
    if (v === to) return seen.get(v);
    for (const n of neighbours.get(v) ?? []) {
      if (!seen.has(n)) {
        seen.set(n, seen.get(v) + 1);
        queue.push(n);
      }
    }
  }
  return Infinity;
}

const fmt = (n) => n.toLocaleString("en");
const vertices = (n) => `${fmt(n)} ${n === 1 ? "vertex" : "vertices"}`;

// Each vertex's neighbours in pairs, ascending as numbers.
function neighboursIn(pairs) {
  const near = new Map();
  for (const [a, b] of pairs) {
    if (a === b) continue;
    for (const [p, q] of [[a, b], [b, a]]) near.set(p, (near.get(p) ?? new Set()).add(q));
  }
  return (v) => [...(near.get(v) ?? [])].sort((p, q) => p - q);
}

const counterComponents = (name) => harness.counterComponents(counter, file(name));

let server;
let page;
let problems;  // script errors and refusals of the page's security policy
let close;

// Each shape's file, its lines varied, and the line of each edge: where the
// second number of its first pair stands.
before(async () => {
  [...Shapes, "limit-plus-one"].forEach((name, i) => {
    const lines = harness.writeVariedLines(file(name), lists[name], 100 + i);
    const lineOf = new Map();
    lists[name].forEach(([a, b], k) => {
      if (a !== b && !lineOf.has(edgeKey(a, b))) lineOf.set(edgeKey(a, b), lines[k]);
    });
    shapes[name] = { lineOf };
  });
  ({ server, page, problems, close } = await harness.openSite(site, dir));
});

after(() => close?.());

// Counts the list name; the side panel's forms answer from then on, while
// the drawing is laid out too. drawn: waits for the picture as well.
async function count(on, name, drawn = false) {
  await harness.countChosen(on, file(name));
  await on.waitForSelector(drawn ? '#graph[data-state="drawn"]'
    : '#graph[data-state="drawn"], #graph[data-state="laying-out"], #graph[data-state="no-picture"]');
}

// What the drawing shows of a vertex (its colour and size), and the page's
// text colour, which marks what Find and a path name, as the drawing writes it.
const shown = (v) => page.evaluate((node) => komponensDrawing.shown(node), String(v));
const textColour = async () => {
  const rgb = await page.$eval("body", (body) => getComputedStyle(body).color);
  return `#${rgb.match(/\d+/g).map((c) => Number(c).toString(16).padStart(2, "0")).join("")}`;
};

const askPath = (on, from, to) => harness.askSidePanel(on, { "path-from": from, "path-to": to });
const askFind = (on, vertex) => harness.askSidePanel(on, { "find-vertex": vertex });

// Holds a path's answer to the file: its edges chained from one vertex to the
// other, each at its line, as few as can be; or "not joined" with the sizes.
function checkPath(name, from, to, text, components) {
  const { lineOf } = shapes[name];
  const componentOf = (v) => components.find((members) => members.includes(v));
  const [a, b] = [componentOf(from), componentOf(to)];
  const where = `${name}: ${from} to ${to}: ${text}`;
  if (a !== b) {
    // "1 and 1 vertex", "3 and 5 vertices", but "1 vertex and 5 vertices".
    const sizes = (a.length === 1) === (b.length === 1) ? `${fmt(a.length)} and ${vertices(b.length)}`
      : `${vertices(a.length)} and ${vertices(b.length)}`;
    assert.equal(text, `${from} and ${to} are not joined: they are in components of ${sizes}.`, where);
    return;
  }
  const match = text.match(/^(.*): ([\d,]+) (edges?)\.$/);
  assert.ok(match, where);
  assert.equal(match[3], match[2] === "1" ? "edge" : "edges", where);
  const edges = match[1].split(", ").map((part) => part.match(/^(\d+) – (\d+) \(line ([\d,]+)\)$/));
  assert.ok(edges.every(Boolean), where);
  let at = from;
  for (const [, p, q, line] of edges) {
    assert.equal(Number(p), at, `${where}: not a chain`);
    at = Number(q);
    assert.equal(lineOf.get(edgeKey(Number(p), Number(q))), Number(line.replaceAll(",", "")), `${where}: line`);
  }
  assert.equal(at, to, where);
  assert.equal(edges.length, Number(match[2]), where);
  assert.equal(edges.length, distance(lists[name], from, to), `${where}: not a shortest path`);
  return edges.map(([, , , line]) => Number(line.replaceAll(",", "")));
}

// The list under a path: each edge's line as the file this test wrote has
// it, read back by the page once the path is shown.
async function expectPathLines(name, lines, where) {
  const fileLines = readFileSync(file(name), "utf8").split("\n").map((line) => line.replace(/\r$/, ""));
  await page.waitForFunction((n) => {
    const list = document.getElementById("path-lines");
    return !list.hidden && list.children.length === n;
  }, {}, lines.length);
  assert.deepEqual(await page.$$eval("#path-lines li", (items) => items.map((item) => item.textContent)),
                   lines.map((line) => `Line ${line.toLocaleString("en")}: ${fileLines[line - 1]}`), `${where}: lines`);
}

test("a path on sampled pairs of each shape: edges at their lines, shortest; not joined as the counter says", async () => {
  for (const [i, name] of Shapes.entries()) {
    await count(page, name);
    const components = counterComponents(name);
    const next = random(7 + i);
    const pick = (members) => members[Math.floor(next() * members.length)];
    // A file without an edge draws nothing, and every vertex is alone.
    const joined = components.filter((members) => members.length > 1);
    const pairs = [[pick(pick(components)), pick(pick(components))], [1, 10_000]];
    for (let k = 0; k < 4 && joined.length > 0; k++) {
      const members = pick(joined);
      pairs.push([pick(members), pick(members)]);
    }
    for (const [from, to] of pairs.filter(([p, q]) => p !== q)) {
      const lines = checkPath(name, from, to, await askPath(page, from, to), components);
      if (lines) await expectPathLines(name, lines, `${name}: ${from} to ${to}`);
      else assert.equal(await page.$eval("#path-lines", (list) => list.hidden), true, `${name}: ${from} to ${to}`);
    }
  }
});

test("without an edge to draw (self-loops, blank pairs, nothing), Find and the path answer, with nothing to click", async () => {
  const empty = join(dir, "empty.txt");
  writeFileSync(empty, "");
  for (const path of [file("loops-only"), empty]) {
    await harness.countChosen(page, path);
    await page.waitForSelector('#graph[data-state="drawn"]');
    const visible = (selector) => page.$eval(selector, (e) => e.getClientRects().length > 0);
    for (const hidden of ["#graph-view", "#graph-tools", "#path-click-note", "#component-list-heading"]) {
      assert.equal(await visible(hidden), false, `${path}: ${hidden}`);
    }
    assert.equal(await askFind(page, "5"), "Vertex 5 has no edge to another vertex: a component of its own.", path);
    assert.equal(await askPath(page, "5", "6"), "5 and 6 are not joined: they are in components of 1 and 1 vertex.");
    assert.equal(await askPath(page, "7", "7"), "7 is the vertex itself: 0 edges.");
  }
});

test("over the limit one line says what Find and the path work on", async () => {
  await harness.countChosen(page, file("limit-plus-one"));
  await page.waitForSelector('#graph[data-state="too-large"]');
  assert.equal(await page.$eval("#graph-limit", (p) => p.getClientRects().length > 0 && p.textContent.trim()
    .replace(/\s+/g, " ")), "Steps, Find vertex and the path between two vertices work on graphs of up to " +
    "50,000 distinct edges.");
  assert.equal(await page.$eval("#graph-side", (side) => side.getClientRects().length), 0);
});

test("a click and a Shift-click ask for the path; Clear selection ends it", async () => {
  await count(page, "ten-stars", true);
  assert.equal(await page.$eval("#path-click-note", (p) => p.getClientRects().length > 0), true);
  await page.evaluate(() => document.getElementById("graph-view").scrollIntoView());
  const components = counterComponents("ten-stars");
  const pathText = () => page.$eval("#path-text", (p) => p.textContent);
  // A leaf of the largest star, then one of another star, then one of its
  // own (a path moves the drawing, so it comes last).
  const click = async (vertex, shift) => {
    const { x, y } = await harness.screenPlace(page, vertex);
    if (shift) await page.keyboard.down("Shift");
    await page.mouse.click(x, y);
    if (shift) await page.keyboard.up("Shift");
  };
  await click(9002);
  await page.waitForFunction(() => !document.getElementById("selection").hidden);
  await click(1002, true);
  await page.waitForFunction(() => /not joined/.test(document.getElementById("path-text").textContent));
  checkPath("ten-stars", 9002, 1002, await pathText(), components);
  await click(9005, true);
  await page.waitForFunction(() => / edges?\.$/.test(document.getElementById("path-text").textContent));
  checkPath("ten-stars", 9002, 9005, await pathText(), components);
  await page.click("#selection-clear");
  await page.waitForFunction(() => document.getElementById("path-text").textContent === "");
});

test("by keyboard alone: Find vertex, the path's two fields, Esc", async () => {
  await count(page, "ten-stars");
  const focused = () => page.evaluate(() => document.activeElement?.id);
  await page.focus("#count");
  for (let i = 0; i < 12 && (await focused()) !== "find-vertex"; i++) await page.keyboard.press("Tab");
  assert.equal(await focused(), "find-vertex");
  await page.keyboard.type("1001");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("find-text").textContent.startsWith("Vertex 1001 has 5 neighbours"));
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "path-from");
  await page.keyboard.type("1002");
  await page.keyboard.press("Tab");
  await page.keyboard.type("1004");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("path-text").textContent.endsWith("2 edges."));
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("path-text").textContent === "");
});

test("Find: a vertex's neighbours marked, one without an edge, numbers out of range, and Esc ends it all", async () => {
  const name = "sparse-random";
  await count(page, name, true);
  const components = counterComponents(name);
  const neighbours = neighboursIn(lists[name]);
  const text = await textColour();
  // The vertex of most edges, and one of the last component drawn, far past
  // the list's first 100.
  const drawn = components.filter((c) => c.length > 1).sort((a, b) => b.length - a.length || a[0] - b[0]);
  const busiest = [...new Set(lists[name].flat())].reduce((v, w) => (neighbours(w).length > neighbours(v).length ? w : v));
  for (const vertex of [busiest, drawn.at(-1)[0]]) {
    const around = neighbours(vertex);
    assert.equal(await askFind(page, String(vertex)), `Vertex ${vertex} has ${around.length} ` +
                 `neighbour${around.length === 1 ? "" : "s"}: ${around.join(", ")}.`);
    const members = components.find((c) => c.includes(vertex)).join(" ");
    assert.equal(await page.$eval("#selection-members", (p) => p.textContent), members);
    const [found, neighbour] = [await shown(vertex), await shown(around[0])];
    assert.equal(found.color, text);
    assert.equal(neighbour.color, text);
    assert.ok(found.size > neighbour.size, `vertex ${vertex} drawn no larger than its neighbour`);
  }
  const unmarked = drawn[0][0];
  assert.notEqual((await shown(unmarked)).color, text);

  const alone = components.find((c) => c.length === 1)[0];
  assert.equal(await askFind(page, String(alone)), `Vertex ${alone} has no edge to another vertex: a component of its own.`);
  assert.equal(await page.$eval("#selection", (panel) => panel.hidden), true);
  // A box reads as a file's number: its other forms name the same vertex,
  // and what names none is told apart from a number out of range.
  for (const [typed, plain] of [["+5", "5"], [" 0x1F ", "31"], ["$A", "10"], ["X1f", "31"], ["010", "10"]]) {
    assert.equal(await askFind(page, typed), await askFind(page, plain), typed);
  }
  const notVertex = (typed) => `“${typed}” is not a vertex number.`;
  for (const [typed, said] of [["0", RangeText], ["10001", RangeText], ["-3", RangeText], ["$FFFFFFFF", RangeText],
    ["", "Type a vertex number."], [" \t", "Type a vertex number."], ["1e3", notVertex("1e3")],
    ["1.5", notVertex("1.5")], ["17abc", notVertex("17abc")], [" 1 2 ", notVertex("1 2")],
    ["99999999999", notVertex("99999999999")], ["1234567890123456789012345", notVertex("12345678901234567890123…")]]) {
    assert.equal(await askFind(page, typed), said, JSON.stringify(typed));
  }
  await askFind(page, "31");
  const invalid = () => page.$$eval("#find-vertex, #path-from, #path-to",
    (boxes) => boxes.filter((box) => box.getAttribute("aria-invalid") === "true").map((box) => box.id));
  assert.equal(await askPath(page, "3", "1e3"), notVertex("1e3"));
  assert.deepEqual(await invalid(), ["path-to"]);
  assert.equal(await askPath(page, "", "10001"), "Type a vertex number.");
  assert.deepEqual(await invalid(), ["path-from"]);
  await askPath(page, "1", "$2");
  assert.deepEqual(await invalid(), []);

  await askFind(page, String(busiest));
  await askPath(page, String(busiest), String(neighbours(busiest)[0]));
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("selection").hidden);
  assert.deepEqual(await page.$$eval("#find-text, #path-text", (ps) => ps.map((p) => p.textContent)), ["", ""]);
  assert.notEqual((await shown(busiest)).color, text);
});

test("a long path and a large component's members: the keyboard reaches the whole answer, named by its length", async () => {
  const name = "thin-random";
  await count(page, name);
  const [from, to] = farthest(lists[name]);
  const path = await askPath(page, String(from), String(to));
  checkPath(name, from, to, path, counterComponents(name));
  const edges = path.match(/: (\d+) edges\.$/)[1];
  const box = (id) => page.$eval(id, (p) => ({ scrolls: p.scrollHeight > p.clientHeight, focusable: p.tabIndex === 0,
    name: p.getAttribute("aria-label") }));
  assert.deepEqual(await box("#path-text"), { scrolls: true, focusable: true, name: `Path of ${edges} edges` });
  // The path selects its component, the largest.
  const size = counterComponents(name).reduce((most, c) => Math.max(most, c.length), 0);
  assert.deepEqual(await box("#selection-members"),
                   { scrolls: true, focusable: true, name: `Members: ${size.toLocaleString("en")} vertices` });
  // From the path's button, Tab reaches the answer, and the keys scroll it.
  await page.focus("#path-form button");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement?.id), "path-text");
  await page.keyboard.press("End");
  await page.waitForFunction(() => {
    const p = document.getElementById("path-text");
    return p.scrollTop > 0 && p.scrollTop + p.clientHeight >= p.scrollHeight - 1;
  });
  // A short answer is no stop for the keyboard.
  assert.match(await askPath(page, String(from), String(from)), /0 edges/);
  assert.deepEqual(await box("#path-text"), { scrolls: false, focusable: false, name: null });
});

test("Find's and the path's words on a small file, against answers worked out here", async () => {
  const name = "around-ten";
  await count(page, name);
  const components = counterComponents(name);
  const neighbours = neighboursIn(lists[name]);
  for (const vertex of [5, 10, 100, 2, 30, 21, 7]) {
    const around = neighbours(vertex);
    const expected = around.length === 0 ? `Vertex ${vertex} has no edge to another vertex: a component of its own.`
      : `Vertex ${vertex} has ${around.length} neighbour${around.length === 1 ? "" : "s"}: ${around.join(", ")}.`;
    assert.equal(await askFind(page, String(vertex)), expected);
  }
  // Not joined, each way round and with every mix of sizes; a path of one
  // edge and one of three.
  for (const [from, to] of [[100, 20], [20, 100], [7, 20], [20, 7], [7, 8], [9, 5], [2, 10], [2, 30], [30, 9]]) {
    checkPath(name, from, to, await askPath(page, String(from), String(to)), components);
  }
});

// Sigma's picture costs all its edges whatever changed: what a selection,
// Find and a path mark is drawn over it, and on a graph this small sigma's
// picture never takes it. Where it has taken a selection's faded, what is
// drawn over it shows the same.
test("a selection, Find and a path: drawn over sigma's picture, the path's edges thicker, sigma never refreshed", async () => {
  const name = "sparse-random";
  await count(page, name, true);
  const text = await textColour();
  const drawn = () => page.evaluate(() => komponensDrawing.stepShown());
  const finished = await drawn();
  const refreshes = () => page.evaluate(() => komponensDrawing.refreshes());
  const shownEdge = (a, b) => page.evaluate((p, q) => komponensDrawing.shownEdge(p, q), String(a), String(b));
  const refreshed = await refreshes();
  const components = counterComponents(name).filter((c) => c.length > 1).sort((a, b) => b.length - a.length || a[0] - b[0]);
  const [a, b] = [components[0][0], components[1][0]];
  await page.click("#component-list li:nth-child(2) button");
  await page.waitForFunction(() => !document.getElementById("selection").hidden);
  assert.ok((await shown(b)).size > (await shown(a)).size, "the selected component drawn no larger");
  assert.notEqual((await shown(a)).color, (await shown(b)).color);
  // The layer's pixels, not only its record, hold what it marks.
  const layerColour = (v) => page.evaluate((node) => komponensDrawing.layerColour(node), String(v));
  assert.equal(await layerColour(b), (await shown(b)).color.toLowerCase(), "the selected vertex's disc on the layer");
  const [from, to] = farthest(lists[name].filter(([p, q]) => components[0].includes(p) && components[0].includes(q)));
  const path = await askPath(page, String(from), String(to));
  const [first, second] = path.match(/^(\d+) – (\d+) /).slice(1);
  const [onPath, unmarked] = [await shownEdge(first, second), await shownEdge(...lists[name].find(([p, q]) =>
    p !== q && !path.includes(`${p} – ${q} `) && !path.includes(`${q} – ${p} `) && components[0].includes(p)))];
  assert.deepEqual([onPath.color, unmarked.color === text], [text, false], "a path's edge and another");
  assert.ok(onPath.size > unmarked.size, "a path's edge drawn no thicker than another");
  assert.match(await askFind(page, String(b)), /^Vertex /);
  assert.equal((await shown(b)).color, text);
  assert.equal(await layerColour(b), text, "the vertex found's disc on the layer");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("selection").hidden);
  assert.equal(await refreshes() - refreshed, 0, "sigma refreshed its picture");

  await page.click("#component-list li:nth-child(2) button");
  const selection = await drawn();
  await page.evaluate(() => komponensDrawing.holdStepPicture(true));
  try {
    assert.deepEqual(await drawn(), selection, "a selection over sigma's picture of it");
    await page.keyboard.press("Escape");
    assert.deepEqual(await drawn(), finished, "the finished drawing over sigma's picture of a selection");
  } finally {
    await page.evaluate(() => komponensDrawing.holdStepPicture(false));
  }
});

test("Find and the path show over a step of Steps, which shows again when stepped", async () => {
  const name = "sparse-random";
  await count(page, name, true);
  const text = await textColour();
  const strong = async (v) => (await shown(v)).color === text;
  const stepDrawn = () => page.waitForFunction(() => !komponensSteps.drawing().pending);
  // At the first step no pair is read yet: every vertex is faded.
  await page.click("#steps-start");
  await stepDrawn();
  const where = await page.$eval("#steps-where", (p) => p.textContent);
  const [from, to] = lists[name].find(([a, b]) => a !== b);
  assert.match(await askFind(page, String(from)), /^Vertex /);
  assert.equal(await strong(from), true, "Find's vertex under a step");
  assert.equal(await page.$eval("#steps-where", (p) => p.textContent), where, "the panel keeps its step");
  await page.click("#steps-forward");
  await stepDrawn();
  await page.click("#steps-back");
  await stepDrawn();
  assert.equal(await strong(from), false, "the step's picture again");
  assert.match(await askPath(page, String(from), String(to)), /edges?\.$/);
  assert.equal(await strong(to), true, "the path's end under a step");
});

test("without WebGL: no picture and says so, its tools hidden, the rest works as text", async () => {
  const troubles = await harness.withoutWebGL(join(dir, "profile-no-webgl"), server.origin, async (bare) => {
    for (const name of ["ten-stars", "big-and-small"]) {
      await count(bare, name);
      await bare.waitForSelector('#graph[data-state="no-picture"]');
    }
    const visible = (selector) => bare.$eval(selector, (e) => e.getClientRects().length > 0);
    assert.match(await bare.$eval("#graph-no-picture", (p) => p.textContent), /cannot draw the graph here/);
    for (const claim of ["#graph-summary", "#component-list-heading"]) {
      assert.doesNotMatch(await bare.$eval(claim, (p) => p.textContent), /drawn/, claim);
    }
    for (const hidden of ["#graph-fit", "#graph-save", "#graph-view", "#path-click-note"]) {
      assert.equal(await visible(hidden), false, hidden);
    }
    assert.equal(await bare.$$eval("#graph canvas", (canvases) => canvases.length), 0);

    await bare.click("#component-list li:nth-child(2) button");
    assert.equal(await bare.$eval("#selection-members", (p) => p.textContent),
                 harness.drawnComponents(counter, file("big-and-small"))[1]);
    assert.match(await askFind(bare, "4001"), /^Vertex 4001 has 7 neighbours: 4002, /);
    checkPath("big-and-small", 1, 1200, await askPath(bare, "1", "1200"), counterComponents("big-and-small"));
  });
  assert.deepEqual(troubles, []);
});

test("nothing Find or the path did raised an error or broke the security policy", () => {
  assert.deepEqual(problems, []);
});
