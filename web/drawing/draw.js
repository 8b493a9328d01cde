// The drawing of a count: every component of two or more vertices, each in
// one colour, laid out by the layout worker and drawn by sigma over a
// graphology graph; hovering a vertex shows its number, clicking one selects
// its component, and the list beside it selects by keyboard. The page calls
// showDrawing after a count and clearDrawing when its result goes. Where the
// browser gives no WebGL, all of it but the picture works, as text.
import Graph from "graphology";
import Sigma from "sigma";
import { NodeCircleProgram, drawDiscNodeHover } from "sigma/rendering";

import { number, plural } from "../numbers.js";
import { Palette } from "../palette.js";
import { clearFindPath, clickVertex, edgeMarked, hasMarks, startFindPath, stopFindPath, vertexMark } from "../panels/find-path.js";

// For page.js, which hands a comparison shown (or null) to Find.
export { showComparedComponents } from "../panels/find-path.js";
import { showLongAnswer } from "../panels/long-answer.js";
import { clearSteps, pauseSteps, showSteps } from "../panels/steps.js";
import { Look } from "../panels/walkthroughs.js";

// The list names ListedStep components at first, and ListedStep more at
// each "Show more", so that the keyboard reaches every one.
const ListedStep = 100;
const PictureFileName = "komponens-graph.png";

const section = document.getElementById("graph");
const summary = document.getElementById("graph-summary");
const view = document.getElementById("graph-view");
const noPicture = document.getElementById("graph-no-picture");
const limit = document.getElementById("graph-limit");
const tools = document.getElementById("graph-tools");
const fitButton = document.getElementById("graph-fit");
const saveButton = document.getElementById("graph-save");
const side = document.getElementById("graph-side");
const panel = document.getElementById("selection");
const panelHeading = document.getElementById("selection-heading");
const panelMembers = document.getElementById("selection-members");
const clearButton = document.getElementById("selection-clear");
const list = document.getElementById("component-list");
const listHeading = document.getElementById("component-list-heading");
const more = document.getElementById("component-more");
const clickNote = document.getElementById("path-click-note");

let layout = null;     // the layout worker at work, if any
let drawings = 0;      // drawings begun or cleared: a drawing cleared meanwhile stops
let renderer = null;   // sigma, once the layout is done
let components = [];
let selected = null;   // the selected component's leader
let faded = "";        // the colour of what is not selected
let strong = "";       // a selected component's, when it has no colour of its own
let edgeKeys = [];     // the graph's key of each edge, in the count's order
let stepLooks = null;  // the Steps panel's step, shown instead of the selection
let looks = null;      // what the drawing shows, a Drawn by vertex and by edge: the step's, or the selection's
                       // with Find's and a path's marks; null for the finished drawing
let base = null;       // what sigma's picture shows of it: each vertex's and edge's Faded or Shown, null for all Shown
let marks = null;      // what the marks layer shows over sigma's picture: { vertices, edges }
let rankOf = null;     // each drawn vertex's component's place in the list, by vertex
let baseTimer = 0;     // sigma's picture to take what is shown once the drawing rests
let baseHeld = false;  // sigma's picture kept on its step, for the tests
let framed = null;     // each vertex's place in sigma's framed graph: { x, y } by vertex
let drawnEdges = null; // the ends of each drawn edge in pairs, as the count gives them
let marksContexts = null; // the marks' layers': { edges, vertices }
let webGL = null;      // whether this browser gives the page WebGL, once asked


// The scheme's colours, read from the style sheet at each use, so that a
// drawing follows the system when it switches between light and dark.
function schemeColour(name) {
  return getComputedStyle(section).getPropertyValue(name).trim();
}

function componentColour(rank) {
  return rank < Palette.length ? Palette[rank] : schemeColour("--graph-rest");
}

// Edges are their component's colour half mixed into the background, so
// that a dense component's vertices still show among its edges. Mixed here
// rather than drawn see-through, which WebGL would brighten.
function edgeColour(rank) {
  const [a, b] = [componentColour(rank), schemeColour("--panel")].map((hex) => parseInt(hex.slice(1), 16));
  const mixed = [16, 8, 0].map((shift) => Math.round((((a >> shift) & 255) + ((b >> shift) & 255)) / 2));
  return `#${mixed.map((c) => c.toString(16).padStart(2, "0")).join("")}`;
}

// The drawn components of a count: every component of two or more vertices
// (a vertex with an edge to another one is in such a component, and a vertex
// of one is not), largest first, ties broken by the smallest vertex.
// leaders[v] names the component of vertex v (1..leaders.length - 1) by its
// smallest vertex, as the count's reply gives it. Each component is
// { leader, members }, its members ascending, so that they read as the
// counter's members line for it.
function drawnComponents(leaders) {
  const byLeader = new Map();
  for (let v = 1; v < leaders.length; v++) {
    const members = byLeader.get(leaders[v]);
    if (members) members.push(v);
    else byLeader.set(leaders[v], [v]);
  }
  const components = [];
  for (const [leader, members] of byLeader) {
    if (members.length > 1) components.push({ leader, members });
  }
  return components.sort((a, b) => b.members.length - a.members.length || a.leader - b.leader);
}

// Whether a WebGL context can be had, as sigma asks for one; the probe's
// context is let go at once.
function canDraw() {
  if (webGL === null) {
    const context = document.createElement("canvas").getContext("webgl2") ??
      document.createElement("canvas").getContext("webgl");
    webGL = context !== null;
    context?.getExtension("WEBGL_lose_context")?.loseContext();
  }
  return webGL;
}

export function clearDrawing() {
  drawings++;
  stopFindPath();
  layout?.terminate();
  layout = null;
  view.classList.remove("laying-out", "settling");
  view.querySelector(".layout-progress")?.remove();
  renderer?.kill();
  renderer = null;
  components = [];
  edgeKeys = [];
  stepLooks = looks = base = marks = null;
  clearTimeout(baseTimer);
  baseTimer = 0;
  framed = drawnEdges = marksContexts = rankOf = null;
  clearSteps();
  selected = null;
  section.hidden = true;
  section.removeAttribute("data-state");
  summary.textContent = "";
  list.replaceChildren();
  more.replaceChildren();
  panel.hidden = true;
  fitButton.disabled = saveButton.disabled = true;
  noPicture.hidden = limit.hidden = clickNote.hidden = true;
  tools.hidden = view.hidden = side.hidden = listHeading.hidden = list.hidden = false;
  listHeading.textContent = "Components drawn";
}

// While what is to be drawn is still being counted: the section says so in
// text, and nothing of the last drawing answers meanwhile.
export function awaitDrawing(text) {
  clearDrawing();
  section.hidden = false;
  section.dataset.state = "counting";
  summary.textContent = text;
  tools.hidden = view.hidden = side.hidden = true;
}

// reply is the worker's reply to a successful count: its edges (ends in
// pairs), components (each vertex's smallest vertex), drawable, and
// maxDrawnEdges, the most edges the count hands over to draw.
export function showDrawing(reply) {
  clearDrawing();
  section.hidden = false;
  if (!reply.drawable) {
    section.dataset.state = "too-large";
    summary.textContent = `This graph is too large to draw: it has more than ${number(reply.maxDrawnEdges)} edges.`;
    tools.hidden = view.hidden = side.hidden = true;
    showSteps(reply, drawLooks);
    limit.textContent = "Steps, Find vertex and the path between two vertices work on graphs of up to " +
      `${number(reply.maxDrawnEdges)} distinct edges.`;
    limit.hidden = false;
    return;
  }
  components = drawnComponents(reply.components);
  showSteps(reply, drawLooks);
  const vertices = components.reduce((sum, c) => sum + c.members.length, 0);
  const edgeCount = reply.edges.length / 2;
  const singletons = reply.components.length - 1 - vertices;
  summary.textContent = `${plural(vertices, "vertex", "vertices")} and ${plural(edgeCount, "edge", "edges")} ` +
    `are drawn; ${plural(singletons, "vertex", "vertices")} without an edge to another vertex ` +
    `${singletons === 1 ? "is" : "are"} not.`;
  startFindPath(reply, { select, show: bringIntoView, refresh: showLooks });
  // Without an edge there is nothing to draw or list, but Find and the path
  // still answer: every vertex is a component of its own.
  const nothing = components.length === 0;
  tools.hidden = view.hidden = listHeading.hidden = list.hidden = nothing;
  if (nothing) {
    section.dataset.state = "drawn";
    return;
  }
  showList();
  if (!canDraw()) {
    summary.textContent = `${plural(vertices, "vertex", "vertices")} are joined by ${plural(edgeCount, "edge", "edges")}; ` +
      `${plural(singletons, "vertex", "vertices")} ${singletons === 1 ? "has" : "have"} no edge to another vertex.`;
    // Nothing is drawn: the list is of the components it would have drawn.
    listHeading.textContent = "Components with an edge";
    showWithoutPicture();
    return;
  }
  section.dataset.state = "laying-out";
  view.classList.add("laying-out");
  const drawing = drawings;
  const edges = reply.edges;
  const size = vertexSize();
  layout = new Worker(new URL("layout-worker.js", import.meta.url));
  const progress = progressCanvas();
  layout.onmessage = async ({ data }) => {
    if (data.pictured) {
      timeMark("komponens: first picture");
      view.classList.replace("laying-out", "settling");
      return;
    }
    const graph = await built;
    if (drawing !== drawings) return;
    // The layout's last picture stays until sigma's is there.
    const drawn = draw(graph, data);
    layout.terminate();
    layout = null;
    progress?.remove();
    if (drawn) {
      view.classList.remove("laying-out", "settling");
      clickNote.hidden = false;
      section.dataset.state = "drawn";
      fitButton.disabled = saveButton.disabled = false;
    }
  };
  layout.onerror = () => {
    clearDrawing();
    section.hidden = false;
    summary.textContent = "The graph could not be drawn.";
    tools.hidden = view.hidden = side.hidden = true;
  };
  if (progress) {
    const ranks = [...Palette.keys(), Palette.length];
    const { offsetWidth: width, offsetHeight: height } = view;
    const canvas = progress.transferControlToOffscreen();
    layout.postMessage({
      edges, components, canvas,
      view: { width, height, pixelRatio: devicePixelRatio, size,
              vertexColours: ranks.map(componentColour), edgeColours: ranks.map(edgeColour) },
    }, [canvas]);
  } else {
    layout.postMessage({ edges, components });
  }
  // The graph for sigma is made while the layout runs; its places come last.
  const built = graphOf(edges, size);
}

// A canvas over the view for the layout worker to draw its progress on, or
// null where a canvas cannot be handed to a worker.
function progressCanvas() {
  if (!HTMLCanvasElement.prototype.transferControlToOffscreen) return null;
  const canvas = document.createElement("canvas");
  canvas.className = "layout-progress";
  // As sigma sizes its own canvases: the view's outer size, at the screen's
  // resolution.
  canvas.style.width = `${view.offsetWidth}px`;
  canvas.style.height = `${view.offsetHeight}px`;
  canvas.width = Math.round(view.offsetWidth * devicePixelRatio);
  canvas.height = Math.round(view.offsetHeight * devicePixelRatio);
  view.append(canvas);
  return canvas;
}

// A mark or, with options, a measure of the drawing's times, for
// bench/page-draw.mjs and the browser's profiler.
function timeMark(name, options) {
  try {
    if (options) performance.measure(name, options);
    else performance.mark(name);
  } catch {
    // a browser whose measures take no options (before 2022)
  }
}

// All but the picture: the area says why, and the picture's tools go.
function showWithoutPicture() {
  section.dataset.state = "no-picture";
  view.classList.remove("laying-out", "settling");
  tools.hidden = view.hidden = true;
  noPicture.hidden = false;
}

// EdgeSlice edges at a time go into the graph, the page free to answer
// between them.
const EdgeSlice = 5_000;

// Sigma finds the vertex under the mouse in a picture of half the
// resolution, where a smaller vertex may vanish and not take a click.
const vertexSize = () => (components[0].members.length > 1000 ? 3 : components[0].members.length > 100 ? 4 : 5);

// The graph of the drawing, each vertex at 0, 0 until the layout places it,
// and the graph's key of each edge; null once cleared.
async function graphOf(edges, size) {
  const drawing = drawings;
  const graph = new Graph({ type: "undirected" });
  const rankOf = new Int32Array(components.reduce((most, c) => Math.max(most, c.members.at(-1) + 1), 0));
  components.forEach(({ leader, members }, rank) => {
    const color = componentColour(rank);
    for (const v of members) {
      rankOf[v] = Math.min(rank, Palette.length);
      graph.addNode(v, { x: 0, y: 0, size, color, label: String(v), leader, rank });
    }
  });
  const edgeColours = components.slice(0, Palette.length + 1).map((c, rank) => edgeColour(rank));
  const keys = [];
  for (let i = 0; i < edges.length; i += 2) {
    const rank = rankOf[edges[i]];
    keys.push(graph.addEdge(edges[i], edges[i + 1], { color: edgeColours[rank], rank, index: i / 2 }));
    if ((i / 2) % EdgeSlice === EdgeSlice - 1) {
      await new Promise((next) => setTimeout(next));
      if (drawing !== drawings) return null;
    }
  }
  return { graph, keys, edges };
}

// No picture of a hovered vertex from sigma: the hover draws it on its box.
class NoHoverDisc extends NodeCircleProgram {
  render() {}
}

// Draws the graph with its vertices at x, y; false when it got no picture.
function draw({ graph, keys, edges }, { x, y }) {
  edgeKeys = keys;
  drawnEdges = edges;
  graph.updateEachNodeAttributes((node, data) => {
    data.x = x[node];
    data.y = y[node];
    return data;
  });
  // Sigma's picture holds each vertex's and edge's Faded or Shown alone:
  // whatever else shows is on the marks' layers. Sigma takes the graph in
  // one task, the page's longest of a drawing: a measure of its own.
  const handing = performance.now();
  renderer = newRenderer(graph, {
    renderLabels: false,
    // Many edges slow a move: they show again when it stops.
    hideEdgesOnMove: graph.size > 20_000,
    labelColor: { color: "#1d2329" },
    nodeReducer: (node, data) => (baseLook("vertices", node) === Look.Faded ? { ...data, color: faded, label: null } : data),
    edgeReducer: (edge, data) => (baseLook("edges", data.index) === Look.Faded ? { ...data, color: faded } : data),
    // A vertex hovered is drawn again over its name's box as the drawing
    // shows it, not as sigma's picture does, and named unless faded.
    nodeHoverProgramClasses: { circle: NoHoverDisc },
    defaultDrawNodeHover: (context, data, settings) => {
      const drawn = marks?.vertices.get(data.key);
      const hovered = drawn ? { ...data, color: drawn.color, size: renderer.scaleSize(drawn.size),
        label: drawn.color === faded ? null : graph.getNodeAttribute(data.key, "label") } : data;
      drawDiscNodeHover(context, hovered, settings);
      context.fillStyle = hovered.color;
      context.beginPath();
      context.arc(hovered.x, hovered.y, hovered.size, 0, 2 * Math.PI);
      context.fill();
    },
  });
  if (!renderer) return false;
  timeMark("komponens: sigma takes the graph", { start: handing });
  framed = { x: new Float64Array(x.length), y: new Float64Array(x.length) };
  graph.forEachNode((node) => {
    const data = renderer.getNodeDisplayData(node);
    framed.x[node] = data.x;
    framed.y[node] = data.y;
  });
  // The marks' layers, one for edges over sigma's edges and under its
  // vertices, one for vertices over them and under its labels, drawn again
  // whenever sigma draws (a move of the camera, a resize). Drawn by the
  // processor: handed to the GPU process, a picture would wait there behind
  // sigma's, where WebGL without a GPU is slowest.
  const layer = (name, after) => renderer.createCanvas(name, { afterLayer: after })
    .getContext("2d", { willReadFrequently: true });
  marksContexts = { edges: layer("edgeMarks", "edges"), vertices: layer("vertexMarks", "nodes") };
  sizeMarks();
  renderer.on("resize", sizeMarks);
  rankOf = new Int32Array(x.length);
  components.forEach(({ members }, rank) => members.forEach((v) => (rankOf[v] = rank)));
  renderer.on("afterRender", paintMarks);
  // What was selected, marked or stepped to while the layout ran.
  showLooks();
  // A click soon after another, wherever it lands, is only a double click
  // to sigma: it selects (or ends the selection) all the same. With Shift
  // after another, it asks for the path between the two, and sigma does not
  // zoom meanwhile.
  for (const prefix of ["click", "doubleClick"]) {
    renderer.on(`${prefix}Node`, ({ node, event, preventSigmaDefault }) => {
      if (event.original.shiftKey) preventSigmaDefault();
      clickVertex(Number(node), event.original.shiftKey);
    });
    renderer.on(`${prefix}Stage`, ({ event, preventSigmaDefault }) => {
      const node = vertexAt(event);
      if (node === null) return select(null);
      if (event.original.shiftKey) preventSigmaDefault();
      clickVertex(Number(node), event.original.shiftKey);
    });
  }
  return true;
}

// The vertex whose disc, as drawn, holds the point (the nearest, if several),
// or null. Sigma finds vertices in a picture of half the resolution, where a
// small vertex loses pixels of its disc, even its centre; a click it finds
// on no vertex is checked here.
function vertexAt(point) {
  let found = null;
  let nearest = Infinity;
  renderer.getGraph().forEachNode((node) => {
    const data = renderer.getNodeDisplayData(node);
    const at = renderer.framedGraphToViewport(data);
    const distance = Math.hypot(at.x - point.x, at.y - point.y);
    if (distance <= renderer.scaleSize(marks?.vertices.get(node)?.size ?? data.size) && distance < nearest) {
      found = node;
      nearest = distance;
    }
  });
  return found;
}

// Sigma on the view, or null when it got no WebGL context after all; its
// half-made canvases do not stay behind.
function newRenderer(graph, settings) {
  try {
    return new Sigma(graph, view, settings);
  } catch {
    view.replaceChildren();
    showWithoutPicture();
    return null;
  }
}

// Lists ListedStep more components, and below them how many are left with
// a button for the next ones.
function showList() {
  const from = list.children.length;
  list.append(...components.slice(from, from + ListedStep).map(({ leader, members }) => {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    // Its size, and its smallest vertex to tell it from others of that size.
    button.textContent = `${plural(members.length, "vertex", "vertices")}: ${leader}, …`;
    button.setAttribute("aria-pressed", String(selected === leader));
    button.dataset.leader = leader;
    button.addEventListener("click", () => {
      select(selected === leader ? null : leader);
      if (selected !== null) bringIntoView(component(leader).members);
    });
    item.append(button);
    return item;
  }));
  const rest = components.length - list.children.length;
  more.replaceChildren();
  if (rest <= 0) return;
  const next = document.createElement("button");
  next.type = "button";
  next.className = "secondary";
  next.textContent = `Show ${number(Math.min(rest, ListedStep))} more`;
  next.addEventListener("click", () => {
    showList();
    // The keyboard goes on where the list does.
    list.children[from + ListedStep].querySelector("button").focus();
  });
  more.append(`and ${plural(rest, "more component", "more components")} `, next);
}

const component = (leader) => components.find((c) => c.leader === leader);

// Selects the component named by leader, or none for null; the marks of Find
// and of a path go with it unless kept. What the user asks last shows: a
// selection leaves a step of the Steps panel, which shows again when stepped.
function select(leader, keepMarks = false) {
  if (!keepMarks) clearFindPath();
  selected = component(leader) ? leader : null;
  if (selected !== null) {
    pauseSteps();
    stepLooks = null;
  }
  const chosen = component(leader);
  panel.hidden = !chosen;
  if (chosen) {
    panelHeading.textContent = `Component of ${plural(chosen.members.length, "vertex", "vertices")}`;
    showLongAnswer(panelMembers, chosen.members.join(" "), `Members: ${plural(chosen.members.length, "vertex", "vertices")}`);
  }
  for (const button of list.querySelectorAll("button")) {
    button.setAttribute("aria-pressed", String(Number(button.dataset.leader) === leader));
  }
  showLooks();
}

// A step, a selection and the marks of Find and a path go on a layer of
// their own over sigma's picture, which costs what they mark: the vertices
// and edges marked, and every vertex and edge whose look differs from
// sigma's picture (some 60 ms for 20,000 on the processor, 130 for all of
// 45,000 edges and 10,000 vertices). Sigma's picture, which costs all the
// edges whatever changed (a second and more at 45,000 edges on the
// processor), takes the faded and shown only once the drawing has rested
// for BaseRestMs with more than MarksMax differences: never while playing,
// nor at a jump or a selection, which the layer draws at once.
const MarksMax = 20_000;
const BaseRestMs = 1_000;

// How a vertex or an edge is drawn: as a step's Look (see
// panels/walkthroughs.js), or in a selection (a vertex larger, and in the
// text's colour where its component has none of its own), or named by Find
// or a path (in the text's colour: a vertex larger, an edge thicker).
const Drawn = Object.freeze({ ...Look, Selected: 4, Named: 5 });

// The look of a vertex or an edge shown, and as sigma's picture shows it:
// the finished drawing shows every one.
const wanted = (kind, i) => (looks ? looks[kind][i] : Look.Shown);
const baseLook = (kind, i) => (base ? base[kind][i] : Look.Shown);
const differs = (kind, i) => (wanted(kind, i) === Look.Faded) !== (baseLook(kind, i) === Look.Faded);

// A vertex's colour and size drawn in a look, from its own colour and
// size and its component's place in the list.
function vertexDrawn(look, rank, color, size) {
  if (look === Drawn.Faded) return { color: faded, size };
  if (look === Drawn.Marked) return { color, size: 1.6 * size };
  if (look === Drawn.Current) return { color: strong, size: 2.2 * size };
  if (look === Drawn.Named) return { color: strong, size: 1.6 * size };
  if (look === Drawn.Selected) return { color: rank < Palette.length ? color : strong, size: 1.5 * size };
  return { color, size };
}

// An edge's colour drawn in a look, from its own, and its size where it
// is not sigma's.
function edgeDrawn(look, rank, color) {
  if (look === Drawn.Faded) return { color: faded };
  if (look === Drawn.Named) return { color: strong, size: 3 };
  if (look === Drawn.Selected) return { color: rank < Palette.length ? color : strong };
  return { color };
}

// How each look draws a vertex or an edge of each colour rank, made once a
// picture: the marks share them, and the layers group by them.
function drawnStyles(drawn, colourOf, size) {
  const styles = new Map();
  return (look, rank) => {
    const key = look * (Palette.length + 1) + Math.min(rank, Palette.length);
    if (!styles.has(key)) styles.set(key, drawn(look, rank, colourOf(Math.min(rank, Palette.length)), size));
    return styles.get(key);
  };
}

// The looks of the selection with Find's and a path's marks over it, or
// null when there are none. What is selected is shown, the rest faded; a
// selected vertex is larger unless Find or a path marks the component.
function selectionLooks() {
  const marked = hasMarks();
  if (selected === null && !marked) return null;
  const vertices = new Uint8Array(rankOf.length), edges = new Uint8Array(edgeKeys.length);
  const outside = (v) => selected !== null && components[rankOf[v]].leader !== selected;
  for (const { members } of components) {
    for (const v of members) {
      const mark = marked ? vertexMark(String(v)) : null;
      vertices[v] = mark === "end" ? Drawn.Current : mark ? Drawn.Named : outside(v) ? Drawn.Faded :
        selected === null || marked ? Drawn.Shown : Drawn.Selected;
    }
  }
  for (let e = 0; e < edges.length; e++) {
    const a = drawnEdges[2 * e], b = drawnEdges[2 * e + 1];
    // An edge in its component's colour is drawn as sigma draws it.
    edges[e] = marked && edgeMarked(a, b) ? Drawn.Named : outside(a) ? Drawn.Faded :
      selected === null || rankOf[a] < Palette.length ? Drawn.Shown : Drawn.Selected;
  }
  return { vertices, edges };
}

// Draws the looks of a step of the Steps panel, { vertices, edges } each a
// Look by vertex and by edge in the count's order, or the finished drawing
// (with its selection and marks, if any) for null.
function drawLooks(stepped) {
  stepLooks = stepped && { vertices: stepped.vertices.slice(), edges: stepped.edges.slice() };
  showLooks();
}

// Shows the step, or else the selection and the marks, in the scheme's
// colours of the moment.
function showLooks() {
  if (!renderer) return;
  faded = schemeColour("--graph-faded");
  strong = schemeColour("--text");
  looks = stepLooks ?? selectionLooks();
  clearTimeout(baseTimer);
  baseTimer = 0;
  if (!baseHeld && differences() > MarksMax) {
    baseTimer = setTimeout(() => {
      baseTimer = 0;
      if (renderer && differences() > MarksMax) takeLooksIntoBase();
    }, BaseRestMs);
  }
  paintMarks();
}

function differences() {
  let count = 0;
  for (let e = 0; e < edgeKeys.length; e++) if (differs("edges", e)) count++;
  for (const { members } of components) for (const v of members) if (differs("vertices", v)) count++;
  return count;
}

// Sigma's picture takes the faded and shown of what is shown: only what
// changed goes to sigma, and without a new indexation. Its picture brings
// the marks'.
function takeLooksIntoBase() {
  const flat = (kind) => looks[kind].map((look) => (look === Look.Faded ? Look.Faded : Look.Shown));
  const next = looks && { vertices: flat("vertices"), edges: flat("edges") };
  const nextLook = (kind, i) => (next ? next[kind][i] : Look.Shown);
  const nodes = [], edges = [];
  for (const { members } of components) {
    for (const v of members) if (baseLook("vertices", v) !== nextLook("vertices", v)) nodes.push(String(v));
  }
  for (let e = 0; e < edgeKeys.length; e++) if (baseLook("edges", e) !== nextLook("edges", e)) edges.push(edgeKeys[e]);
  base = next;
  renderer.refresh({ partialGraph: { nodes, edges }, skipIndexation: true });
}

// What the marks' layer shows: the vertices and edges it draws over sigma's
// picture in its order (drawnVertices, drawnEdges by their place in the
// count's order, each with its style, shared by all drawn alike), and the
// same as Maps of the style by vertex key and by the graph's edge key.
function layerMarks() {
  const vertexStyle = drawnStyles(vertexDrawn, componentColour, vertexSize());
  const edgeStyle = drawnStyles(edgeDrawn, edgeColour);
  const edgesDrawn = [], edgeStyles = [];
  for (let e = 0; e < edgeKeys.length; e++) {
    const look = wanted("edges", e);
    if (look <= Look.Shown && !differs("edges", e)) continue;
    edgesDrawn.push(e);
    edgeStyles.push(edgeStyle(look, rankOf[drawnEdges[2 * e]]));
  }
  // A vertex faded here over one that sigma shows would hide the shown
  // vertices drawn before it: then they are all drawn here, in sigma's order.
  let fadedOver = false;
  for (const { members } of components) for (const v of members) fadedOver ||= differs("vertices", v) && wanted("vertices", v) === Look.Faded;
  const verticesDrawn = [], vertexStyles = [];
  for (const { members } of components) {
    for (const v of members) {
      const look = wanted("vertices", v);
      if (look === Look.Shown && !fadedOver && !differs("vertices", v)) continue;
      if (look === Look.Faded && !differs("vertices", v)) continue;
      verticesDrawn.push(v);
      vertexStyles.push(vertexStyle(look, rankOf[v]));
    }
  }
  // The Maps only when asked (a hover, a click, the tests), not at each picture.
  let vertices = null, edges = null;
  return {
    verticesDrawn, vertexStyles, edgesDrawn, edgeStyles,
    get vertices() {
      return (vertices ??= new Map(verticesDrawn.map((v, i) => [String(v), vertexStyles[i]])));
    },
    get edges() {
      return (edges ??= new Map(edgesDrawn.map((e, i) => [edgeKeys[e], edgeStyles[i]])));
    },
  };
}

// Paints the marks' layer: its edges, then its vertices, a disc stamped
// per colour and size, at sigma's camera of the moment.
function paintMarks() {
  if (!marksContexts) return;
  const { edges: edgeLayer, vertices: vertexLayer } = marksContexts;
  const { width, height } = renderer.getDimensions();
  for (const context of [edgeLayer, vertexLayer]) {
    context.setTransform(devicePixelRatio, 0, 0, devicePixelRatio, 0, 0);
    context.clearRect(0, 0, width, height);
  }
  marks = looks || base ? layerMarks() : null;
  if (!marks) return;
  // sigma's camera neither turns nor skews: a scale and a shift each way.
  const origin = renderer.framedGraphToViewport({ x: 0, y: 0 });
  const unit = renderer.framedGraphToViewport({ x: 1, y: 1 });
  const [sx, sy] = [unit.x - origin.x, unit.y - origin.y];
  const px = (v) => origin.x + framed.x[v] * sx, py = (v) => origin.y + framed.y[v] * sy;
  const { verticesDrawn, vertexStyles, edgesDrawn, edgeStyles } = marks;
  const paths = new Map();  // a path by style
  edgesDrawn.forEach((e, i) => {
    const a = drawnEdges[2 * e], b = drawnEdges[2 * e + 1];
    let path = paths.get(edgeStyles[i]);
    if (!path) paths.set(edgeStyles[i], (path = new Path2D()));
    path.moveTo(px(a), py(a));
    path.lineTo(px(b), py(b));
  });
  // Hairlines: a wider line is outlined first, some fifty times slower on
  // the processor; only the few edges Find and a path name are wider, as
  // sigma would draw them, and over the rest.
  for (const [{ color, size }, path] of [...paths].sort(([a], [b]) => (a.size ?? 0) - (b.size ?? 0))) {
    edgeLayer.lineWidth = size ? renderer.scaleSize(size) : 1;
    edgeLayer.strokeStyle = color;
    edgeLayer.stroke(path);
  }
  // The larger, the later: what is marked shows over the rest, each size in
  // sigma's order. A disc a style, laid over the layer's pixels on the
  // nearest whole pixel: ten thousand discs drawn by the canvas one by one
  // take ten times as long.
  const bySize = new Map();
  verticesDrawn.forEach((v, i) => {
    const { size } = vertexStyles[i];
    if (!bySize.has(size)) bySize.set(size, []);
    bySize.get(size).push(i);
  });
  const layer = vertexLayer.canvas;
  const pixels = new ImageData(layer.width, layer.height);
  const stamps = new Map();
  for (const size of [...bySize.keys()].sort((a, b) => a - b)) {
    const radius = renderer.scaleSize(size);
    for (const i of bySize.get(size)) {
      const style = vertexStyles[i];
      if (!stamps.has(style)) stamps.set(style, disc(style.color, radius, devicePixelRatio));
      const v = verticesDrawn[i], stamp = stamps.get(style);
      layOver(pixels, stamp, Math.round(px(v) * devicePixelRatio - stamp.width / 2),
              Math.round(py(v) * devicePixelRatio - stamp.width / 2));
    }
  }
  vertexLayer.putImageData(pixels, 0, 0);
}

// Lays stamp (an ImageData) over pixels with its top left at x, y, as the
// canvas draws one picture over another.
function layOver(pixels, stamp, x, y) {
  const { width, height, data } = pixels, from = stamp.data, side = stamp.width;
  for (let row = Math.max(0, -y); row < side && y + row < height; row++) {
    for (let column = Math.max(0, -x); column < side && x + column < width; column++) {
      const s = 4 * (row * side + column), d = 4 * ((y + row) * width + x + column);
      const alpha = from[s + 3];
      if (alpha === 0) continue;
      const under = data[d + 3] * (255 - alpha) / 255, total = alpha + under;
      for (let c = 0; c < 3; c++) data[d + c] = (from[s + c] * alpha + data[d + c] * under) / total;
      data[d + 3] = total;
    }
  }
}

// The marks' layers the size of sigma's, at the screen's resolution.
function sizeMarks() {
  const { width, height } = renderer.getDimensions();
  for (const { canvas } of Object.values(marksContexts)) {
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    canvas.width = Math.round(width * devicePixelRatio);
    canvas.height = Math.round(height * devicePixelRatio);
  }
}

// A disc of the colour and radius (in CSS pixels) at the screen's
// resolution, as pixels.
function disc(colour, radius, pixelRatio) {
  const side = Math.ceil(2 * radius * pixelRatio) + 2;
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = side;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.fillStyle = colour;
  context.arc(side / 2, side / 2, radius * pixelRatio, 0, 2 * Math.PI);
  context.fill();
  return context.getImageData(0, 0, side, side);
}

// Moves the camera onto the vertices given.
function bringIntoView(members) {
  if (!renderer) return;
  let left = Infinity, right = -Infinity, bottom = Infinity, top = -Infinity;
  for (const v of members) {
    const { x, y } = renderer.getNodeDisplayData(String(v));
    left = Math.min(left, x); right = Math.max(right, x);
    bottom = Math.min(bottom, y); top = Math.max(top, y);
  }
  // Room around it, and no closer than a small component needs.
  const ratio = Math.max(0.08, 2 * Math.max(right - left, top - bottom));
  renderer.getCamera().animate({ x: (left + right) / 2, y: (bottom + top) / 2, ratio }, { duration: 400 });
}

fitButton.addEventListener("click", () => renderer?.getCamera().animatedReset({ duration: 400 }));
clearButton.addEventListener("click", () => select(null));

document.addEventListener("keydown", (event) => {
  // Esc in the message box closes the box, not the selection.
  if (event.key === "Escape" && !document.querySelector("dialog[open]")) select(null);
});

// The drawing as a PNG: sigma's layers, drawn at once after a fresh render
// (WebGL keeps no picture once shown), on the scheme's background.
saveButton.addEventListener("click", () => {
  if (!renderer) return;
  renderer.refresh();
  const layers = renderer.getCanvases();
  const picture = document.createElement("canvas");
  picture.width = layers.edges.width;
  picture.height = layers.edges.height;
  const context = picture.getContext("2d");
  context.fillStyle = schemeColour("--panel");
  context.fillRect(0, 0, picture.width, picture.height);
  for (const name of ["edges", "edgeMarks", "nodes", "vertexMarks", "labels"]) {
    if (layers[name]) context.drawImage(layers[name], 0, 0, picture.width, picture.height);
  }
  picture.toBlob((blob) => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = PictureFileName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }, "image/png");
});

matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => {
  if (!renderer) return;
  const graph = renderer.getGraph();
  const ranks = [...Palette.keys(), Palette.length];
  const [nodeColours, edgeColours] = [ranks.map(componentColour), ranks.map(edgeColour)];
  const rankOf = (data) => Math.min(data.rank, Palette.length);
  // Told only of colours, sigma would repaint from its last processing,
  // which a resize in the same frame has thrown away (it refreshes on the
  // next frame): naming zIndex makes it process the graph again.
  const hints = { attributes: ["color", "zIndex"] };
  graph.updateEachNodeAttributes((node, data) => ({ ...data, color: nodeColours[rankOf(data)] }), hints);
  graph.updateEachEdgeAttributes((edge, data) => ({ ...data, color: edgeColours[rankOf(data)] }), hints);
  select(selected, true);  // the selection's and the marks' colours too
});

// Sigma, once the drawing is drawn, or null: what the test build of the site
// lends the page's tests and bench (tests/site-hooks.js), as the canvas
// hides it. The site's bundle takes from this module only what page.js
// imports, so this stays out of the site.
export const rendererForTests = () => renderer;
// What the marks' layer shows over sigma's picture, or null: { vertices,
// edges }, a Map each, of { color, size } by vertex and of { color } by
// edge, with a size where it is not sigma's.
export const marksForTests = () => marks;
// Whether sigma's picture is to take what is shown once the drawing rests;
// sigma's picture takes what is shown and, with hold, keeps it whatever
// the next steps differ by, so that the marks' layer draws all of that: a
// step is then drawn over another one's picture.
export const stepPictureDueForTests = () => baseTimer !== 0;
export function holdStepPictureForTests(hold) {
  baseHeld = false;
  if (hold && looks && renderer) takeLooksIntoBase();
  baseHeld = hold;
}
