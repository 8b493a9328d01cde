// Where the edges come from: a chosen (or dropped) file, or text typed on the
// "Type" tab.
// Typed text is counted as the bytes of a file holding it in UTF-8, so the
// worker counts it exactly as it counts a file. A link's bytes that the text
// area cannot hold as they are stay the typed edges until the user types.

// The typed edges' name: what the result line says was counted.
const TypedName = "typed edges";

// What the page adds to the error of a file the browser refuses to read as
// it was chosen, counted or compared alike.
export const ChangedNote = "The file changed after it was chosen; choose it again.";

// Whether file still has the bytes it had when its size and time were taken
// (stamp). The same path chosen again fires no change; a file edited or
// deleted since keeps its old size and time in the page, but the browser
// refuses to read it (once read, as a counted or compared file was).
export async function stillHolds(file, stamp) {
  if (!file || file.size !== stamp.size || file.lastModified !== stamp.lastModified) return false;
  try {
    await file.slice(0, 1).arrayBuffer();
    return true;
  } catch {
    return false;
  }
}

const fileInput = document.getElementById("file");
const typed = document.getElementById("typed");
const note = document.getElementById("typed-note");
const tabs = [...document.querySelectorAll('#count-form [role="tab"]')];
const placeholder = typed.placeholder;

// Folders dropped: the browser lists them as files that cannot be read.
const droppedFolders = new WeakSet();
// Told the name of the one file chosen when several were dropped.
let severalDropped = () => {};

// The File for what is typed, made once per edit, so that a reply can tell
// whether the edges it counted are still the ones on the page.
let typedFile = null;

function select(tab, focus = false) {
  for (const each of tabs) {
    const selected = each === tab;
    each.setAttribute("aria-selected", String(selected));
    each.tabIndex = selected ? 0 : -1;
    document.getElementById(each.getAttribute("aria-controls")).hidden = !selected;
  }
  if (focus) tab.focus();
}

const typing = () => tabs[1].getAttribute("aria-selected") === "true";

function showFileSide() {
  select(tabs[0]);
}

function typedEdges() {
  typedFile ??= new File([new TextEncoder().encode(typed.value)], TypedName, { type: "text/plain" });
  return typedFile;
}

// What Count counts: the chosen file (null if none), or the typed edges.
export function currentFile() {
  return typing() ? typedEdges() : fileInput.files[0] ?? null;
}

// The side that Count does not count now, to compare with what it counted:
// the chosen file beside the typed edges, or the typed edges (when there are
// any) beside a chosen file. Null when there is none.
export function otherSide() {
  if (typing()) return fileInput.files[0] ?? null;
  return typedFile !== null || typed.value !== "" ? typedEdges() : null;
}

// Shows bytes (a link's) as the typed edges; true if the text area holds
// them as they are, else they are kept as they are and the note says so.
export function showTypedBytes(bytes) {
  select(tabs[1]);
  let text = null;
  try {
    text = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {}
  // The text area turns CR into LF, and may change what else it cannot hold.
  if (text !== null) typed.value = text;
  const exact = text !== null && typed.value === text;
  if (!exact) typed.value = "";
  note.hidden = exact;
  // An example in an empty text area would read as the link's edges.
  typed.placeholder = exact ? placeholder : "";
  note.textContent = exact ? "" :
    `These ${bytes.length.toLocaleString("en")} bytes cannot be shown as text; Count counts them as they are ` +
    "until you type here.";
  typedFile = new File([bytes], TypedName, { type: "text/plain" });
  return exact;
}

// Whether file (currentFile's) is a folder that was dropped.
export function isDroppedFolder(file) {
  return droppedFolders.has(file);
}

// Calls told with the chosen file's name when several files were dropped.
export function onSeveralDropped(told) {
  severalDropped = told;
}

// Calls changed after every edit of the typed edges.
export function onTypedEdit(changed) {
  typed.addEventListener("input", changed);
}

typed.addEventListener("input", () => {
  typedFile = null;
  note.hidden = true;
  typed.placeholder = placeholder;
});

for (const tab of tabs) tab.addEventListener("click", () => select(tab));

// Arrow keys move between the tabs, Home and End to the first and last.
tabs[0].parentElement.addEventListener("keydown", (event) => {
  const at = tabs.indexOf(document.activeElement);
  if (at < 0) return;
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: tabs.length - 1 }[event.key];
  if (to === undefined) return;
  event.preventDefault();
  select(tabs[(to + tabs.length) % tabs.length], true);
});

// A file chosen or dropped while typing is what Count counts next.
fileInput.addEventListener("change", showFileSide);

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
  if (dropped.length > 1 && !folder) severalDropped(file.name);
});

// What was dropped, in order, each with whether it is a folder. Read during
// the drop: the browser empties the list after it.
function droppedEntries(data) {
  return [...data.items].filter((item) => item.kind === "file")
    .map((item) => ({ file: item.getAsFile(), folder: item.webkitGetAsEntry()?.isDirectory ?? false }));
}
