// The way in for the page's tests and bench to what a canvas hides: built
// into the test build of the site alone (bash scripts/build-web --test, into
// build-web/test-site), never into the site. What the page shows in its
// text and its data-state, the tests read there.
import { holdStepPictureForTests, marksForTests, rendererForTests, stepPictureDueForTests } from "../drawing/draw.js";
import { drawingForTests } from "../panels/steps.js";

// The drawn graph and where a graph point is on screen.
globalThis.komponensDrawing = Object.freeze({
  graph: () => rendererForTests()?.getGraph() ?? null,
  graphToViewport: (point) => rendererForTests().graphToViewport(point),
  // What is drawn of a vertex, and of the edge between two vertices: the
  // marks' layer's colour and size for it, over sigma's, its reducer applied.
  shown: (node) => shownVertex(rendererForTests(), node),
  shownEdge: (a, b) => shownEdge(rendererForTests(), rendererForTests().getGraph().edge(a, b)),
  // A vertex's radius on screen, as drawn.
  radius: (node) => rendererForTests().scaleSize(shownVertex(rendererForTests(), node).size),
  // The colour on sigma's layer of the hovered vertex at along times the
  // vertex's drawn radius right of its centre ("#rrggbb"), or null where the
  // layer is clear.
  hoverColour: (node, along) => {
    const renderer = rendererForTests();
    const { x, y } = renderer.framedGraphToViewport(renderer.getNodeDisplayData(node));
    const r = renderer.scaleSize(shownVertex(renderer, node).size);
    const [red, green, blue, alpha] = renderer.getCanvases().hovers.getContext("2d")
      .getImageData(Math.floor((x + along * r) * devicePixelRatio), Math.floor(y * devicePixelRatio), 1, 1).data;
    return alpha === 0 ? null : `#${[red, green, blue].map((c) => c.toString(16).padStart(2, "0")).join("")}`;
  },
  // The colour of the marks' vertex layer at a vertex's centre ("#rrggbb"),
  // or null where the layer is clear there.
  layerColour: (node) => {
    const renderer = rendererForTests();
    const { x, y } = renderer.framedGraphToViewport(renderer.getNodeDisplayData(node));
    const [red, green, blue, alpha] = renderer.getCanvases().vertexMarks.getContext("2d")
      .getImageData(Math.floor(x * devicePixelRatio), Math.floor(y * devicePixelRatio), 1, 1).data;
    return alpha === 0 ? null : `#${[red, green, blue].map((c) => c.toString(16).padStart(2, "0")).join("")}`;
  },
  // Sigma's own refresh of the whole drawing, and a call at each of its
  // pictures, for the page's bench.
  refresh: () => rendererForTests()?.refresh({ skipIndexation: true }),
  onRender: (heard) => rendererForTests()?.on("afterRender", heard),
  // How many times sigma has refreshed the drawing (taken in what it draws
  // again, and drawn it) since asked first, for this drawing.
  refreshes: () => {
    const renderer = rendererForTests();
    if (!Object.hasOwn(renderer, "refreshesForTests")) {
      const refresh = renderer.refresh;
      renderer.refreshesForTests = 0;
      renderer.refresh = function (...options) {
        this.refreshesForTests++;
        return refresh.apply(this, options);
      };
    }
    return renderer.refreshesForTests;
  },
  // Whether sigma's picture is to take the step shown once the steps rest;
  // sigma's picture of the step shown, held there (true) or let go (false).
  stepPictureDue: stepPictureDueForTests,
  holdStepPicture: holdStepPictureForTests,
  // What is drawn of each vertex and edge, the marks' layer over sigma's
  // picture after the reducers, as one line a look: the vertices or edges
  // that have it.
  stepShown: () => {
    const renderer = rendererForTests();
    if (!renderer) return null;
    const graph = renderer.getGraph(), looks = new Map();
    const add = (look, name) => looks.set(look, `${looks.get(look) ?? look}${name} `);
    graph.forEachNode((node) => {
      const { color, size } = shownVertex(renderer, node);
      add(`vertex ${color} ${size}:`, node);
    });
    graph.forEachEdge((edge) => add(`edge ${shownEdge(renderer, edge).color}:`, edge));
    return [...looks.values()].sort();
  },
});

function shownVertex(renderer, node) {
  const sigma = renderer.getNodeDisplayData(node);
  const marked = marksForTests()?.vertices.get(node);
  return marked ? { ...sigma, ...marked } : sigma;
}

function shownEdge(renderer, edge) {
  const sigma = renderer.getEdgeDisplayData(edge);
  const marked = marksForTests()?.edges.get(edge);
  return marked ? { ...sigma, ...marked } : sigma;
}

// Whether the Steps panel's step shown is drawn yet, and when its next
// drawing may be.
globalThis.komponensSteps = Object.freeze({ drawing: drawingForTests });
