// The page: takes the chosen (or dropped) file, has the worker count it, shows
// the result in the dialog and, after a count, the component sizes as a table
// and a chart and the members as a download, and the drawing (draw.js). All
// counting is the worker's.
import { clearDrawing, showDrawing } from "./draw.js";

import { currentFile } from "./typed.js";
import { startSharing } from "./share.js";
import { serverReachable } from "./offline.js";

const fileInput = document.getElementById("file");
const form = document.getElementById("count-form");
const countButton = document.getElementById("count");
const busy = document.getElementById("busy");
const cancelButton = document.getElementById("cancel");
const result = document.getElementById("result");
const sizesBody = document.querySelector("#sizes tbody");
const chart = document.getElementById("chart");
const downloadButton = document.getElementById("download");
const dialog = document.getElementById("message");
const messageText = document.getElementById("message-text");
const messageNote = document.getElementById("message-note");
const outcome = document.getElementById("outcome");

// A count that takes longer than this shows "Counting…".
const BusyDelayMs = 250;
const MembersFileName = "komponens-members.txt";
const LoadFailedText = "komponens could not load its counter. Reload the page.";
// Offline a reload brings nothing new: the kept files are mended only online.
const OfflineLoadFailedText = "komponens could not load its counter. Open the page once while online to repair it.";
const ChangedNote = "The file changed after it was chosen; choose it again.";
const ChangedSinceCountText = "The file has changed since it was counted. Choose it again to count it.";
// What komponens-count says for a folder.
const FolderText = "File access denied.";

// Started with the page, so that the worker and the wasm are loaded before the
// first Count and no Count needs the network. Null after it broke: the next
// Count starts a fresh one.
let worker = startWorker();
// The count running: its file and the timer that shows "Counting…".
let running = null;
// The file whose results are shown, with its size and time as counted.
let shownFrom = null;
// Folders dropped: the browser lists them as files that cannot be read.
const droppedFolders = new WeakSet();
let membersUrl = null;
let focusBeforeDialog = null;
// The count's text and what was counted, shown on the page once the dialog closes.
let shownOutcome = null;

function startWorker() {
  const counter = new Worker(new URL("worker.js", import.meta.url));
  counter.onmessage = ({ data: reply }) => countAnswered(reply);
  // A worker.js or komponens.js that did not load, or a reply that could not
  // be read.
  counter.onerror = counter.onmessageerror = counterFailed;
  return counter;
}

function clearResult() {
  result.hidden = true;
  outcome.hidden = true;
  shownOutcome = null;
  sizesBody.replaceChildren();
  chart.replaceChildren();
  if (membersUrl) URL.revokeObjectURL(membersUrl);
  membersUrl = null;
  clearDrawing();
  shownFrom = null;
}

// note: a second line under the text, in English; none when empty.
function showMessage(text, lang, note = "") {
  messageText.textContent = text;
  messageText.lang = lang;
  messageNote.textContent = note;
  messageNote.hidden = !note;
  if (!dialog.open) dialog.showModal();
}

// The lines of komponens-count --sizes: "SIZE\tCOUNT", largest size first.
function parseSizes(sizes) {
  return sizes.split("\n").filter(Boolean).map((line) => line.split("\t").map(Number));
}

function showSizes(rows) {
  for (const [size, count] of rows) {
    const tr = sizesBody.insertRow();
    tr.insertCell().textContent = size;
    tr.insertCell().textContent = count;
  }
}

const svgNs = "http://www.w3.org/2000/svg";

function svg(name, attributes, text) {
  const element = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

// How many components have each size, on logarithmic axes from 1 to 10,000
// both: one component of 10,000 and 9,995 single vertices are both a mark
// one can see. A stem from the axis up to a dot for each size.
function drawChart(rows) {
  const width = 400, height = 300, left = 52, right = 24, top = 14, bottom = 44;
  const decades = 4;  // 1 .. 10,000
  const x = (size) => left + (Math.log10(size) / decades) * (width - left - right);
  // A count of 1 sits a little above the axis, so that its stem shows.
  const y = (count) => height - bottom - 8 - (Math.log10(count) / decades) * (height - bottom - top - 8);
  const parts = [];
  for (let d = 0; d <= decades; d++) {
    const value = 10 ** d;
    const label = value.toLocaleString("en");
    parts.push(svg("line", { class: "grid", x1: x(value), x2: x(value), y1: top, y2: height - bottom }));
    parts.push(svg("text", { class: "tick", x: x(value), y: height - bottom + 16, "text-anchor": "middle" }, label));
    parts.push(svg("line", { class: "grid", x1: left, x2: width - right, y1: y(value), y2: y(value) }));
    parts.push(svg("text", { class: "tick", x: left - 6, y: y(value) + 4, "text-anchor": "end" }, label));
  }
  parts.push(svg("line", { class: "axis", x1: left, x2: width - right, y1: height - bottom, y2: height - bottom }));
  parts.push(svg("line", { class: "axis", x1: left, x2: left, y1: top, y2: height - bottom }));
  parts.push(svg("text", { class: "label", x: (left + width - right) / 2, y: height - 6, "text-anchor": "middle" },
                 "component size (vertices)"));
  parts.push(svg("text", { class: "label", x: 12, y: (top + height - bottom) / 2, "text-anchor": "middle",
                           transform: `rotate(-90 12 ${(top + height - bottom) / 2})` }, "components"));
  for (const [size, count] of rows) {
    const mark = svg("g", { class: "mark" });
    mark.append(svg("title", {}, `${count} of size ${size}`));
    mark.append(svg("line", { x1: x(size), x2: x(size), y1: height - bottom, y2: y(count) }));
    mark.append(svg("circle", { cx: x(size), cy: y(count), r: 4 }));
    parts.push(mark);
  }
  chart.replaceChildren(...parts);
  const summary = rows.map(([size, count]) => `${count} of size ${size}`).join(", ");
  chart.setAttribute("aria-label", `Components by size: ${summary}`);
}

function showResult(reply, file) {
  const rows = parseSizes(reply.sizes);
  showSizes(rows);
  drawChart(rows);
  membersUrl = URL.createObjectURL(new Blob([reply.members], { type: "text/plain" }));
  result.hidden = false;
  showDrawing(reply);
  shownFrom = { size: file.size, lastModified: file.lastModified };
}

// Counts what the page shows (a file or the typed edges), or, given an
// error, says it and counts nothing.
function count(error) {
  // Taken before Count is disabled, which takes the focus away from it.
  focusBeforeDialog = document.activeElement;
  clearResult();
  if (error) return showMessage(error, "en");
  const file = currentFile();
  if (droppedFolders.has(file)) return showMessage(FolderText, "en");
  countButton.disabled = true;
  worker ??= startWorker();
  running = { file, busyTimer: setTimeout(() => showBusy(true), BusyDelayMs) };
  worker.postMessage({ file });
}

function showBusy(shown) {
  busy.hidden = !shown;
  cancelButton.hidden = !shown;
  // Count, disabled, let the focus fall to the page: the keyboard's next
  // step is Cancel. A focus the user moved elsewhere stays.
  const active = document.activeElement;
  if (shown && (!active || active === document.body || active === countButton)) cancelButton.focus();
}

// The end of the running count, whatever ended it.
function endCount() {
  clearTimeout(running.busyTimer);
  running = null;
  showBusy(false);
  countButton.disabled = false;
}

function countAnswered(reply) {
  if (!running) return;
  if (reply.loadFailed) return counterFailed();
  const { file } = running;
  endCount();
  // Another file chosen meanwhile: its table must not show this one's sizes.
  const current = currentFile() === file;
  if (reply.counted && current) showResult(reply, file);
  if (current) shownOutcome = { text: reply.text, lang: reply.counted ? "hu" : "en", name: file?.name };
  // The count line is Hungarian, the error texts English.
  showMessage(reply.text, reply.counted ? "hu" : "en", reply.changed ? ChangedNote : "");
}

// The counter did not load or broke: the page's fault, not the file's. The
// next Count tries a fresh worker.
async function counterFailed() {
  worker?.terminate();
  worker = null;
  const failed = running;
  if (!failed) return;
  const text = (await serverReachable()) ? LoadFailedText : OfflineLoadFailedText;
  // Stopped meanwhile: nothing of it shows.
  if (running !== failed) return;
  endCount();
  showMessage(text, "en");
}

// Stops the running count with its worker, so that nothing it would have
// answered ever shows; a fresh worker waits for the next Count.
function stopCount() {
  if (!running) return;
  worker?.terminate();
  worker = startWorker();
  endCount();
}

// Whether the chosen file still has the bytes whose results are shown. The
// same path chosen again fires no change; a file edited or deleted since
// keeps its old size and time in the page, but the browser refuses to read
// it (once read, as a counted file was).
async function resultStillHolds(counted) {
  const file = currentFile();
  if (!file || file.size !== counted.size || file.lastModified !== counted.lastModified) return false;
  try {
    await file.slice(0, 1).arrayBuffer();
    return true;
  } catch {
    return false;
  }
}

// Withdraws results that no longer belong to the chosen file, and says so.
async function checkResult() {
  const counted = shownFrom;
  if (!counted || await resultStillHolds(counted)) return true;
  // Another count or file meanwhile has replaced what was checked.
  if (shownFrom !== counted) return false;
  clearResult();
  focusBeforeDialog = document.activeElement;
  showMessage(ChangedSinceCountText, "en");
  return false;
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  if (!countButton.disabled) count();
});

fileInput.addEventListener("change", () => {
  stopCount();
  clearResult();
});
document.getElementById("typed").addEventListener("input", clearResult);
// A link opened, damaged or not, is a graph chosen: it ends the running
// count, as a file chosen does, and is counted (or said to be unreadable).
startSharing((error) => {
  stopCount();
  dialog.close();
  count(error);
});

function cancelCount() {
  stopCount();
  countButton.focus();
}

cancelButton.addEventListener("click", cancelCount);
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape" && running) cancelCount();
});

window.addEventListener("focus", checkResult);

downloadButton.addEventListener("click", async () => {
  if (!membersUrl || !(await checkResult()) || !membersUrl) return;
  const link = document.createElement("a");
  link.href = membersUrl;
  link.download = MembersFileName;
  link.click();
});

dialog.addEventListener("close", () => {
  if (shownOutcome) {
    const [text, source] = outcome.children;
    text.textContent = shownOutcome.text;
    text.lang = shownOutcome.lang;
    source.textContent = shownOutcome.name ? `(${shownOutcome.name})` : "";
    outcome.hidden = false;
  }
  if (focusBeforeDialog && document.contains(focusBeforeDialog)) focusBeforeDialog.focus();
});

// A file dropped anywhere on the page is the chosen file, as if picked.
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  event.dataTransfer.dropEffect = "copy";
});
document.addEventListener("drop", (event) => {
  event.preventDefault();
  const dropped = droppedEntries(event.dataTransfer);
  if (dropped.length === 0) return;
  // The first file; a folder only when nothing else was dropped.
  const { file, folder } = dropped.find((entry) => !entry.folder) ?? dropped[0];
  if (folder) droppedFolders.add(file);
  const chosen = new DataTransfer();
  chosen.items.add(file);
  fileInput.files = chosen.files;
  fileInput.dispatchEvent(new Event("change", { bubbles: true }));
  if (dropped.length > 1 && !folder) {
    focusBeforeDialog = document.activeElement;
    showMessage(`Only ${file.name} is counted: one file at a time.`, "en");
  }
});

// What was dropped, in order, each with whether it is a folder. Read during
// the drop: the browser empties the list after it.
function droppedEntries(data) {
  return [...data.items].filter((item) => item.kind === "file")
    .map((item) => ({ file: item.getAsFile(), folder: item.webkitGetAsEntry()?.isDirectory ?? false }));
}
