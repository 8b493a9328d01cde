// The comparison of what was counted with a second file (or with the other
// side of the form: the typed edges beside a chosen file, the chosen file
// beside the typed edges). The worker compares them with the engine; this
// module only shows its record (web/Binding.cpp's CompareResult) as text,
// so that it reads the same without WebGL and for graphs of any size, and
// downloads what komponens-compare writes for the two.
import { clearPicture, markChange, showPicture } from "./compare-picture.js";
import { number, plural } from "./numbers.js";
import { ChangedNote, otherSide, stillHolds } from "./typed.js";

// As many changes, and as many edges of a change, as are listed at a time.
const ListedStep = 100;
// A comparison that takes longer than this shows "Comparing…".
const BusyDelayMs = 250;
const DownloadName = "komponens-comparison.txt";
const ChangedText = "A compared file has changed since it was compared. Choose it again to compare it.";
const BrokeText = "The comparison could not be made: the counter broke. Compare again.";

const section = document.getElementById("compare");
const fileInput = document.getElementById("compare-file");
const otherButton = document.getElementById("compare-other");
const busy = document.getElementById("compare-busy");
const cancelButton = document.getElementById("compare-cancel");
const note = document.getElementById("compare-note");
const result = document.getElementById("compare-result");
const oldLine = document.getElementById("compare-old");
const newLine = document.getElementById("compare-new");
const swapButton = document.getElementById("compare-swap");
const summary = document.getElementById("compare-summary");
const downloadButton = document.getElementById("compare-download");
const list = document.getElementById("compare-list");
const none = document.getElementById("compare-none");
const more = document.getElementById("compare-more");
const panel = document.getElementById("compare-change");
const panelHeading = document.getElementById("compare-change-heading");
const panelCounts = document.getElementById("compare-change-counts");
const edgeList = document.getElementById("compare-edges");
const edgeMore = document.getElementById("compare-edges-more");
const clearButton = document.getElementById("compare-change-clear");

// What page.js lends: post(message) to its worker, restart() of a worker
// that is busy with what is no longer wanted, holds(), whether the counted
// file still has the bytes counted (withdrawing the count if not), and
// shown(reply, newFile), told of each comparison shown and of its end (null).
let hooks = null;
// The counted file, and the file it is compared with, each with its size
// and time when chosen; the counted one is the old side unless swapped.
let counted = null;
let other = null;
let swapped = false;
// The comparison asked of the worker and not yet answered, and the one shown.
let running = null;
let shown = null;
let chosen = -1;  // the chosen change's index, or -1

export function connectComparison(given) {
  hooks = given;
}

const stamp = (file) => ({ file, size: file.size, lastModified: file.lastModified });

// After a count: offers to compare file, what was counted, with another.
export function offerComparison(file) {
  clearComparison();
  counted = stamp(file);
  fileInput.value = "";
  const beside = otherSide();
  otherButton.hidden = !beside;
  // The typed edges are named as the result line names them, "typed edges".
  otherButton.textContent = beside ? `Compare with ${beside.name}` : "";
  section.hidden = false;
}

// Withdraws the comparison and what is offered; the section hides.
export function clearComparison() {
  withdraw();
  counted = null;
  section.hidden = true;
}

// Withdraws the comparison shown or under way, keeping the offer.
function withdraw(text = "") {
  if (running) {
    clearTimeout(running.busyTimer);
    running = null;
    showBusy(false);
    hooks?.restart();
  }
  other = null;
  if (shown?.url) URL.revokeObjectURL(shown.url);
  shown = null;
  hooks?.shown(null);
  chosen = -1;
  result.hidden = true;
  clearPicture();
  summary.replaceChildren();
  list.replaceChildren();
  more.replaceChildren();
  clearChange();
  // The same file chosen again fires no change unless the choice is emptied.
  if (text) fileInput.value = "";
  note.textContent = text;
  note.hidden = !text;
}

function compare(file, swap = false) {
  withdraw();
  other = stamp(file);
  swapped = swap;
  start();
}

// Compares what was counted with file, file the old side when swapped (a
// link's comparison).
export function compareWith(file, swap) {
  if (counted) compare(file, swap);
}

// The comparison shown, for a link: the counted file, the other, and
// whether the counted one is the new side; null when none is shown.
export function comparedSides() {
  return shown && { counted: counted.file, other: other.file, swapped };
}

function start() {
  const sides = swapped ? [other, counted] : [counted, other];
  running = { sides, busyTimer: setTimeout(() => showBusy(true), BusyDelayMs), start: performance.now() };
  hooks.post({ compare: { files: sides.map((side) => side.file), names: sides.map((side) => side.file.name) } });
}

function showBusy(shownNow) {
  busy.hidden = cancelButton.hidden = !shownNow;
  const active = document.activeElement;
  if (shownNow && (!active || active === document.body)) cancelButton.focus();
}

// The worker's reply to a comparison (page.js routes it here).
export function comparisonAnswered(reply) {
  if (!running) return;
  const { sides, busyTimer, start: asked } = running;
  clearTimeout(busyTimer);
  running = null;
  showBusy(false);
  if (reply.loadFailed || reply.broke) {
    hooks.restart();
    note.textContent = BrokeText;
    note.hidden = false;
    return;
  }
  shown = { reply, sides };
  if (reply.compared) hooks.shown(reply, sides[1].file);
  showSides(reply, sides);
  showSummary(reply);
  list.replaceChildren();
  none.hidden = !reply.compared || reply.changes.length > 0;
  showList();
  result.hidden = false;
  if (reply.compared) showPicture(reply);
  try {
    performance.measure("komponens: Compare to summary", { start: asked });
  } catch {
    // not measured
  }
}

function showSides(reply, sides) {
  const lines = [[oldLine, "Old", reply.oldCounted, reply.oldText, reply.changed?.[0]],
    [newLine, "New", reply.newCounted, reply.newText, reply.changed?.[1]]];
  for (const [line, side, countedSide, text, changed] of lines) {
    const name = sides[side === "Old" ? 0 : 1].file.name;
    const said = document.createElement("span");
    said.textContent = text;
    // The count line is Hungarian, the error texts English.
    said.lang = countedSide ? "hu" : "en";
    line.replaceChildren(`${side} (${name}): `, said, changed ? ` ${ChangedNote}` : "");
  }
}

// The summary's fields in komponens-compare's words, each a term and its number.
function showSummary(reply) {
  summary.replaceChildren();
  if (!reply.compared) return;
  const fields = [["old components", reply.oldCount], ["new components", reply.newCount], ["merged", reply.merged],
    ["split", reply.split], ["regrouped", reply.regrouped], ["unchanged", reply.unchanged],
    ["added edges", reply.added], ["removed edges", reply.removed]];
  for (const [words, value] of fields) {
    const term = document.createElement("dt");
    term.textContent = words;
    const count = document.createElement("dd");
    count.textContent = number(value);
    const pair = document.createElement("div");
    pair.append(term, count);
    summary.append(pair);
  }
}

const changeCount = (reply) => reply.compared ? reply.changes.length / reply.changeFields : 0;

const nameOf = (codes, code) => Object.keys(codes).find((name) => codes[name] === code);

// Change i of the record: its kind's name, its components and its edges.
function change(reply, i) {
  const [kind, leader, firstOld, oldCount, firstNew, newCount, firstEdge, edgeCount] =
    reply.changes.subarray(i * reply.changeFields, (i + 1) * reply.changeFields);
  const kindName = nameOf(reply.kindCodes, kind);
  return { kindName, leader, firstOld, oldCount, firstNew, newCount, firstEdge, edgeCount };
}

function componentsText(reply, first, count) {
  const texts = [];
  for (let i = first; i < first + count; i++) {
    texts.push(`${reply.components[2 * i]} (size ${number(reply.components[2 * i + 1])})`);
  }
  return texts.join(", ");
}

// "Merged: old 1 (size 2), 3 (size 2); new 1 (size 4)"
function changeText(reply, c) {
  const kind = c.kindName[0].toUpperCase() + c.kindName.slice(1);
  return `${kind}: old ${componentsText(reply, c.firstOld, c.oldCount)}; ` +
    `new ${componentsText(reply, c.firstNew, c.newCount)}`;
}

function showList() {
  const { reply } = shown;
  const total = changeCount(reply);
  const from = list.children.length;
  const items = [];
  for (let i = from; i < Math.min(total, from + ListedStep); i++) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = changeText(reply, change(reply, i));
    button.setAttribute("aria-pressed", String(chosen === i));
    button.dataset.change = i;
    button.addEventListener("click", () => (chosen === i ? clearChange() : choose(i)));
    item.append(button);
    items.push(item);
  }
  list.append(...items);
  showMore(more, total - list.children.length, "more change", "more changes", () => {
    showList();
    list.children[from + ListedStep].querySelector("button").focus();
  });
}

// "and 120 more changes [Show 100 more]", or nothing when all are listed.
function showMore(box, rest, one, many, shownMore) {
  box.replaceChildren();
  if (rest <= 0) return;
  const next = document.createElement("button");
  next.type = "button";
  next.className = "secondary";
  next.textContent = `Show ${number(Math.min(rest, ListedStep))} more`;
  next.addEventListener("click", shownMore);
  box.append(`and ${plural(rest, one, many)} `, next);
}

function pressed(i, value) {
  list.querySelector(`[data-change="${i}"]`)?.setAttribute("aria-pressed", String(value));
}

// Shows change i's components and its joining and parting edges, each with
// its file and line.
function choose(i) {
  const { reply } = shown;
  if (chosen >= 0) pressed(chosen, false);
  chosen = i;
  pressed(i, true);
  const c = change(reply, i);
  panelHeading.textContent = changeText(reply, c);
  let joining = 0;
  for (let e = c.firstEdge; e < c.firstEdge + c.edgeCount; e++) joining += reply.edgeRoles[e] === reply.roleCodes.joining;
  panelCounts.textContent = `${plural(joining, "joining edge", "joining edges")} (in the new file, between ` +
    `vertices that were apart) and ${plural(c.edgeCount - joining, "parting edge", "parting edges")} (in the old ` +
    "file, between vertices now apart).";
  edgeList.replaceChildren();
  showEdges(c);
  panel.hidden = false;
  markChange(changeMarks(reply, c));
}

// The vertices of change c's components, and its edges, each as
// [low, high, parting], for the picture.
function changeMarks(reply, c) {
  const leadersOf = (first, count) => new Set(Array.from({ length: count }, (_, k) => reply.components[2 * (first + k)]));
  const oldLeaders = leadersOf(c.firstOld, c.oldCount), newLeaders = leadersOf(c.firstNew, c.newCount);
  const vertices = [];
  for (let v = 1; v < reply.newComponents.length; v++) {
    if (oldLeaders.has(reply.oldComponents[v]) || newLeaders.has(reply.newComponents[v])) vertices.push(v);
  }
  const edges = [];
  for (let e = c.firstEdge; e < c.firstEdge + c.edgeCount; e++) {
    edges.push([reply.edgeEnds[2 * e], reply.edgeEnds[2 * e + 1], reply.edgeRoles[e] === reply.roleCodes.parting]);
  }
  return { vertices, edges };
}

function showEdges(c) {
  const { reply } = shown;
  const from = edgeList.children.length;
  const items = [];
  for (let k = from; k < Math.min(c.edgeCount, from + ListedStep); k++) {
    const e = c.firstEdge + k;
    const role = reply.edgeRoles[e];
    const name = nameOf(reply.roleCodes, role);
    const file = role === reply.roleCodes.joining || role === reply.roleCodes.added ? "new" : "old";
    const item = document.createElement("li");
    item.textContent = `${name[0].toUpperCase()}${name.slice(1)} ${reply.edgeEnds[2 * e]} – ` +
      `${reply.edgeEnds[2 * e + 1]} (${file} line ${number(reply.edgeLines[e])})`;
    items.push(item);
  }
  edgeList.append(...items);
  showMore(edgeMore, c.edgeCount - edgeList.children.length, "more edge", "more edges", () => {
    showEdges(c);
    // The list's items take no focus: the keyboard goes on at the next button.
    edgeMore.querySelector("button")?.focus();
  });
}

function clearChange() {
  if (chosen >= 0) {
    pressed(chosen, false);
    markChange(null);
  }
  chosen = -1;
  panel.hidden = true;
  panelHeading.textContent = panelCounts.textContent = "";
  edgeList.replaceChildren();
  edgeMore.replaceChildren();
}

// Withdraws a comparison whose files no longer hold, and says so; the
// counted file's own check (page.js's) withdraws the count with it.
async function checkComparison() {
  const checked = shown;
  if (!checked) return true;
  if (!(await hooks.holds())) return false;
  if (await stillHolds(other.file, other)) return true;
  if (shown === checked) withdraw(ChangedText);
  return false;
}

fileInput.addEventListener("change", () => {
  const file = fileInput.files[0];
  if (file) compare(file);
  else withdraw();
});

otherButton.addEventListener("click", () => {
  const beside = otherSide();
  if (beside) compare(beside);
});

swapButton.addEventListener("click", async () => {
  if (!shown || !(await checkComparison())) return;
  const keep = other;
  withdraw();
  other = keep;
  swapped = !swapped;
  start();
});

cancelButton.addEventListener("click", () => {
  withdraw();
  fileInput.value = "";
  fileInput.focus();
});

clearButton.addEventListener("click", () => {
  const at = chosen;
  clearChange();
  list.querySelector(`[data-change="${at}"]`)?.focus();
});

document.addEventListener("keydown", (event) => {
  if (event.key !== "Escape") return;
  if (running) {
    cancelButton.click();
  } else if (chosen >= 0) {
    clearButton.click();
  }
});

downloadButton.addEventListener("click", async () => {
  if (!shown || !(await checkComparison()) || !shown) return;
  shown.url ??= URL.createObjectURL(new Blob([shown.reply.text], { type: "text/plain" }));
  const link = document.createElement("a");
  link.href = shown.url;
  link.download = DownloadName;
  link.click();
});

window.addEventListener("focus", checkComparison);
