// Why two vertices are joined, and where a vertex is: the drawing's side
// panel answers "Find vertex" and "Path from … to …" (or a click and then a
// Shift-click on the drawing) in words, and the drawing marks what they name.
// The words need no picture: without WebGL they are the whole answer.
//
// A shortest path is graphology-shortest-path's, over a graph of the drawn
// edges that carries each edge's line of the file, as the count's reply gives
// it; the graph is built at the first question, not at every count.
import Graph from "graphology";
import { bidirectional } from "graphology-shortest-path/unweighted";

import { number, plural } from "../numbers.js";
import { readLine } from "./file-line.js";
import { fitLongAnswer, showLongAnswer } from "./long-answer.js";
import { entryText, readVertices } from "./vertex-box.js";

const findForm = document.getElementById("find-form");
const findInput = document.getElementById("find-vertex");
const findText = document.getElementById("find-text");
const pathForm = document.getElementById("path-form");
const pathFrom = document.getElementById("path-from");
const pathTo = document.getElementById("path-to");
const pathText = document.getElementById("path-text");
const pathLines = document.getElementById("path-lines");

let reply = null;    // the count's reply: edges, lines, components (leaders), maxVertex
let drawing = null;  // what the drawing lends: select, show, refresh
let graph = null;    // the drawn edges with their lines, once asked
let sizes = null;    // component sizes by leader, once asked
let anchor = null;   // the vertex a Shift-click measures a path from
let found = null;    // Find's marks: { nodes, edges }
let path = null;     // the path's marks: { nodes, edges }
let question = 0;    // boxes asked to be read: only the last one's answer shows
let compared = null; // a comparison shown: { oldComponents, newComponents }, its sizes once asked

const edgeKey = (a, b) => (Number(a) < Number(b) ? `${a} ${b}` : `${b} ${a}`);

// Starts on a count's reply (edges in pairs, lines one an edge, components
// by vertex). drawing lends the drawing's own moves: select(leader, keep)
// selects a component (keeping these marks), show(vertices) brings them into
// view and refresh() draws the marks again; each does nothing without a picture.
export function startFindPath(countReply, drawingMoves) {
  stopFindPath();
  reply = countReply;
  drawing = drawingMoves;
}

export function stopFindPath() {
  clearFindPath();
  reply = drawing = graph = sizes = null;
  for (const box of [findInput, pathFrom, pathTo]) {
    box.value = "";
    box.removeAttribute("aria-invalid");
  }
}

// A comparison shown beside the count (its reply: each vertex's component
// in the old and the new file, by smallest vertex), or null once it goes:
// Find then names the vertex's component in each.
export function showComparedComponents(comparison) {
  compared = comparison && { oldComponents: comparison.oldComponents, newComponents: comparison.newComponents };
}

// Where vertex is in the two files compared, or "" without a comparison.
function comparedText(vertex) {
  if (!compared) return "";
  compared.sizes ??= ["oldComponents", "newComponents"].map((side) => {
    const sizes = new Map();
    for (const leader of compared[side].subarray(1)) sizes.set(leader, (sizes.get(leader) ?? 0) + 1);
    return sizes;
  });
  const [oldText, newText] = ["oldComponents", "newComponents"].map((side, i) => {
    const leader = compared[side][vertex];
    return `that of ${leader} (${plural(compared.sizes[i].get(leader), "vertex", "vertices")})`;
  });
  return ` Compared: in the old file its component is ${oldText}, in the new file ${newText}.`;
}

// Forgets the marks, the texts and the Shift-click's start; the drawing
// calls it when its selection ends.
export function clearFindPath() {
  anchor = found = path = null;
  showLongAnswer(findText, "");
  showLongAnswer(pathText, "");
  clearPathLines();
}

// How the drawing marks a vertex: "end" for the vertex found and a path's
// ends, "on" for the others marked, null for the rest.
export function vertexMark(node) {
  if (found?.nodes.get(node) || path?.nodes.get(node)) {
    return found?.nodes.get(node) === "end" || path?.nodes.get(node) === "end" ? "end" : "on";
  }
  return null;
}

export const edgeMarked = (a, b) => Boolean(found?.edges.has(edgeKey(a, b)) || path?.edges.has(edgeKey(a, b)));
export const hasMarks = () => found !== null || path !== null;

// A click on a drawn vertex: with Shift after another, the path between
// them; otherwise its component, and the start of the next Shift-click's path.
export function clickVertex(vertex, shift) {
  if (shift && anchor !== null) {
    pathFrom.value = anchor;
    pathTo.value = vertex;
    showPath(anchor, vertex);
    return;
  }
  drawing.select(reply.components[vertex]);
  anchor = vertex;
}

function edgeGraph() {
  if (graph) return graph;
  graph = new Graph({ type: "undirected" });
  const { edges, lines, lineStarts } = reply;
  for (let i = 0; i < edges.length; i += 2) {
    graph.mergeNode(edges[i]);
    graph.mergeNode(edges[i + 1]);
    graph.addEdge(edges[i], edges[i + 1], { line: lines[i / 2], start: lineStarts?.[i / 2] });
  }
  return graph;
}

function componentSize(vertex) {
  if (!sizes) {
    sizes = new Map();
    const { components, maxVertex } = reply;
    for (let v = 1; v <= maxVertex; v++) sizes.set(components[v], (sizes.get(components[v]) ?? 0) + 1);
  }
  return sizes.get(reply.components[vertex]);
}

function find(vertex) {
  found = null;
  anchor = vertex;
  const g = edgeGraph();
  if (!g.hasNode(vertex)) {
    drawing.select(null, true);
    showLongAnswer(findText, `Vertex ${vertex} has no edge to another vertex: a component of its own.` +
      comparedText(vertex));
    drawing.refresh();
    return;
  }
  const neighbours = g.neighbors(String(vertex)).map(Number).sort((a, b) => a - b);
  found = {
    nodes: new Map([[String(vertex), "end"], ...neighbours.map((n) => [String(n), "on"])]),
    edges: new Set(neighbours.map((n) => edgeKey(vertex, n))),
  };
  drawing.select(reply.components[vertex], true);
  const holds = `Vertex ${vertex} has ${plural(neighbours.length, "neighbour", "neighbours")}`;
  showLongAnswer(findText, `${holds}: ${neighbours.join(", ")}.${comparedText(vertex)}`, holds);
  drawing.show([vertex, ...neighbours]);
}

// The path's words, and its marks in the drawing.
function showPath(from, to) {
  path = null;
  clearPathLines();
  if (reply.components[from] !== reply.components[to]) {
    const [a, b] = [componentSize(from), componentSize(to)];
    const sizesText = (a === 1) === (b === 1) ? `${number(a)} and ${plural(b, "vertex", "vertices")}`
      : `${plural(a, "vertex", "vertices")} and ${plural(b, "vertex", "vertices")}`;
    showLongAnswer(pathText, `${from} and ${to} are not joined: they are in components of ${sizesText}.`);
    drawing.refresh();
    return;
  }
  if (from === to) {
    showLongAnswer(pathText, `${from} is the vertex itself: 0 edges.`);
    drawing.refresh();
    return;
  }
  const g = edgeGraph();
  const vertices = bidirectional(g, String(from), String(to));
  const steps = vertices.slice(1).map((v, i) => {
    const line = g.getEdgeAttribute(g.edge(vertices[i], v), "line");
    return `${vertices[i]} – ${v} (line ${number(line)})`;
  });
  path = {
    nodes: new Map(vertices.map((v, i) => [v, i === 0 || i === vertices.length - 1 ? "end" : "on"])),
    edges: new Set(vertices.slice(1).map((v, i) => edgeKey(vertices[i], v))),
  };
  anchor = from;
  drawing.select(reply.components[from], true);
  showLongAnswer(pathText, `${steps.join(", ")}: ${plural(steps.length, "edge", "edges")}.`,
    `Path of ${plural(steps.length, "edge", "edges")}`);
  showPathLines(g, vertices);
  drawing.show(vertices.map(Number));
}

// Reads the boxes by the engine's rules and, unless something newer was
// asked meanwhile, answer(...vertices) when each names a vertex; otherwise
// says in out what the first that names none holds, marks that box and
// forget()s the marks the answer would have replaced. out is busy meanwhile.
async function readBoxes(boxes, out, answer, forget) {
  if (!reply) return;
  const asked = ++question;
  const counted = reply;
  out.setAttribute("aria-busy", "true");
  let read;
  try {
    read = await readVertices(boxes.map((box) => box.value));
  } catch (error) {
    read = error;
  }
  if (asked !== question) return;
  out.removeAttribute("aria-busy");
  if (counted !== reply) return;
  for (const box of boxes) box.removeAttribute("aria-invalid");
  const wrong = read instanceof Error ? -1 : read.findIndex(({ kind }) => kind !== "vertex");
  if (!(read instanceof Error) && wrong < 0) return answer(...read.map(({ vertex }) => vertex));
  forget();
  if (wrong >= 0) boxes[wrong].setAttribute("aria-invalid", "true");
  showLongAnswer(out, wrong >= 0 ? entryText(read[wrong], boxes[wrong].value, reply.maxVertex) : read.message);
  drawing.refresh();
}

let linesShown = null; // the path whose lines are read or shown

function clearPathLines() {
  linesShown = null;
  pathLines.hidden = true;
  pathLines.replaceChildren();
}

// Under the path, each edge's line as read from the file counted, in a
// list: "Line 40: 17 203". A file that cannot be read any more shows none.
async function showPathLines(g, vertices) {
  clearPathLines();
  const file = reply.countedFile;
  const edges = vertices.slice(1).map((v, i) => g.getEdgeAttributes(g.edge(vertices[i], v)));
  if (!file || edges.some(({ start }) => start === undefined)) return;
  const shown = linesShown = vertices;
  const texts = await Promise.all(edges.map(({ start }) => readLine(file, start)));
  if (linesShown !== shown || texts.includes(null)) return;
  pathLines.replaceChildren(...edges.map(({ line }, i) => {
    const item = document.createElement("li");
    item.textContent = `Line ${number(line)}: ${texts[i] === "" ? "(an empty line)" : texts[i]}`;
    return item;
  }));
  pathLines.hidden = false;
  fitLongAnswer(pathLines, `The file's lines of the path's ${plural(edges.length, "edge", "edges")}`);
}

findForm.addEventListener("submit", (event) => {
  event.preventDefault();
  readBoxes([findInput], findText, find, () => (found = null));
});

pathForm.addEventListener("submit", (event) => {
  event.preventDefault();
  readBoxes([pathFrom, pathTo], pathText, showPath, () => {
    path = null;
    clearPathLines();
  });
});
