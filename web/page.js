// The page: has the worker count the chosen file or the typed edges (typed.js),
// shows the result in the dialog and, after a count, the component sizes as a
// table and a chart (chart.js) and the members as a download, and the drawing
// (drawing/draw.js). All counting is the worker's.
import { awaitDrawing, clearDrawing, showComparedComponents, showDrawing } from "./drawing/draw.js";

import { clearChart, drawChart } from "./chart.js";
import { clearComparison, compareWith, comparisonAnswered, connectComparison, offerComparison } from "./compare.js";
import { ChangedNote, currentFile, isDroppedFolder, onSeveralDropped, onTypedEdit, stillHolds } from "./typed.js";
import { startSharing } from "./share.js";
import { serverReachable } from "./offline.js";

const fileInput = document.getElementById("file");
const form = document.getElementById("count-form");
const countButton = document.getElementById("count");
const busy = document.getElementById("busy");
const cancelButton = document.getElementById("cancel");
const result = document.getElementById("result");
const sizesBody = document.querySelector("#sizes tbody");
const downloadButton = document.getElementById("download");
const dialog = document.getElementById("message");
const messageText = document.getElementById("message-text");
const messageNote = document.getElementById("message-note");
const outcome = document.getElementById("outcome");
const drawingSource = document.getElementById("graph-source");

// A count that takes longer than this shows "Counting…".
const BusyDelayMs = 250;
const MembersFileName = "komponens-members.txt";
const LoadFailedText = "komponens could not load its counter. Reload the page.";
// Offline a reload brings nothing new: the kept files are mended only online.
const OfflineLoadFailedText = "komponens could not load its counter. Open the page once while online to repair it.";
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
let membersUrl = null;
let focusBeforeDialog = null;
// The count's text and what was counted, shown on the page once the dialog closes.
let shownOutcome = null;
// The count shown, and the file the drawing shows: the counted one or, while
// a comparison shows, its new file, on which Find, the path and Steps then
// work. Drawings asked of the worker: only the last one's answer shows.
let countedReply = null;
let drawnFile = null;
let drawingsAsked = 0;

function startWorker() {
  const counter = new Worker(new URL("worker.js", import.meta.url));
  counter.onmessage = ({ data: reply }) => {
    if (reply.comparison) comparisonAnswered(reply);
    else if (reply.drawing) drawingAnswered(reply);
    else countAnswered(reply);
  };
  // A worker.js or komponens.js that did not load, or a reply that could not
  // be read.
  counter.onerror = counter.onmessageerror = counterFailed;
  return counter;
}

function clearResult() {
  countedReply = drawnFile = null;
  drawingsAsked++;
  drawingSource.hidden = true;
  result.hidden = true;
  outcome.hidden = true;
  shownOutcome = null;
  sizesBody.replaceChildren();
  clearChart();
  if (membersUrl) URL.revokeObjectURL(membersUrl);
  membersUrl = null;
  clearDrawing();
  clearComparison();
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

function showResult(reply, file) {
  const rows = parseSizes(reply.sizes);
  showSizes(rows);
  drawChart(rows, reply.maxVertex);
  membersUrl = URL.createObjectURL(new Blob([reply.members], { type: "text/plain" }));
  result.hidden = false;
  // The panels read a step's or an edge's line back from what was counted.
  reply.countedFile = file;
  countedReply = reply;
  drawnFile = file;
  showDrawing(reply);
  shownFrom = { size: file.size, lastModified: file.lastModified };
  offerComparison(file);
}

// Counts what the page shows (a file or the typed edges), or, given an
// error, says it and counts nothing.
function count(error) {
  // Taken before Count is disabled, which takes the focus away from it.
  focusBeforeDialog = document.activeElement;
  clearResult();
  if (error) return showMessage(error, "en");
  const file = currentFile();
  if (isDroppedFolder(file)) return showMessage(FolderText, "en");
  countButton.disabled = true;
  worker ??= startWorker();
  running = { file, busyTimer: setTimeout(() => showBusy(true), BusyDelayMs), start: performance.now() };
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

// A measure of a count's phase. A browser whose measures take no options
// (before 2022) throws, and shows the count all the same.
function measure(name, options) {
  try {
    performance.measure(name, options);
  } catch {
    // not measured
  }
}

function countAnswered(reply) {
  if (!running) return;
  if (reply.loadFailed) return counterFailed();
  const { file, start, comparison } = running;
  // The page's side of a count's phases (the worker measures its own): from
  // Count to the reply, and from the reply to the dialog.
  const answered = performance.now();
  measure("komponens: Count to reply", { start, end: answered });
  endCount();
  // Another file chosen meanwhile: its table must not show this one's sizes.
  const current = currentFile() === file;
  if (reply.counted && current) showResult(reply, file);
  // A link's comparison, once its first side is counted.
  if (reply.counted && current && comparison) compareWith(comparison.file, comparison.swapped);
  if (current) shownOutcome = { text: reply.text, lang: reply.counted ? "hu" : "en", name: file?.name };
  // The count line is Hungarian, the error texts English.
  showMessage(reply.text, reply.counted ? "hu" : "en", reply.changed ? ChangedNote : "");
  measure("komponens: reply to dialog", { start: answered });
}

// The counter did not load or broke: the page's fault, not the file's. The
// next Count tries a fresh worker.
async function counterFailed() {
  worker?.terminate();
  worker = null;
  comparisonAnswered({ loadFailed: true });
  const failed = running;
  if (!failed) return;
  const text = (await serverReachable()) ? LoadFailedText : OfflineLoadFailedText;
  // Stopped meanwhile: nothing of it shows.
  if (running !== failed) return;
  endCount();
  showMessage(text, "en");
}

// Draws file, the counted one or a comparison's new file, counting it anew
// for a drawing of its own when it is not the counted one.
function drawFile(file) {
  const asked = ++drawingsAsked;
  if (!countedReply || file === drawnFile) return;
  if (file === countedReply.countedFile) return showCountedDrawing(countedReply, "");
  drawnFile = file;
  drawingSource.hidden = true;
  awaitDrawing(`Counting the comparison's new file, ${file.name}, to draw it…`);
  worker ??= startWorker();
  worker.postMessage({ file, drawing: asked });
}

function drawingAnswered(reply) {
  if (reply.drawing !== drawingsAsked || !countedReply) return;
  // A file that changed since it was compared: the comparison goes when
  // the page hears of it; the drawing meanwhile is the counted file's.
  if (!reply.counted) return showCountedDrawing(countedReply, "");
  reply.countedFile = reply.file;
  showCountedDrawing(reply, `The comparison's new file, ${reply.file.name}: the drawing, Find vertex, the path ` +
    "and Steps are of it.");
}

// source: which file the drawing shows, when it is not the one counted.
function showCountedDrawing(reply, source) {
  drawnFile = reply.countedFile;
  showDrawing(reply);
  drawingSource.textContent = source;
  drawingSource.hidden = !source;
}

// Stops the running count with its worker, so that nothing it would have
// answered ever shows; a fresh worker waits for the next Count.
function stopCount() {
  if (!running) return;
  worker?.terminate();
  worker = startWorker();
  endCount();
}

// Withdraws results that no longer belong to the chosen file, and says so.
async function checkResult() {
  const counted = shownFrom;
  if (!counted || await stillHolds(currentFile(), counted)) return true;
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
onTypedEdit(clearResult);
// Of several files dropped, only the first is chosen: say so.
onSeveralDropped((name) => {
  focusBeforeDialog = document.activeElement;
  showMessage(`Only ${name} is counted: one file at a time.`, "en");
});
// A link opened, damaged or not, is a graph chosen: it ends the running
// count, as a file chosen does, and is counted (or said to be unreadable).
startSharing((error, comparison) => {
  stopCount();
  dialog.close();
  count(error);
  if (running) running.comparison = comparison;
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

// A comparison runs in the counter's worker, after what it was given before.
connectComparison({
  post: (message) => {
    worker ??= startWorker();
    worker.postMessage(message);
  },
  // A comparison no longer wanted: a fresh worker rather than a wait for it.
  restart: () => {
    if (running) return;
    worker?.terminate();
    worker = startWorker();
  },
  holds: checkResult,
  // Find names a vertex's components in both files while a comparison shows.
  shown: (comparison, newFile) => {
    showComparedComponents(comparison);
    drawFile(comparison ? newFile : countedReply?.countedFile);
  },
});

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
