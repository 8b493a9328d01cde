// A box that asks for a vertex number (Find, the path) reads it as a file's
// number is read, by the engine itself: "0x1F" is vertex 31 here as in a
// file, and "1e3" is no number here as there. The engine answers in a worker
// of its own, started at the first question and kept for the next ones.
// (This module sits in panels/ beside the others that start ../worker.js:
// the site's bundle keeps that address right from drawing/.)
let worker = null;
let asked = 0;
const waiting = new Map();  // question → its promise's { resolve, reject }

// Each text's reading, in order: { kind, vertex }, kind "vertex" (naming
// vertex), "outOfRange", "notNumber" or "empty".
export function readVertices(texts) {
  worker ??= startReader();
  const id = ++asked;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, vertexTexts: texts });
  });
}

function startReader() {
  const reader = new Worker(new URL("../worker.js", import.meta.url));
  reader.onmessage = ({ data }) => {
    if (data.loadFailed) return readerFailed();
    waiting.get(data.id)?.resolve(data.vertices);
    waiting.delete(data.id);
  };
  reader.onerror = reader.onmessageerror = readerFailed;
  return reader;
}

// The next question starts a fresh reader.
function readerFailed() {
  worker?.terminate();
  worker = null;
  for (const { reject } of waiting.values()) reject(new Error("The engine could not read the box."));
  waiting.clear();
}

// Longer entries are cut in what the page says of them.
const ShownEntry = 24;

// What the page says of a box that names no vertex: text is what it holds.
export function entryText({ kind }, text, maxVertex) {
  if (kind === "empty") return "Type a vertex number.";
  if (kind === "outOfRange") return `Vertex numbers run from 1 to ${maxVertex}.`;
  const entry = [...text.trim()];
  const shown = entry.length > ShownEntry ? `${entry.slice(0, ShownEntry - 1).join("")}…` : entry.join("");
  return `“${shown}” is not a vertex number.`;
}
