// The way in for the page's tests and bench to what a canvas hides: built
// into the test build of the site alone (bash scripts/build-web --test, into
// build-web/test-site), never into the site. What the page shows in its
// text and its data-state, the tests read there.
import { rendererForTests } from "../drawing/draw.js";
import { drawingForTests } from "../panels/steps.js";

// The drawn graph and where a graph point is on screen.
globalThis.komponensDrawing = Object.freeze({
  graph: () => rendererForTests()?.getGraph() ?? null,
  graphToViewport: (point) => rendererForTests().graphToViewport(point),
  // What sigma draws for a vertex, its reducer applied: its colour and size.
  shown: (node) => rendererForTests().getNodeDisplayData(node),
  // A vertex's radius on screen.
  radius: (node) => rendererForTests().scaleSize(rendererForTests().getNodeDisplayData(node).size),
  // Sigma's own refresh of the whole drawing, and a call at each of its
  // pictures, for the page's bench.
  refresh: () => rendererForTests()?.refresh({ skipIndexation: true }),
  onRender: (heard) => rendererForTests()?.on("afterRender", heard),
  // What sigma shows of each vertex and edge after the reducers, as one line
  // a look: the vertices or edges that have it.
  stepShown: () => {
    const renderer = rendererForTests();
    if (!renderer) return null;
    const graph = renderer.getGraph(), looks = new Map();
    const add = (look, name) => looks.set(look, `${looks.get(look) ?? look}${name} `);
    graph.forEachNode((node) => {
      const { color, size } = renderer.getNodeDisplayData(node);
      add(`vertex ${color} ${size}:`, node);
    });
    graph.forEachEdge((edge) => add(`edge ${renderer.getEdgeDisplayData(edge).color}:`, edge));
    return [...looks.values()].sort();
  },
});

// Whether the Steps panel's step shown is drawn yet, and when its next
// drawing may be.
globalThis.komponensSteps = Object.freeze({ drawing: drawingForTests });
