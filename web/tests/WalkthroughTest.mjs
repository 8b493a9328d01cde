// What turns the engine's record of a count into the Steps panel's two ways
// (panels/walkthroughs.js), under node with the page's own wasm engine, no
// browser: for a table of small files, every step's text word for word, its
// line of the pseudo-code, the queue and the looks of every vertex and edge,
// against an answer worked out here from the file's pairs alone.
// Usage: node --no-experimental-fetch --test WalkthroughTest.mjs
//   with KOMPONENS_SITE (the built page), and KOMPONENS_MODULE as
//   SameOutputTest.mjs takes it
import assert from "node:assert/strict";
import { resolve } from "node:path";
import { before, test } from "node:test";

import { Look, pairByPair, pseudoCode, theSearch } from "../panels/walkthroughs.js";
import { loadEngine } from "./harness.mjs";

let komponens;
before(async () => {
  komponens = await loadEngine(resolve(process.env.KOMPONENS_SITE));
});

// A path a – a+1 – ... – b.
const path = (a, b) => Array.from({ length: b - a }, (_, i) => [a + i, a + i + 1]);

// Each file's pairs, one a line; 0 0 is a blank pass.
const Files = {
  "every kind of pair": [[0, 0], [1, 2], [2, 1], [1, 2], [3, 3], [2, 3], [1, 3], [10000, 9999], [0, 0]],
  "the larger component's end first": [...path(1, 12), ...path(20, 22), [12, 20]],
  "the smaller component's end first": [...path(1, 12), ...path(20, 22), [22, 12]],
  "runs of lone vertices, one with gaps": [[2, 4], [4, 6]],
  "runs of lone vertices in a row": [[3, 5]],
  "a vertex that puts twenty-one on the queue": Array.from({ length: 21 }, (_, i) => [1, 2 + i]),
  "vertices of four and five digits on the queue": [[1, 1044], [1, 1112], [1, 796], [1, 10000], [1044, 2000]],
};

function count(pairs) {
  komponens.FS.writeFile("/walk.txt", pairs.map(([a, b]) => `${a} ${b}\n`).join(""));
  try {
    return komponens.countFile("/walk.txt");
  } finally {
    komponens.FS.unlink("/walk.txt");
  }
}

// A count of nothing, for the limits that come with every reply.
const countOfNothing = () => count([]);

const fmt = (n) => n.toLocaleString("en");
const vertices = (n) => `${fmt(n)} ${n === 1 ? "vertex" : "vertices"}`;
const components = (n) => `${fmt(n)} ${n === 1 ? "component" : "components"}.`;

// The graph's distinct edges in the order first met, as [a, b] the first time.
function distinctEdges(pairs) {
  const index = new Map();
  const edges = [];
  for (const [a, b] of pairs) {
    const key = `${Math.min(a, b)} ${Math.max(a, b)}`;
    if (a === b || index.has(key)) continue;
    index.set(key, edges.length);
    edges.push([a, b]);
  }
  return { edges, index };
}

// The pairs way, step by step: { text, line, vertices, edges } with the looks
// as arrays. Components are sets, merged at each join.
function pairsAnswer(pairs, n) {
  const { edges } = distinctEdges(pairs);
  const componentOf = Array.from({ length: n + 1 }, (_, v) => new Set([v]));
  const met = new Set(), shown = new Set();
  let count = n;
  const looks = (marked) => {
    const vertexLooks = new Uint8Array(n + 1);
    for (const v of shown) vertexLooks[v] = Look.Shown;
    for (const v of marked) vertexLooks[v] = Look.Marked;
    const edgeLooks = new Uint8Array(edges.length);
    edgeLooks.fill(Look.Shown, 0, met.size);
    return { vertices: vertexLooks, edges: edgeLooks };
  };
  const steps = [{ text: `Before the first pair, each vertex is a component of its own: ${components(n)}`, line: 0,
                   ...looks([]) }];
  pairs.forEach(([a, b], i) => {
    const key = `${Math.min(a, b)} ${Math.max(a, b)}`;
    let what, line = 4, marked = [a, b];
    if (a === 0) {
      what = "a blank pass, nothing to join";
      marked = [];
    } else if (a === b) {
      what = `${a} – ${b} is a self-loop and joins nothing`;
    } else if (met.has(key)) {
      what = `${a} – ${b} repeats an earlier pair and joins nothing`;
    } else {
      met.add(key);
      shown.add(a).add(b);
      const ca = componentOf[a], cb = componentOf[b];
      if (ca === cb) {
        what = `${a} – ${b} lies inside one component of ${vertices(ca.size)} and joins nothing`;
      } else {
        const [larger, smaller] = ca.size >= cb.size ? [ca, cb] : [cb, ca];
        what = `${a} – ${b} joins a component of ${vertices(larger.size)} and one of ${fmt(smaller.size)}`;
        for (const v of smaller) {
          larger.add(v);
          componentOf[v] = larger;
        }
        marked = [...larger];
        count--;
        line = 3;
      }
    }
    steps.push({ text: `Line ${fmt(i + 1)}: ${what}: ${components(count)}`, line, ...looks(marked) });
  });
  return steps;
}

// The search way, step by step, breadth first from 1 and from each vertex
// not yet seen: a step is one take, or a run of takes of vertices without
// an edge to another. Each vertex's unseen neighbours go on the queue in the
// engine's order, which the sort leaves to its partitions: the record must
// put the same set.
function searchAnswer(pairs, n, record) {
  const { edges } = distinctEdges(pairs);
  const neighbours = Array.from({ length: n + 1 }, () => new Set());
  for (const [a, b] of edges) {
    neighbours[a].add(b);
    neighbours[b].add(a);
  }
  const at = new Int32Array(n + 1).fill(-1);  // a vertex's place on the queue, -1 not seen
  const queue = [];
  let taken = 0, found = 0, current = 0;
  const takeNext = () => {
    const v = queue[taken];
    const unseen = [...neighbours[v]].filter((w) => at[w] < 0);
    const put = Array.from(record.order.subarray(queue.length, queue.length + unseen.length));
    assert.deepEqual([...put].sort((x, y) => x - y), unseen.sort((x, y) => x - y), `the neighbours ${v} puts`);
    for (const w of put) at[w] = queue.push(w) - 1;
    taken++;
    return { v, put };
  };
  const looks = () => {
    const vertexLooks = new Uint8Array(n + 1);
    for (let v = 1; v <= n; v++) vertexLooks[v] = at[v] < 0 ? Look.Faded : at[v] < taken ? Look.Shown : Look.Marked;
    if (current) vertexLooks[current] = Look.Current;
    const edgeLooks = Uint8Array.from(edges, ([a, b]) => (at[a] >= 0 && at[b] >= 0 ? Look.Shown : Look.Faded));
    return { vertices: vertexLooks, edges: edgeLooks };
  };
  const queued = () => queue.slice(taken);
  const steps = [{ text: `The edges sorted by their first vertex, and no vertex seen yet: ${components(0)}`, line: 0,
                   queue: [], ...looks() }];
  const listed = (list) => {
    const shown = list.slice(0, 20).map(String);
    if (list.length > 20) return `${shown.join(", ")} and ${fmt(list.length - 20)} more`;
    return shown.length > 1 ? `${shown.slice(0, -1).join(", ")} and ${shown.at(-1)}` : shown[0];
  };
  for (let v = 1; v <= n; v++) {
    if (at[v] >= 0) continue;
    at[v] = queue.push(v) - 1;
    found++;
    let take = takeNext();
    if (take.put.length === 0) {
      // A run: this vertex and every lone one after it.
      const run = [v];
      for (let w = v + 1; w <= n; w++) {
        if (at[w] >= 0) continue;
        if (neighbours[w].size > 0) break;
        at[w] = queue.push(w) - 1;
        takeNext();
        found++;
        run.push(w);
        v = w;
      }
      const low = run[0], high = run.at(-1), ones = run.length;
      const which = ones === 1 ? null : high - low + 1 === ones ? `Vertices ${low} to ${high}` :
        `The ${fmt(ones)} vertices not yet seen from ${low} to ${high}`;
      const text = which ? `${which} have no edge to another vertex, ${fmt(ones)} components of one vertex each` :
        `Vertex ${low} has no edge to another vertex, a component of its own`;
      current = 0;
      steps.push({ text: `${text}: ${components(found)}`, line: 4, queue: queued(), ...looks() });
      continue;
    }
    let start = true;
    for (;;) {
      current = take.v;
      const puts = take.put.length > 0 ? `puts ${listed(take.put)} on the queue` : "has no neighbour not yet seen";
      const text = start ?
        `Vertex ${take.v}, not yet seen, starts component ${fmt(found)}; taken off the queue, it ${puts}` :
        `Vertex ${take.v}, taken off the queue, ${puts}`;
      steps.push({ text: `${text}: ${components(found)}`, line: start ? 4 : 6, queue: queued(), ...looks() });
      if (taken === queue.length) break;
      start = false;
      take = takeNext();
    }
  }
  return steps;
}

// The first place where the way's looks at step k differ from the answer's.
function firstOtherLook(way, k, want) {
  const vertexLooks = new Uint8Array(want.vertices.length).fill(9);
  const edgeLooks = new Uint8Array(want.edges.length).fill(9);
  way.look(k, vertexLooks, edgeLooks);
  const v = want.vertices.findIndex((look, i) => i > 0 && vertexLooks[i] !== look);
  if (v > 0) return `vertex ${v} looks ${vertexLooks[v]}, not ${want.vertices[v]}`;
  const e = want.edges.findIndex((look, i) => edgeLooks[i] !== look);
  if (e >= 0) return `edge ${e} looks ${edgeLooks[e]}, not ${want.edges[e]}`;
  return null;
}

function expectWay(way, answer, name) {
  assert.equal(way.steps, answer.length, `${name}: the number of steps`);
  answer.forEach((want, k) => {
    assert.equal(way.text(k), want.text, `${name}: step ${k}'s text`);
    assert.equal(way.line(k), want.line, `${name}: step ${k}'s line of the pseudo-code`);
    if (want.queue) {
      const { shown, rest } = way.queue(k);
      assert.deepEqual([shown, rest], [want.queue.slice(0, 20).map(String), Math.max(0, want.queue.length - 20)],
                       `${name}: step ${k}'s queue`);
    }
    assert.equal(firstOtherLook(way, k, want), null, `${name}: step ${k}'s looks`);
  });
}

test("pair by pair: every step's text, line and looks", () => {
  for (const [name, pairs] of Object.entries(Files)) {
    const reply = count(pairs);
    assert.ok(reply.drawable, name);
    assert.deepEqual(Array.from(reply.edges), distinctEdges(pairs).edges.flat(), `${name}: the drawn edges`);
    const way = pairByPair(reply);
    assert.equal(way.leftOut, 0, name);
    expectWay(way, pairsAnswer(pairs, reply.maxVertex), name);
  }
});

test("the search: every step's text, line, queue and looks", () => {
  for (const [name, pairs] of Object.entries(Files)) {
    const reply = count(pairs);
    const record = komponens.searchSteps(reply.edges, () => {});
    expectWay(theSearch(record, reply), searchAnswer(pairs, reply.maxVertex, record), name);
  }
});

test("a file with more pairs than are stepped through", () => {
  const reply = count(Array.from({ length: countOfNothing().maxSteppedPairs + 3 }, () => [1, 1]));
  const way = pairByPair(reply);
  assert.equal(reply.pairCount, reply.maxSteppedPairs + 3);
  assert.equal(way.leftOut, 3);
  assert.equal(way.steps, reply.maxSteppedPairs + 1);
  assert.equal(way.text(way.steps - 1), "Line 100,000: 1 – 1 is a self-loop and joins nothing: 10,000 components.");
});

test("the limits and the pseudo-code come from the engine", () => {
  const reply = countOfNothing();
  assert.deepEqual([reply.maxVertex, reply.maxDrawnEdges, reply.maxSteppedPairs],
                   [komponens.MaxVertex, komponens.MaxDrawnEdges, komponens.MaxSteppedPairs]);
  const code = pseudoCode(reply.maxVertex);
  assert.equal(code.pairs[0], "components ← 10,000");
  assert.equal(code.search[1], "for v ← 1 to 10000:");
});

// The count at each step, as the step's text ends.
const countIn = (text) => Number(text.match(/: ([\d,]+) components?\.$/)[1].replaceAll(",", ""));

// The jumps of a way against its answer: from every step, the next step
// whose count differs from the step before's; for every vertex, the first
// step that reaches it (pair by pair the first pair naming it, in the search
// the first whose looks do not fade it).
function expectJumps(way, answer, firstReach, maxVertex, name) {
  for (let k = 0; k < answer.length; k++) {
    const next = answer.findIndex((step, j) => j > k && countIn(step.text) !== countIn(answer[j - 1].text));
    assert.equal(way.nextCountChange(k), next, `${name}: the next change of the count after step ${k}`);
  }
  for (let v = 1; v <= maxVertex; v++) assert.equal(way.reached(v), firstReach(v), `${name}: where ${v} is reached`);
}

test("the jumps: the next join or component started, and where a vertex is reached, against the answers", () => {
  for (const [name, pairs] of Object.entries(Files)) {
    const reply = count(pairs);
    const named = (v) => pairs.findIndex(([a, b]) => a === v || b === v);
    expectJumps(pairByPair(reply), pairsAnswer(pairs, reply.maxVertex),
                (v) => (named(v) < 0 ? -1 : named(v) + 1), reply.maxVertex, `${name}, pair by pair`);
    const record = komponens.searchSteps(reply.edges, () => {});
    const answer = searchAnswer(pairs, reply.maxVertex, record);
    expectJumps(theSearch(record, reply), answer, (v) => answer.findIndex((step) => step.vertices[v] !== Look.Faded),
                reply.maxVertex, `${name}, the search`);
  }
});

test("the jumps pair by pair: before, at and after the last join; vertices named by no pair or a self-loop", () => {
  // Steps: 1 a blank pass, 2 the self-loop 5 – 5, 3 the join 1 – 2, 4 a
  // repeat, 5 the join 3 – 4, 6 the join 1 – 3 (the last), 7 the self-loop
  // 7 – 7, 8 1 – 4 inside a component.
  const way = pairByPair(count([[0, 0], [5, 5], [1, 2], [2, 1], [3, 4], [1, 3], [7, 7], [1, 4]]));
  const nextJoins = [[0, 3], [2, 3], [3, 5], [4, 5], [5, 6], [6, -1], [7, -1], [8, -1]];
  for (const [from, to] of nextJoins) assert.equal(way.nextCountChange(from), to, `the next join after step ${from}`);
  const reached = [[1, 3], [2, 3], [4, 5], [3, 5], [5, 2], [7, 7], [6, -1], [10000, -1], [0, -1]];
  for (const [vertex, step] of reached) assert.equal(way.reached(vertex), step, `where ${vertex} is reached`);
});
