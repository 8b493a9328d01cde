// Lays out the drawing away from the page, so that it answers clicks and
// scrolls meanwhile. Each component is laid out on its own, the smallest as
// fixed shapes and the others by ForceAtlas2, scaled to one typical edge
// length, and then packed in rows, largest first, so that small components
// neither drift off nor pile onto a big one.
//
// Asked { edges, components } (the ends of each edge in pairs, and the drawn
// components as draw.js makes them), it answers { x, y }: each drawn
// vertex's place, indexed by vertex. Given a canvas as well, with the view
// it stands for ({ canvas, view: { width, height, pixelRatio, size,
// vertexColours, edgeColours } }), it draws the layout on it as it goes, as
// the finished drawing will place and size it, and says { pictured: true }
// once the first picture is there.
import Graph from "graphology";
import forceAtlas2 from "graphology-layout-forceatlas2";
import defaultSettings from "graphology-layout-forceatlas2/defaults.js";
import matrices from "graphology-layout-forceatlas2/helpers.js";
import iterate from "graphology-layout-forceatlas2/iterate.js";

import { framing } from "../frame.js";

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
// ForceAtlas2's values a vertex in its node matrix: its x and y come first.
const PerVertex = 10;
// A picture of the layout at most this often, and no more often than lets
// PictureShare of the time go to pictures; its edges only up to
// PicturedEdgesMax, beyond which drawing them would slow the layout they show.
const PictureEveryMs = 200;
const PictureShare = 1 / 16;
const PicturedEdgesMax = 5_000;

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

// Where ForceAtlas2 starts a component's members: scattered at random,
// seeded by the component; x and y by turns.
function scattered(members) {
  const next = random(members[0]);
  const spread = Math.sqrt(members.length);
  return Float64Array.from({ length: 2 * members.length }, () => spread * (next() - 0.5));
}

// Each edge's ends by their place among the members.
function memberEnds(members, edges) {
  const place = new Map(members.map((v, i) => [v, i]));
  return Int32Array.from(edges.flat(), (v) => place.get(v));
}

// A component to lay out by ForceAtlas2 from its start (scattered's), as
// forceAtlas2.assign would, but an iteration at a time (step), so that its
// progress can be drawn.
function forceLayout(members, edges, { places, ends }) {
  const graph = new Graph({ type: "undirected" });
  members.forEach((v, i) => graph.addNode(v, { x: places[2 * i], y: places[2 * i + 1] }));
  for (const [a, b] of edges) graph.addEdge(a, b);
  const iterations = Math.max(MinIterations, Math.min(MaxIterations, Math.round(IterationWork / graph.order)));
  const settings = { ...defaultSettings, ...forceAtlas2.inferSettings(graph), barnesHutOptimize: graph.order >= BarnesHutFrom };
  // The vertices in the members' order; no edge has a weight of its own.
  const { nodes, edges: edgeMatrix } = matrices.graphToByteArrays(graph, () => 1);
  let done = 0;
  return {
    settled: () => done === iterations,
    step() {
      iterate(settings, nodes, edgeMatrix);
      done++;
    },
    shape: () => scaled(members, nodes, PerVertex, ends),
  };
}

// The members' places, x and y of member i at places[i * stride] and after
// it (as in ForceAtlas2's node matrix), scaled to one typical (median) edge
// length whatever the component's size, unless that leaves its vertices
// too little room.
function scaled(members, nodes, stride, ends) {
  const lengths = new Float64Array(ends.length / 2);
  for (let e = 0; e < lengths.length; e++) {
    const a = ends[2 * e] * stride, b = ends[2 * e + 1] * stride;
    lengths[e] = Math.hypot(nodes[a] - nodes[b], nodes[a + 1] - nodes[b + 1]);
  }
  lengths.sort();
  let left = Infinity, right = -Infinity, bottom = Infinity, top = -Infinity;
  for (let i = 0; i < members.length; i++) {
    const x = nodes[i * stride], y = nodes[i * stride + 1];
    left = Math.min(left, x); right = Math.max(right, x);
    bottom = Math.min(bottom, y); top = Math.max(top, y);
  }
  const area = (right - left) * (top - bottom);
  const scale = Math.max(1 / (lengths[lengths.length >> 1] || 1),
                         area > 0 ? Math.sqrt((AreaPerVertex * members.length) / area) : 0);
  return members.map((v, i) => ({ v, x: nodes[i * stride] * scale, y: nodes[i * stride + 1] * scale }));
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

// The packed places as sigma's camera at rest shows them.
function picture(context, view, components, edges, x, y) {
  const { width, height, size, vertexColours, edgeColours } = view;
  const { px, py } = framing(width, height, components.flatMap((c) => c.members), x, y);
  context.setTransform(view.pixelRatio, 0, 0, view.pixelRatio, 0, 0);
  context.clearRect(0, 0, width, height);
  const rankOf = (i) => Math.min(i, vertexColours.length - 1);
  if (edges.length / 2 <= PicturedEdgesMax) {
    context.lineWidth = 1;
    const byRank = vertexColours.map(() => new Path2D());
    components.forEach(({ edgesOf }, i) => {
      const path = byRank[rankOf(i)];
      for (const [a, b] of edgesOf) {
        path.moveTo(px(a), py(a));
        path.lineTo(px(b), py(b));
      }
    });
    byRank.forEach((path, rank) => {
      context.strokeStyle = edgeColours[rank];
      context.stroke(path);
    });
  }
  // A disc a colour, stamped at each vertex: one path of thousands of discs
  // fills slowly.
  const discs = vertexColours.map((colour) => {
    const side = Math.ceil(2 * size * view.pixelRatio) + 2;
    const disc = new OffscreenCanvas(side, side);
    const pen = disc.getContext("2d");
    pen.fillStyle = colour;
    pen.arc(side / 2, side / 2, size * view.pixelRatio, 0, 2 * Math.PI);
    pen.fill();
    return disc;
  });
  context.setTransform(1, 0, 0, 1, 0, 0);
  components.forEach(({ members }, i) => {
    const disc = discs[rankOf(i)];
    for (const v of members) {
      context.drawImage(disc, Math.round(px(v) * view.pixelRatio - disc.width / 2),
                        Math.round(py(v) * view.pixelRatio - disc.height / 2));
    }
  });
}

async function layOut({ edges, components, canvas, view }) {
  // Members ascend: each component's last is its largest.
  const size = Math.max(0, ...components.map((c) => c.members.at(-1) + 1));
  const componentOf = new Int32Array(size);
  components.forEach((c, i) => { for (const v of c.members) componentOf[v] = i; });
  const edgesOf = components.map(() => []);
  for (let i = 0; i < edges.length; i += 2) edgesOf[componentOf[edges[i]]].push([edges[i], edges[i + 1]]);
  const shapes = components.map((c) => (c.members.length <= FixedShapeMax ? fixedShape(c.members) : null));
  const starts = components.map((c, i) => (shapes[i] ? null : { places: scattered(c.members), ends: memberEnds(c.members, edgesOf[i]) }));
  // Each made in its turn, so that the first picture does not wait for
  // ForceAtlas2 to take in the whole graph.
  const layouts = [];
  const x = new Float64Array(size), y = new Float64Array(size);
  // Drawn by the processor: a picture handed to the GPU process would wait
  // there, where WebGL without a GPU is slowest.
  const context = canvas?.getContext("2d", { willReadFrequently: true });
  // The picture of the layout so far: each laid out component as it ends,
  // the others as they stand. The layout waits for its next task, where the
  // picture reaches the page.
  const drawn = components.map((c, i) => ({ members: c.members, edgesOf: edgesOf[i] }));
  let next = 0;
  const show = async () => {
    const start = performance.now();
    pack(components.map((c, i) => shapes[i] ?? layouts[i]?.shape() ??
                                    scaled(c.members, starts[i].places, 2, starts[i].ends)), x, y);
    picture(context, view, drawn, edges, x, y);
    await new Promise((then) => setTimeout(then));
    const end = performance.now();
    next = end + Math.max(PictureEveryMs, (end - start) / PictureShare);
  };
  if (context) {
    await show();
    postMessage({ pictured: true });
  }
  // The largest first. Each component's layout is its own, whatever the
  // order, but not its speed: ForceAtlas2's iteration compiled for small
  // components without Barnes-Hut is compiled again for a large one with it,
  // and then runs the large one two to three times as slowly in Chromium.
  for (let i = 0; i < components.length; i++) {
    if (shapes[i]) continue;
    layouts[i] = forceLayout(components[i].members, edgesOf[i], starts[i]);
    while (!layouts[i].settled()) {
      layouts[i].step();
      if (context && performance.now() >= next) await show();
    }
    shapes[i] = layouts[i].shape();
  }
  pack(shapes, x, y);
  // The settled picture shows while the page takes the places.
  postMessage({ x, y });
  if (context) picture(context, view, drawn, edges, x, y);
}

onmessage = ({ data }) => {
  // A failure is the worker's error, which the page hears.
  layOut(data).catch((error) => setTimeout(() => { throw error; }));
};
