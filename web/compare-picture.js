// The picture of a comparison: both files' distinct edges at once (the
// engine's drawn edges, within the drawing limit together), every vertex in
// the colour of its new component, laid out by the drawing's layout worker,
// new component by new component, and drawn on a canvas of its own, so that
// it needs no WebGL. While it settles, the layout worker draws its progress
// over the canvas, framed as the picture will be. An edge of both files is
// thin, one of the new file alone thick, one of the old file alone dashed:
// told apart without colour.
// A chosen change fades the rest and marks its joining and parting edges.
import { framing } from "./frame.js";
import { number } from "./numbers.js";
import { Palette } from "./palette.js";

const figure = document.getElementById("compare-picture");
const canvas = document.getElementById("compare-canvas");
const caption = document.getElementById("compare-picture-caption");

// The picture's height in CSS pixels; its width is the canvas's.
const Height = 420;
const PhoneHeight = 300;
// The vertices' radius in the layout's pictures, in CSS pixels.
const ProgressRadius = 3;

let layout = null;   // the layout worker at work, if any
let pictures = 0;    // pictures begun or cleared: one cleared meanwhile stops
let shown = null;    // { reply, x, y, rankOf } once laid out
let marked = null;   // the chosen change: { vertices: Set, edges: [[a, b, dashed]] }

const colour = (name) => getComputedStyle(figure).getPropertyValue(name).trim();

export function clearPicture() {
  pictures++;
  layout?.terminate();
  layout = null;
  shown = null;
  marked = null;
  figure.querySelector(".layout-progress")?.remove();
  figure.hidden = true;
  figure.removeAttribute("data-state");
  caption.textContent = "";
}

// reply: the worker's comparison, with drawable, drawnEnds, drawnIn and
// newComponents.
export function showPicture(reply) {
  clearPicture();
  figure.hidden = false;
  if (!reply.drawable) {
    figure.dataset.state = "too-large";
    caption.textContent = `The two files have more than ${number(reply.maxDrawnEdges)} distinct edges together: ` +
      "they are not drawn.";
    return;
  }
  const ends = reply.drawnEnds, leaders = reply.newComponents;
  if (ends.length === 0) {
    figure.dataset.state = "empty";
    caption.textContent = "Neither file has an edge between two vertices: there is nothing to draw.";
    return;
  }
  // The new components of the vertices drawn, largest first, as the count's
  // drawing ranks them; an edge is laid out with its new component, and one
  // between two of them (a parting edge) only drawn.
  const byLeader = new Map();
  for (const v of ends) byLeader.set(leaders[v], []);
  for (let v = 1; v < leaders.length; v++) byLeader.get(leaders[v])?.push(v);
  const components = [...byLeader].map(([leader, members]) => ({ leader, members }))
    .sort((a, b) => b.members.length - a.members.length || a.leader - b.leader);
  const rankOf = new Map(components.map((c, rank) => [c.leader, Math.min(rank, Palette.length)]));
  const inside = [];
  for (let i = 0; i < ends.length; i += 2) {
    if (leaders[ends[i]] === leaders[ends[i + 1]]) inside.push(ends[i], ends[i + 1]);
  }
  figure.dataset.state = "laying-out";
  caption.textContent = "Laying out both files' edges…";
  const picture = ++pictures;
  const { width, height } = sized();
  const progress = progressCanvas(width, height);
  layout = new Worker(new URL("drawing/layout-worker.js", import.meta.url));
  layout.onmessage = ({ data: { x, y } }) => {
    if (!x) return;  // the layout's first picture is there
    layout.terminate();
    layout = null;
    progress?.remove();
    if (picture !== pictures) return;
    shown = { reply, x, y, rankOf };
    let both = 0, onlyNew = 0, onlyOld = 0;
    for (const files of reply.drawnIn) {
      if (files === reply.drawnInCodes.both) both++;
      else if (files === reply.drawnInCodes.new) onlyNew++;
      else onlyOld++;
    }
    caption.textContent = `${number(both)} edges of both files, ${number(onlyNew)} of the new file alone and ` +
      `${number(onlyOld)} of the old file alone, each vertex in the colour of its component in the new file.`;
    figure.dataset.state = "drawn";
    draw();
  };
  layout.onerror = () => {
    layout = null;
    figure.dataset.state = "failed";
    caption.textContent = "The comparison could not be drawn.";
  };
  const asked = { edges: new Uint16Array(inside), components };
  if (!progress) return layout.postMessage(asked);
  const colours = [...Palette, colour("--graph-rest")];
  const offscreen = progress.transferControlToOffscreen();
  layout.postMessage({
    ...asked, canvas: offscreen,
    view: { width, height, pixelRatio: devicePixelRatio, size: ProgressRadius, vertexColours: colours, edgeColours: colours },
  }, [offscreen]);
}

// The canvas at the picture's size, at the screen's resolution, on the
// scheme's background; its size in CSS pixels.
function sized() {
  const height = matchMedia("(max-width: 40rem)").matches ? PhoneHeight : Height;
  canvas.style.height = `${height}px`;
  const width = canvas.clientWidth;
  const ratio = devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const context = canvas.getContext("2d");
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.fillStyle = colour("--panel");
  context.fillRect(0, 0, width, height);
  return { context, width, height };
}

// A canvas over the picture's for the layout worker to draw its progress
// on, or null where a canvas cannot be handed to a worker.
function progressCanvas(width, height) {
  if (!HTMLCanvasElement.prototype.transferControlToOffscreen) return null;
  const progress = document.createElement("canvas");
  progress.className = "layout-progress";
  progress.setAttribute("aria-hidden", "true");
  progress.style.width = `${width}px`;
  progress.style.height = `${height}px`;
  progress.style.left = `${canvas.offsetLeft + canvas.clientLeft}px`;
  progress.style.top = `${canvas.offsetTop + canvas.clientTop}px`;
  progress.width = Math.round(width * devicePixelRatio);
  progress.height = Math.round(height * devicePixelRatio);
  canvas.after(progress);
  return progress;
}

// Marks a change: the vertices of its components, and its joining and
// parting edges, each [low, high, parting]; null for none.
export function markChange(change) {
  marked = change && { vertices: new Set(change.vertices), edges: change.edges };
  draw();
}

function draw() {
  if (!shown) return;
  const { reply, x, y, rankOf } = shown;
  const ends = reply.drawnEnds, leaders = reply.newComponents;
  const { context, width, height } = sized();
  const drawn = new Set(ends);
  const { scale, px, py } = framing(width, height, drawn, x, y);
  const at = (v) => [px(v), py(v)];

  const faded = colour("--graph-faded"), strong = colour("--text");
  const vertexColour = (v) => {
    if (marked && !marked.vertices.has(v)) return faded;
    const rank = rankOf.get(leaders[v]);
    return rank < Palette.length ? Palette[rank] : colour("--graph-rest");
  };
  const line = (a, b, style, colourOf) => {
    const [ax, ay] = at(a), [bx, by] = at(b);
    context.strokeStyle = colourOf;
    context.lineWidth = style.width;
    context.setLineDash(style.dash);
    context.beginPath();
    context.moveTo(ax, ay);
    context.lineTo(bx, by);
    context.stroke();
  };
  const styles = {
    [reply.drawnInCodes.both]: { width: 1, dash: [] },
    [reply.drawnInCodes.new]: { width: 3, dash: [] },
    [reply.drawnInCodes.old]: { width: 1.5, dash: [5, 4] },
  };
  context.globalAlpha = 0.7;
  for (let i = 0; i < ends.length; i += 2) {
    const a = ends[i], b = ends[i + 1];
    const faint = vertexColour(a) === faded || vertexColour(b) === faded;
    line(a, b, styles[reply.drawnIn[i / 2]], faint ? faded : vertexColour(a));
  }
  context.globalAlpha = 1;
  if (marked) {
    for (const [a, b, parting] of marked.edges) {
      line(a, b, parting ? { width: 2.5, dash: [6, 4] } : { width: 4, dash: [] }, strong);
    }
  }
  const radius = Math.max(2, Math.min(5, scale / 4));
  for (const v of drawn) {
    const [vx, vy] = at(v);
    context.fillStyle = vertexColour(v);
    context.beginPath();
    context.arc(vx, vy, marked?.vertices.has(v) ? radius * 1.5 : radius, 0, 2 * Math.PI);
    context.fill();
  }
}

new ResizeObserver(() => draw()).observe(figure);
matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => draw());
