// Lays out the drawing away from the page, so that it answers clicks and
// scrolls meanwhile. Each component is laid out on its own, the smallest as
// fixed shapes and the others by ForceAtlas2, scaled to one typical edge
// length, and then packed in rows, largest first, so that small components
// neither drift off nor pile onto a big one.
//
// Asked { edges, components } (the ends of each edge in pairs, and the drawn
// components as draw.js makes them), it answers { x, y }: each drawn
// vertex's place, indexed by vertex.
import Graph from "graphology";
import forceAtlas2 from "graphology-layout-forceatlas2";

// ForceAtlas2's iteration budget: IterationWork / vertices iterations for a
// component, but no fewer than MinIterations and no more than MaxIterations:
// 300 for up to 200 vertices, 60 for 1,000, 30 for 2,000 and more. Barnes-Hut
// from BarnesHutFrom vertices on. An iteration of 10,000 vertices and 45,000
// edges takes about 90 ms of one core here, one of 2,000 and 3,000 about 20.
const IterationWork = 60_000;
const MinIterations = 30;
const MaxIterations = 300;
const BarnesHutFrom = 250;
// Up to this many vertices a component is a fixed shape: a stroke, a triangle.
const FixedShapeMax = 3;
// The room between packed components, in edge lengths.
const Gap = 1.5;
// The least room a laid-out component gives each of its vertices, in square
// edge lengths. A dense component's typical edge spans much of it, so scaled
// by its edges alone it would shrink to a blob of overlapping dots.
const AreaPerVertex = 0.6;

// A small seeded generator: the same graph is laid out the same way each time.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function fixedShape(members) {
  return members.map((v, i) => ({
    v,
    x: Math.cos((2 * Math.PI * i) / members.length) / (members.length === 2 ? 2 : Math.sqrt(3)),
    y: Math.sin((2 * Math.PI * i) / members.length) / (members.length === 2 ? 2 : Math.sqrt(3)),
  }));
}

function forceShape(members, edges) {
  const graph = new Graph({ type: "undirected" });
  const next = random(members[0]);
  const spread = Math.sqrt(members.length);
  for (const v of members) graph.addNode(v, { x: spread * (next() - 0.5), y: spread * (next() - 0.5) });
  for (const [a, b] of edges) graph.addEdge(a, b);
  const iterations = Math.max(MinIterations, Math.min(MaxIterations, Math.round(IterationWork / graph.order)));
  const settings = { ...forceAtlas2.inferSettings(graph), barnesHutOptimize: graph.order >= BarnesHutFrom };
  forceAtlas2.assign(graph, { iterations, settings });
  const places = members.map((v) => ({ v, x: graph.getNodeAttribute(v, "x"), y: graph.getNodeAttribute(v, "y") }));
  // One typical (median) edge length, whatever the component's size, unless
  // that leaves its vertices too little room.
  const at = new Map(places.map((p) => [p.v, p]));
  const lengths = edges.map(([a, b]) => Math.hypot(at.get(a).x - at.get(b).x, at.get(a).y - at.get(b).y))
    .sort((p, q) => p - q);
  const xs = places.map((p) => p.x), ys = places.map((p) => p.y);
  const area = (Math.max(...xs) - Math.min(...xs)) * (Math.max(...ys) - Math.min(...ys));
  const scale = Math.max(1 / (lengths[lengths.length >> 1] || 1),
                         area > 0 ? Math.sqrt((AreaPerVertex * places.length) / area) : 0);
  for (const p of places) {
    p.x *= scale;
    p.y *= scale;
  }
  return places;
}

// Places the shapes (each a list of { v, x, y }) in rows about as wide as
// the whole is tall, the widest row no narrower than the first shape.
function pack(shapes, x, y) {
  const boxes = shapes.map((places) => {
    const xs = places.map((p) => p.x), ys = places.map((p) => p.y);
    const left = Math.min(...xs), top = Math.min(...ys);
    return { places, left, top, width: Math.max(...xs) - left, height: Math.max(...ys) - top };
  });
  const area = boxes.reduce((sum, b) => sum + (b.width + Gap) * (b.height + Gap), 0);
  const rowWidth = Math.max(Math.sqrt(area), boxes[0]?.width ?? 0);
  let rowX = 0, rowY = 0, rowHeight = 0;
  for (const box of boxes) {
    if (rowX > 0 && rowX + box.width > rowWidth) {
      rowX = 0;
      rowY += rowHeight + Gap;
      rowHeight = 0;
    }
    for (const p of box.places) {
      x[p.v] = rowX + p.x - box.left;
      // Rows go down the screen: sigma's y axis points up.
      y[p.v] = -(rowY + p.y - box.top);
    }
    rowX += box.width + Gap;
    rowHeight = Math.max(rowHeight, box.height);
  }
}

onmessage = ({ data: { edges, components } }) => {
  // Members ascend: each component's last is its largest.
  const size = Math.max(0, ...components.map((c) => c.members.at(-1) + 1));
  const componentOf = new Int32Array(size);
  components.forEach((c, i) => { for (const v of c.members) componentOf[v] = i; });
  const edgesOf = components.map(() => []);
  for (let i = 0; i < edges.length; i += 2) edgesOf[componentOf[edges[i]]].push([edges[i], edges[i + 1]]);
  const shapes = components.map((c, i) =>
    c.members.length <= FixedShapeMax ? fixedShape(c.members) : forceShape(c.members, edgesOf[i]));
  const x = new Float64Array(size), y = new Float64Array(size);
  pack(shapes, x, y);
  postMessage({ x, y }, [x.buffer, y.buffer]);
};
