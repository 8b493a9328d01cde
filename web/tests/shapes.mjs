// The drawing's shapes, which the drawing's, Find's and the steps' tests
// count: each list is pairs [a, b].
import { random } from "./harness.mjs";

export const run = (first, count) => Array.from({ length: count }, (_, i) => first + i);
const path = (vertices) => vertices.slice(1).map((v, i) => [vertices[i], v]);
const star = (centre, leaves) => leaves.map((v) => [centre, v]);
const complete = (vertices) => vertices.flatMap((a, i) => vertices.slice(i + 1).map((b) => [a, b]));
function randomEdges(count, vertices, first, seed) {
  const next = random(seed);
  const vertex = () => first + Math.floor(next() * vertices);
  return Array.from({ length: count }, () => [vertex(), vertex()]);
}

// A big component and many small ones of every kind, with what a drawing
// must fold away: repeats, reversed pairs, self-loops and the blank pair.
function bigAndSmall() {
  const pairs = [...randomEdges(2400, 1200, 1, 7), ...path(run(1, 1200))];
  for (let v = 2001; v < 2600; v += 2) pairs.push([v, v + 1]);
  for (let v = 3001; v < 3300; v += 3) pairs.push(...path([v, v + 1, v + 2]), [v + 2, v]);
  for (let v = 4001; v < 4400; v += 8) pairs.push(...star(v, run(v + 1, 7)));
  pairs.push([2001, 2002], [2004, 2003], [9000, 9000], [3001, 3001], [0, 0]);
  return pairs;
}

export const lists = {
  "big-and-small": bigAndSmall(),
  "sparse-random": randomEdges(1500, 10_000, 1, 11),
  "dense-and-pair": [...complete(run(100, 60)), [7, 8]],
  "ten-stars": run(0, 10).flatMap((i) => star(1000 * i + 1, run(1000 * i + 2, 2 * i + 3))),
  "loops-only": [[5, 5], [6, 6], [0, 0]],
  // Neighbours on either side of 10, which only a numeric order sorts right;
  // a self-loop and a reversed repeat that are no neighbours; components of
  // 5, 3 and 1 vertices.
  "around-ten": [[5, 10], [9, 5], [5, 100], [2, 5], [5, 5], [10, 5], [0, 0], [20, 21], [21, 22], [100, 30]],
  // Thin enough that its paths run long: an answer of many lines.
  "thin-random": randomEdges(2000, 2000, 1, 23),
  "many-pairs": run(0, 250).map((i) => [2 * i + 1, 2 * i + 2]),
  // Over 1,000 vertices, so drawn at the smallest size.
  "star": star(1, run(2, 1200)),
  // Exactly the most edges drawn, each also reversed and repeated.
  "limit": (() => {
    const edges = complete(run(1, 317)).slice(0, 50_000);
    return [...edges, ...edges.map(([a, b]) => [b, a])];
  })(),
};
lists["limit-plus-one"] = [...lists.limit, [9999, 10_000]];

// The first pair's first vertex and the vertex of its component farthest
// from it, by a breadth-first search over pairs: the longest answer a path
// from there gives.
export function farthest(pairs) {
  const near = new Map();
  for (const [a, b] of pairs) {
    if (a === b) continue;
    for (const [p, q] of [[a, b], [b, a]]) near.set(p, [...(near.get(p) ?? []), q]);
  }
  const from = pairs[0][0];
  const seen = new Set([from]);
  let last = from;
  for (const queue = [from]; queue.length > 0;) {
    last = queue.shift();
    for (const n of near.get(last) ?? []) {
      if (!seen.has(n)) {
        seen.add(n);
        queue.push(n);
      }
    }
  }
  return [from, last];
}
