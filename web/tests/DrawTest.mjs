// The page's drawing in Debian's Chromium: what is drawn against the edge
// lists this test writes and komponens-count's members, the colours, the
// limit, selecting a component by mouse and by keyboard, a phone's width and
// the dark scheme. The drawing's places and colours are read through the
// test build's hooks: WebGL pixels tell neither reliably.
// Usage: node --test DrawTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_TEST_SITE (the test build of the site)
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import * as harness from "./harness.mjs";
import { lists } from "./shapes.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_TEST_SITE);
const dir = mkdtempSync(join(tmpdir(), "komponens-draw-"));

const file = (name) => join(dir, `${name}.txt`);

// What the drawing must hold for a list: the distinct edges between two
// different vertices (as "a b", a < b) and their vertices.
function expected(name) {
  const edges = new Set();
  for (const [a, b] of lists[name]) if (a !== b) edges.add(`${Math.min(a, b)} ${Math.max(a, b)}`);
  const vertices = new Set([...edges].flatMap((edge) => edge.split(" ")));
  return { edges, vertices };
}

// komponens-count's members lines of the components drawn.
const counterComponents = (name) => harness.drawnComponents(counter, file(name));

let page;
let problems;  // script errors and refusals of the page's security policy
let close;

before(async () => {
  for (const [name, pairs] of Object.entries(lists)) {
    writeFileSync(file(name), pairs.map(([a, b]) => `${a} ${b}\n`).join(""));
  }
  ({ page, problems, close } = await harness.openSite(site, dir, { downloads: dir }));
});

after(() => close?.());

// Counts the list name and waits until its drawing is done (or refused):
// a minute, a busy machine's time for 10,000 vertices.
async function countAndDraw(name) {
  await harness.countChosen(page, file(name));
  await page.waitForSelector('#graph[data-state="drawn"], #graph[data-state="too-large"]',
                             { timeout: harness.waitMs(60_000) });
}

// The drawing as the renderer holds it: each vertex's colour and component,
// each edge's ends.
const drawing = () => page.evaluate(() => {
  const graph = komponensDrawing.graph();
  if (!graph) return null;
  return {
    nodes: graph.mapNodes((node, data) => ({ node, color: data.color })),
    edges: graph.mapEdges((edge, data, a, b) => [Number(a), Number(b)]),
  };
});

const summary = () => page.$eval("#graph-summary", (p) => p.textContent);
const shown = (selector) => page.$eval(selector, (element) => !element.hidden && element.getClientRects().length > 0);

test("each list drawn: its vertices with an edge, its distinct edges once, a colour a component", async () => {
  for (const name of ["big-and-small", "sparse-random", "dense-and-pair", "ten-stars", "loops-only", "limit"]) {
    await countAndDraw(name);
    const want = expected(name);
    const drawn = await drawing();
    const components = counterComponents(name);
    const singletons = 10_000 - want.vertices.size;
    const sentence = `${want.vertices.size.toLocaleString("en")} ${want.vertices.size === 1 ? "vertex" : "vertices"}`;
    assert.ok((await summary()).startsWith(sentence), `${name}: ${await summary()}`);
    assert.match(await summary(), new RegExp(`\\b${singletons.toLocaleString("en")} vert`), name);
    if (want.edges.size === 0) {
      assert.equal(drawn, null, `${name}: a drawing without an edge`);
      continue;
    }
    // The list: largest first, ties by the smallest vertex, its first 100.
    const listed = await page.$$eval("#component-list button", (buttons) => buttons.map((b) => b.textContent));
    const order = counterComponents(name).slice(0, 100).map((line) => line.split(" "))
      .map((members) => `${members.length.toLocaleString("en")} vertices: ${members[0]}, …`);
    assert.deepEqual(listed, order, `${name}: the list`);
    assert.deepEqual(new Set(drawn.nodes.map((n) => n.node)), want.vertices, `${name}: the vertices drawn`);
    assert.equal(drawn.edges.length, want.edges.size, `${name}: the number of edges drawn`);
    const keys = new Set(drawn.edges.map(([a, b]) => `${Math.min(a, b)} ${Math.max(a, b)}`));
    assert.deepEqual(keys, want.edges, `${name}: the edges drawn`);
    // The counter's components are the drawing's: one colour each, the
    // eight largest each its own.
    const colour = new Map(drawn.nodes.map((n) => [n.node, n.color]));
    for (const [a, b] of drawn.edges) {
      assert.equal(colour.get(String(a)), colour.get(String(b)), `${name}: the ends of ${a} ${b}`);
    }
    const colours = components.map((line) => new Set(line.split(" ").map((v) => colour.get(v))));
    assert.ok(colours.every((set) => set.size === 1), `${name}: a component in more than one colour`);
    const largest = colours.slice(0, 8).map((set) => [...set][0]);
    const rest = new Set(colours.slice(8).map((set) => [...set][0]));
    assert.equal(new Set(largest).size, largest.length, `${name}: the largest components' colours ${largest}`);
    assert.ok(largest.every((c) => !rest.has(c)), `${name}: a largest component coloured as the rest`);
    assert.ok(rest.size <= 1, `${name}: the rest in more than one colour`);
  }
});

test("over the limit nothing is drawn, the page says so, and the sizes stay", async () => {
  await countAndDraw("limit-plus-one");
  assert.equal(await drawing(), null);
  assert.equal(await summary(), "This graph is too large to draw: it has more than 50,000 edges.");
  assert.equal(await shown("#graph-view"), false);
  assert.equal(await shown("#component-list"), false);
  assert.equal(await shown("#sizes"), true);
});

test("another file chosen, or a failed count, clears the drawing, the list and the selection", async () => {
  await countAndDraw("ten-stars");
  await page.click("#component-list button");
  await page.waitForSelector("#selection:not([hidden])");
  await harness.choose(page, file("dense-and-pair"));
  await page.waitForSelector("#graph[hidden]");
  assert.equal(await drawing(), null);
  assert.equal(await page.$$eval("#component-list li", (items) => items.length), 0);
  assert.equal(await page.$eval("#selection", (panel) => panel.hidden), true);

  await countAndDraw("ten-stars");
  const bad = join(dir, "bad.txt");
  writeFileSync(bad, "1 2\n3 x\n");
  await harness.countChosen(page, bad);
  await page.waitForSelector("#graph[hidden]");
  assert.equal(await drawing(), null);
});

const panelMembers = () => page.$eval("#selection-members", (p) => p.textContent);
const selectionShown = () => page.$eval("#selection", (panel) => !panel.hidden);

test("clicking a vertex selects its component and lists its members; Esc and empty space end it", async () => {
  await countAndDraw("big-and-small");
  const components = counterComponents("big-and-small");
  await page.evaluate(() => document.getElementById("graph-view").scrollIntoView());
  // Each click on the whole drawing, at rest: a click soon after another is a
  // double click to sigma, which zooms in and may take the next vertex out
  // of view. Fit to view's animation outlasts the double click's time.
  const wholeDrawing = async () => {
    await page.click("#graph-fit");
    await harness.cameraStill(page);
  };
  // A vertex of the big component, a triangle's and a star's leaf.
  for (const vertex of [600, 3005, 4011]) {
    await wholeDrawing();
    const place = await harness.screenPlace(page, vertex);
    await page.mouse.click(place.x, place.y);
    await page.waitForFunction(() => !document.getElementById("selection").hidden);
    const line = components.find((members) => members.split(" ").includes(String(vertex)));
    assert.equal(await panelMembers(), line, `clicking vertex ${vertex}`);
    const size = line.split(" ").length;
    assert.equal(await page.$eval("#selection-heading", (h) => h.textContent),
                 `Component of ${size.toLocaleString("en")} vertices`);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.getElementById("selection").hidden);
  }
  // A click away from every vertex: the view's top left corner is empty,
  // as the packing leaves a gap around the drawing.
  await wholeDrawing();
  const place = await harness.screenPlace(page, 3005);
  await page.mouse.click(place.x, place.y);
  await page.waitForFunction(() => !document.getElementById("selection").hidden);
  const box = await page.$eval("#graph-view", (view) => view.getBoundingClientRect().toJSON());
  await page.mouse.click(box.left + 4, box.top + 4);
  await page.waitForFunction(() => document.getElementById("selection").hidden);
});

// Sigma's picture may show a vertex otherwise than the drawing does (larger
// where selected, faded over it): its hover shows it as drawn.
test("a vertex hovered shows as drawn: a selected one larger, one outside the selection faded", async () => {
  await countAndDraw("big-and-small");
  await page.evaluate(() => document.getElementById("graph-view").scrollIntoView());
  await page.click("#component-list li:nth-child(2) button");
  await page.click("#graph-fit");
  await harness.cameraStill(page);
  const selected = counterComponents("big-and-small")[1].split(" ")[0];
  for (const [vertex, along] of [[selected, 0.7], [selected, 0], ["3005", 0]]) {
    const { x, y } = await harness.screenPlace(page, vertex);
    await page.mouse.move(x, y);
    const color = (await page.evaluate((v) => komponensDrawing.shown(v), vertex)).color.toLowerCase();
    await page.waitForFunction((v, a, c) => komponensDrawing.hoverColour(v, a) === c, { timeout: 5000 }, vertex, along, color)
      .catch(async () => assert.fail(`vertex ${vertex} hovered, ${along} of its radius out: ` +
        `${await page.evaluate((v, a) => komponensDrawing.hoverColour(v, a), vertex, along)}, drawn ${color}`));
    await page.mouse.move(0, 0);
  }
  await page.keyboard.press("Escape");
});

test("by keyboard alone: Tab to the list, Enter selects a component, Esc ends it", async () => {
  await countAndDraw("ten-stars");
  const components = counterComponents("ten-stars");
  await page.focus("#graph-save");
  const listFocused = () => page.evaluate(() => document.activeElement?.closest("#component-list") !== null);
  for (let i = 0; i < 10 && !(await listFocused()); i++) await page.keyboard.press("Tab");
  assert.ok(await listFocused(), "Tab never reached the components list");
  const names = await page.$$eval("#component-list button", (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(names, components.map((line) => `${line.split(" ").length} vertices: ${line.split(" ")[0]}, …`));

  await page.keyboard.press("Enter");
  await page.waitForFunction(() => !document.getElementById("selection").hidden);
  assert.equal(await panelMembers(), components[0]);
  await page.keyboard.press("Tab");
  await page.keyboard.press(" ");
  await page.waitForFunction((line) => document.getElementById("selection-members").textContent === line, {},
                             components[1]);
  assert.equal(await page.$$eval('#component-list [aria-pressed="true"]', (pressed) => pressed.length), 1);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("selection").hidden);
  assert.equal(await page.$$eval('#component-list [aria-pressed="true"]', (pressed) => pressed.length), 0);
});

test("a click anywhere on a vertex's disc selects it, a hub's centre among its edges too", async () => {
  await countAndDraw("star");
  await page.evaluate(() => document.getElementById("graph-view").scrollIntoView());
  // The hub's place after Fit to view, once the camera is still. Two clicks
  // in a row are a double click, which zooms in too.
  const fitHub = async () => {
    await page.click("#graph-fit");
    await harness.cameraStill(page);
    return harness.screenPlace(page, 1);
  };
  // Every whole pixel (a click lands on one) whose centre is on the disc.
  const { radius } = await fitHub();
  const reach = Math.ceil(radius);
  for (let dy = -reach; dy <= reach; dy++) {
    for (let dx = -reach; dx <= reach; dx++) {
      const hub = await fitHub();
      const [x, y] = [Math.floor(hub.x) + dx, Math.floor(hub.y) + dy];
      if (Math.hypot(x + 0.5 - hub.x, y + 0.5 - hub.y) > radius - 0.5) continue;
      await page.mouse.click(x, y);
      await page.waitForFunction(() => !document.getElementById("selection").hidden, { timeout: 5000 })
        .catch(() => assert.fail(`a click ${x + 0.5 - hub.x}, ${y + 0.5 - hub.y} from the hub's centre selected nothing`));
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => document.getElementById("selection").hidden);
    }
  }
});

test("Fit to view and Save picture wait for the drawing: disabled while it is laid out", async () => {
  // Watched in the page, so no layout is too quick to be seen.
  await page.evaluate(() => {
    window.toolsWhileLaidOut = [];
    const section = document.getElementById("graph");
    new MutationObserver(() => {
      if (section.dataset.state !== "laying-out") return;
      window.toolsWhileLaidOut.push(["graph-fit", "graph-save"].map((id) => document.getElementById(id).disabled));
    }).observe(section, { attributes: true, attributeFilter: ["data-state"] });
  });
  await countAndDraw("ten-stars");
  assert.deepEqual(await page.evaluate(() => window.toolsWhileLaidOut), [[true, true]]);
  assert.deepEqual(await page.$$eval("#graph-tools button", (buttons) => buttons.map((b) => b.disabled)), [false, false]);
});

test("by keyboard every component is in reach: Show 100 more at the list's end, the focus on the first new entry", async () => {
  await countAndDraw("many-pairs");
  const names = counterComponents("many-pairs").map((line) => `2 vertices: ${line.split(" ")[0]}, …`);
  assert.equal(names.length, 250);
  const listed = () => page.$$eval("#component-list button", (buttons) => buttons.map((b) => b.textContent));
  const more = () => page.$eval("#component-more", (p) => p.textContent.replace(/\s+/g, " ").trim());
  assert.deepEqual(await listed(), names.slice(0, 100));
  assert.equal(await more(), "and 150 more components Show 100 more");
  for (const [shown, left] of [[200, "and 50 more components Show 50 more"], [250, ""]]) {
    // Tab from the last entry, then Enter.
    await page.focus("#component-list li:last-child button");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.closest("#component-more") !== null), true);
    await page.keyboard.press("Enter");
    await page.waitForFunction((n) => document.querySelectorAll("#component-list li").length === n, {}, shown);
    assert.deepEqual(await listed(), names.slice(0, shown));
    assert.equal(await more(), left);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), names[shown - (shown === 200 ? 100 : 50)]);
  }
  // The new entries select as the first ones do.
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => !document.getElementById("selection").hidden);
  assert.equal(await panelMembers(), "401 402");
});

test("Save picture saves the drawing as a PNG of the drawing's size", async () => {
  await countAndDraw("ten-stars");
  await page.click("#graph-save");
  const png = await harness.downloaded(join(dir, "komponens-graph.png"));
  assert.ok(png.subarray(1, 4).equals(Buffer.from("PNG")), "not a PNG");
  const layer = await page.$eval("#graph-view canvas", (canvas) => [canvas.width, canvas.height]);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], layer);
  // The colours of ten stars on one background do not compress to nothing.
  assert.ok(png.length > 5000, `a picture of ${png.length} bytes`);
});

// Each vertex's place and the colours drawn.
const looks = () => page.evaluate(() => {
  const graph = komponensDrawing.graph();
  const colours = (list) => [...new Set(list)].sort().join(" ");
  return {
    places: graph.mapNodes((node, data) => `${node} ${data.x} ${data.y}`).join(),
    nodeColours: colours(graph.mapNodes((node, data) => data.color)),
    edgeColours: colours(graph.mapEdges((edge, data) => data.color)),
  };
});

test("the layout draws its progress on a canvas of its own until sigma's picture takes over, and places as it would without", async () => {
  // Watched in the page: what the view holds while the layout settles.
  const watch = () => page.evaluate(() => {
    window.settling = [];
    const view = document.getElementById("graph-view");
    new MutationObserver(() => {
      if (document.getElementById("graph").dataset.state !== "laying-out") return;
      window.settling.push([view.className, view.querySelectorAll(".layout-progress").length]);
    }).observe(view, { attributes: true, attributeFilter: ["class"], childList: true });
  });
  await watch();
  await countAndDraw("big-and-small");
  const settling = await page.evaluate(() => window.settling);
  assert.ok(settling.some(([classes, canvases]) => classes === "settling" && canvases === 1),
            `the layout's picture never showed: ${JSON.stringify(settling)}`);
  assert.equal(await page.$$eval("#graph-view .layout-progress", (canvases) => canvases.length), 0,
               "the layout's canvas stayed under sigma's");
  const places = (await looks()).places;
  // A browser that cannot hand a canvas to a worker draws the same places,
  // with the caption alone meanwhile.
  await page.evaluate(() => {
    window.handOver = HTMLCanvasElement.prototype.transferControlToOffscreen;
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
  });
  try {
    await watch();
    await countAndDraw("big-and-small");
    assert.ok((await page.evaluate(() => window.settling)).every(([classes, canvases]) => canvases === 0 && classes !== "settling"));
    assert.equal((await looks()).places, places);
  } finally {
    await page.evaluate(() => { HTMLCanvasElement.prototype.transferControlToOffscreen = window.handOver; });
  }
});

// One count at each width (a phone's viewport reloads the page), looked at
// in both schemes: the drawing takes the scheme's colours without a new
// layout, and the list selects at either width.
test("at a desktop's and a phone's width, light and dark: the scheme's colours in the same places, and a selection", async () => {
  const components = counterComponents("big-and-small");
  for (const [width, height, device] of [[1100, 800, "desktop"], [390, 844, "phone"]]) {
    await page.setViewport({ width, height, isMobile: device === "phone", hasTouch: device === "phone" });
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
    await countAndDraw("big-and-small");
    let before = await looks();
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      const name = `draw-${device}-${scheme}`;
      if (scheme === "dark") {
        // The page hears of the scheme in an event of its own: wait for it.
        await page.waitForFunction((light) => {
          const graph = komponensDrawing.graph();
          return [...new Set(graph.mapEdges((edge, data) => data.color))].sort().join(" ") !== light;
        }, { timeout: 10_000 }, before.edgeColours).catch(() => {});
        const after = await looks();
        assert.notEqual(after.edgeColours, before.edgeColours, `${device}: the edges kept the light colours`);
        assert.notEqual(after.nodeColours, before.nodeColours, `${device}: the vertices kept the light colours`);
        assert.equal(after.places, before.places, `${device}: the places changed with the scheme`);
        before = after;
      }
      await page.keyboard.press("Escape");
      await page.$eval("#component-list li:nth-child(2) button", (button) => button.click());
      await page.waitForFunction(() => !document.getElementById("selection").hidden);
      assert.equal(await panelMembers(), components[1], `${name}: the second component's members`);
    }
  }
  await page.emulateMediaFeatures([]);
  await page.setViewport({ width: 1100, height: 800 });
});

test("nothing the drawing did raised an error or broke the security policy", () => {
  assert.deepEqual(problems, []);
});
