// The Steps panel below the drawing: how the components are found, step by
// step, in two ways (walkthroughs.js): pair by pair in the file's order, and
// the search the window counts with, which the engine runs in a worker of
// its own when its tab is first opened. Steps show in the drawing when there
// is one and as text, a queue and pseudo-code whether or not there is.
import { number } from "../numbers.js";
import { readLine } from "./file-line.js";
import { entryText, readVertices } from "./vertex-box.js";
import { pairByPair, pseudoCode, theSearch } from "./walkthroughs.js";

// A search not answered by then says so, with Cancel.
const SearchBusyDelayMs = 300;
// While playing, a screen reader hears the step at most once in this time.
const AnnounceEveryMs = 1000;

const section = document.getElementById("steps");
const note = document.getElementById("steps-note");
const body = document.getElementById("steps-body");
const tabs = [...section.querySelectorAll('[role="tab"]')];
const wayPanel = document.getElementById("steps-way");
const busy = document.getElementById("steps-busy");
const busyText = document.getElementById("steps-busy-text");
const busyButton = document.getElementById("steps-busy-button");
const player = document.getElementById("steps-player");
const startButton = document.getElementById("steps-start");
const backButton = document.getElementById("steps-back");
const playButton = document.getElementById("steps-play");
const forwardButton = document.getElementById("steps-forward");
const endButton = document.getElementById("steps-end");
const speedInput = document.getElementById("steps-speed");
const slider = document.getElementById("steps-slider");
const where = document.getElementById("steps-where");
const text = document.getElementById("steps-text");
const live = document.getElementById("steps-live");
const queue = document.getElementById("steps-queue");
const code = document.getElementById("steps-code");


let reply = null;      // the count whose steps are shown
let ways = {};         // each way's record once made: { pairs, search }
let at = {};           // each way's step
let way = "pairs";     // the way shown
let search = null;     // the search's worker at work: { worker, timer }
let searchNews = null; // what the search tab says of it: { message, action }
let playing = null;    // { frame, last, carry, announced } while playing
let drawFrame = 0;     // a drawing asked for the next frame
let drawReady = 0;     // the earliest time for the next drawing
let drawWanted = false; // a step shown since the last drawing began
let looks = null;      // { vertices, edges }, reused from step to step
let drawLooks = null;  // what draws a step's looks in the drawing

const current = () => ways[way];

// counted: a count's reply (see web/Binding.cpp). draw(looks) draws a step's
// looks ({ vertices, edges }, or null for the finished drawing) in the
// drawing, and does nothing without a picture.
export function showSteps(counted, draw) {
  clearSteps();
  // The drawing says in its own line what the steps work on.
  if (!counted.drawable) return;
  section.hidden = false;
  body.hidden = false;
  reply = counted;
  drawLooks = draw;
  looks = { vertices: new Uint8Array(reply.maxVertex + 1), edges: new Uint8Array(reply.edges.length / 2) };
  ways = { pairs: pairByPair(reply) };
  at = { pairs: ways.pairs.steps - 1 };
  choose("pairs");
}

export function clearSteps() {
  pause();
  stopSearch();
  cancelAnimationFrame(drawFrame);
  drawFrame = 0;
  drawWanted = false;
  reply = drawLooks = null;
  ways = {};
  at = {};
  looks = null;
  searchNews = null;
  busy.hidden = true;
  section.hidden = true;
  note.textContent = "";
  clearLineAndJumps();
}

// Playing stops when the user asks the drawing for something else.
export const pauseSteps = () => pause();

function choose(name, focus = false) {
  pause();
  way = name;
  for (const tab of tabs) {
    const selected = tab.dataset.way === name;
    tab.setAttribute("aria-selected", String(selected));
    tab.tabIndex = selected ? 0 : -1;
    if (selected) wayPanel.setAttribute("aria-labelledby", tab.id);
  }
  if (focus) tabs.find((tab) => tab.dataset.way === name).focus();
  const { leftOut } = ways.pairs;
  note.textContent = name === "pairs" && leftOut > 0 ?
    `This file has ${number(reply.pairCount)} pairs: the steps go through the first ${number(reply.maxSteppedPairs)} ` +
    `and leave out ${number(leftOut)}, so the last step's count is the count so far.` : "";
  // A line's indent, four spaces a level, becomes its depth, so that a line
  // that wraps keeps it (a hanging indent) and the loops' nesting shows.
  code.replaceChildren(...pseudoCode(reply.maxVertex)[name].map((line) => {
    const item = document.createElement("li");
    item.textContent = line.trimStart();
    item.dataset.depth = String((line.length - item.textContent.length) / 4);
    return item;
  }));
  if (name === "search" && !ways.search && !search && !searchNews) startSearch();
  showBusy();
  show(true);
}

// The search over the drawn edges, in the engine, in a worker of its own so
// that Cancel can stop it without touching the counter.
function startSearch() {
  const worker = new Worker(new URL("../worker.js", import.meta.url));
  const slow = "Sorting the edges by their first vertex takes a while on this graph";
  search = { worker, timer: setTimeout(() => showBusy(`${slow}…`, "Cancel"), SearchBusyDelayMs) };
  const counted = reply;
  // A stopped worker's last words are not heard.
  const failed = () => {
    if (search?.worker !== worker) return;
    stopSearch();
    showBusy("The search could not be run.", "Try again");
  };
  worker.onmessage = ({ data }) => {
    if (search?.worker !== worker) return;
    if (data.placed !== undefined) {
      if (searchNews) showBusy(`${slow}: ${Math.floor((100 * data.placed) / Math.max(1, data.entries))}% in place…`, "Cancel");
      return;
    }
    if (data.failed) return failed();
    stopSearch();
    ways.search = theSearch(data, counted);
    at.search = ways.search.steps - 1;
    searchNews = null;
    showBusy();
    if (way === "search") show(true);
  };
  worker.onerror = failed;
  worker.postMessage({ steps: counted.edges });
}

function stopSearch() {
  if (!search) return;
  clearTimeout(search.timer);
  search.worker.terminate();
  search = null;
}

// Says message about the search, with a button for action, on its tab;
// without them, what it said last.
function showBusy(message, action) {
  if (message) searchNews = { message, action };
  busy.hidden = !searchNews || way !== "search";
  if (!searchNews) return;
  busyText.textContent = searchNews.message;
  busyButton.textContent = searchNews.action;
}

busyButton.addEventListener("click", () => {
  if (search) {
    stopSearch();
    showBusy("The search was cancelled.", "Run the search");
  } else {
    searchNews = null;
    showBusy();
    startSearch();
    show(true);
  }
});

// Shows the way's current step: its text, place and queue at once, the
// drawing at the next frame. announce: said to a screen reader too.
function show(announce) {
  showLineAndJumps();
  const steps = current();
  player.hidden = !steps;
  if (!steps) {
    requestDraw();
    return;
  }
  const k = at[way], last = steps.steps - 1;
  slider.max = String(last);
  slider.value = String(k);
  slider.setAttribute("aria-valuetext", `Step ${number(k)} of ${number(last)}`);
  where.textContent = `Step ${number(k)} of ${number(last)}`;
  text.textContent = steps.text(k);
  if (announce) live.textContent = text.textContent;
  queue.hidden = !steps.queue;
  if (steps.queue) {
    const { shown, rest } = steps.queue(k);
    queue.textContent = shown.length === 0 ? "The queue is empty." :
      `Queue: ${shown.join(" ")}${rest > 0 ? ` and ${number(rest)} more` : ""}`;
  }
  const line = steps.line(k);
  [...code.children].forEach((item, i) => {
    if (i === line) item.setAttribute("aria-current", "step");
    else item.removeAttribute("aria-current");
  });
  // Not disabled, which would drop the focus of the key that got there.
  for (const button of [startButton, backButton]) button.setAttribute("aria-disabled", String(k === 0));
  for (const button of [forwardButton, endButton]) button.setAttribute("aria-disabled", String(k === last));
  requestDraw();
}

// At most one drawn step a frame: steps faster than frames are drawn
// together. What a drawing cost shows in full only at the frame after it,
// once the picture it sent is drawn (by the processor, WebGL without a GPU,
// which the page's thread would otherwise wait on): the next drawing waits
// as long again, so that drawing takes at most about half the time and the
// page keeps answering meanwhile.
function requestDraw() {
  drawWanted = true;
  if (drawFrame) return;
  drawFrame = requestAnimationFrame(function draw(now) {
    if (now < drawReady) {
      drawFrame = requestAnimationFrame(draw);
      return;
    }
    drawWanted = false;
    const start = performance.now();
    const steps = current();
    // The finished drawing is the last step's, and the drawing's own
    // selection shows there.
    if (!steps || at[way] === steps.steps - 1) {
      drawLooks(null);
    } else {
      steps.look(at[way], looks.vertices, looks.edges);
      drawLooks(looks);
    }
    drawFrame = requestAnimationFrame(() => {
      const end = performance.now();
      drawReady = end + (end - start);
      drawFrame = 0;
      if (drawWanted) requestDraw();
    });
  });
}

// ---- The file's line of a pair's step, and the jumps beside the slider ----

const stepLine = document.getElementById("steps-line");
const nextButton = document.getElementById("steps-next");
const reachForm = document.getElementById("steps-reach-form");
const reachInput = document.getElementById("steps-reach-vertex");
const jumpText = document.getElementById("steps-jump-text");

// The jump to the next step that changes the count, by what that is in each
// way: pair by pair a join, in the search a component started.
const NextNames = { pairs: "Next join", search: "Next new component" };

let lineWanted = null;   // { file, start, k } of the line of the pair shown, or null
let lineReading = false; // a line is being read
let jumpAt = null;       // the way and step that jumpText speaks of: { way, k }

function clearLineAndJumps() {
  lineWanted = null;
  stepLine.hidden = true;
  stepLine.replaceChildren();
  jumpText.textContent = "";
  reachInput.value = "";
}

// The line of the pair shown, read from the file counted; the next jump's
// name; what was said of a jump, while its way is shown.
function showLineAndJumps() {
  const steps = current(), k = at[way];
  const file = reply?.countedFile, starts = reply?.pairLineStarts;
  lineWanted = steps && way === "pairs" && k > 0 && file && starts ? { file, start: starts[k - 1], k } : null;
  // What the line shows, for the page's tests: "reading", "shown", "none" or
  // "unreadable".
  stepLine.dataset.state = lineWanted ? "reading" : "none";
  if (!lineWanted) stepLine.hidden = true;
  else if (!lineReading) readStepLine();
  nextButton.textContent = NextNames[way];
  if (jumpAt?.way !== way || jumpAt.k !== k) jumpText.textContent = "";
}

// Reads the wanted line, and then the one wanted meanwhile, if another:
// one read at a time, however fast the steps go.
async function readStepLine() {
  lineReading = true;
  while (lineWanted) {
    const wanted = lineWanted;
    const line = await readLine(wanted.file, wanted.start);
    if (wanted !== lineWanted) continue;
    // A file that cannot be read any more shows no line rather than a wrong one.
    stepLine.hidden = line === null;
    stepLine.dataset.state = line === null ? "unreadable" : "shown";
    if (line !== null) {
      const label = document.createElement("span");
      label.className = "visually-hidden";
      label.textContent = "The line as read: ";
      const shown = document.createElement("span");
      shown.textContent = line === "" ? "(an empty line)" : line;
      if (line === "") shown.className = "note";
      stepLine.replaceChildren(label, shown);
      stepLine.dataset.step = String(wanted.k);
    }
    break;
  }
  lineReading = false;
}

// Says words of the jump to the step shown, until another is shown.
function sayJump(words) {
  jumpText.textContent = words;
  jumpAt = { way, k: at[way] };
}

nextButton.addEventListener("click", () => {
  const steps = current();
  if (!steps) return;
  pause();
  const from = at[way], k = steps.nextCountChange(from);
  if (k < 0) {
    sayJump(way === "pairs" ? `No pair after step ${number(from)} joins two components.` :
      `No component starts after step ${number(from)}.`);
    return;
  }
  sayJump("");
  go(k);
});

// The box is read as Find's is, by the engine; only the last question's
// answer jumps, and only on the count it was asked on.
let reachAsked = 0;
reachForm.addEventListener("submit", async (event) => {
  event.preventDefault();
  if (!current()) return;
  pause();
  const asked = ++reachAsked;
  const counted = reply;
  jumpText.setAttribute("aria-busy", "true");
  let read;
  try {
    [read] = await readVertices([reachInput.value]);
  } catch (error) {
    read = { message: error.message };
  }
  if (asked !== reachAsked) return;
  jumpText.removeAttribute("aria-busy");
  const steps = current();
  if (counted !== reply || !steps) return;
  if (read.kind !== "vertex") {
    reachInput.setAttribute("aria-invalid", "true");
    sayJump(read.message ?? entryText(read, reachInput.value, reply.maxVertex));
    return;
  }
  reachInput.removeAttribute("aria-invalid");
  const { vertex } = read;
  const k = steps.reached(vertex);
  if (k < 0) {
    const which = ways.pairs.leftOut > 0 ? `of the first ${number(steps.steps - 1)}` : "of the file";
    sayJump(`No pair ${which} names vertex ${vertex}.`);
    return;
  }
  go(k);
  sayJump(way === "pairs" ? `Step ${number(k)} is the first pair that names vertex ${vertex}.` :
    `Step ${number(k)} puts vertex ${vertex} on the queue.`);
});

function go(k) {
  const steps = current();
  if (!steps) return;
  at[way] = Math.max(0, Math.min(steps.steps - 1, k));
  show(!playing);
}

function speed() {
  const value = Math.round(Number(speedInput.value));
  return Number.isFinite(value) ? Math.max(1, Math.min(1000, value)) : 1;
}

function play() {
  const steps = current();
  if (!steps || playing) return;
  if (at[way] === steps.steps - 1) go(0);
  playing = { frame: 0, last: performance.now(), carry: 0, announced: performance.now() };
  playButton.textContent = "Pause";
  const tick = (now) => {
    playing.carry += ((now - playing.last) / 1000) * speed();
    playing.last = now;
    const moves = Math.floor(playing.carry);
    playing.carry -= moves;
    if (moves > 0) go(at[way] + moves);
    if (now - playing.announced >= AnnounceEveryMs) {
      playing.announced = now;
      live.textContent = text.textContent;
    }
    if (at[way] === steps.steps - 1) pause();
    else playing.frame = requestAnimationFrame(tick);
  };
  playing.frame = requestAnimationFrame(tick);
}

function pause() {
  if (!playing) return;
  cancelAnimationFrame(playing.frame);
  playing = null;
  playButton.textContent = "Play";
  live.textContent = text.textContent;
}

const byHand = (move) => () => {
  pause();
  move();
};
startButton.addEventListener("click", byHand(() => go(0)));
backButton.addEventListener("click", byHand(() => go(at[way] - 1)));
forwardButton.addEventListener("click", byHand(() => go(at[way] + 1)));
endButton.addEventListener("click", byHand(() => go(Infinity)));
playButton.addEventListener("click", () => (playing ? pause() : play()));
slider.addEventListener("input", byHand(() => go(Number(slider.value))));

for (const tab of tabs) tab.addEventListener("click", () => choose(tab.dataset.way));
tabs[0].parentElement.addEventListener("keydown", (event) => {
  const i = tabs.indexOf(document.activeElement);
  const to = { ArrowLeft: i - 1, ArrowRight: i + 1, Home: 0, End: tabs.length - 1 }[event.key];
  if (i < 0 || to === undefined) return;
  event.preventDefault();
  event.stopPropagation();
  choose(tabs[(to + tabs.length) % tabs.length].dataset.way, true);
});

// Keys anywhere in the panel but where the focus has keys of its own: the
// arrows step, Home and End go to either end, and Space plays and pauses.
// A field keeps all its keys and the slider its arrows, Home and End; on a
// button, Space presses that button.
const Keys = {
  " ": () => (playing ? pause() : play()),
  ArrowLeft: byHand(() => go(at[way] - 1)),
  ArrowRight: byHand(() => go(at[way] + 1)),
  Home: byHand(() => go(0)),
  End: byHand(() => go(Infinity)),
};
const keepsKey = (element, key) => element.matches("input:not([type=range]), textarea, select, [contenteditable]") ||
  (key === " " ? element.matches("button") : element.matches("input[type=range]"));
section.addEventListener("keydown", (event) => {
  const action = Keys[event.key];
  if (!action || !current() || keepsKey(event.target, event.key) || event.altKey || event.ctrlKey || event.metaKey) {
    return;
  }
  event.preventDefault();
  action();
});

// Whether the step shown is drawn yet, and when the next drawing may be: what
// the test build of the site lends the page's tests and bench
// (tests/site-hooks.js), as the drawing's canvas does not show it. Not in
// the site's bundle, which takes only what the drawing uses of this module.
export const drawingForTests = () => ({ pending: drawFrame !== 0 || drawWanted, readyAt: drawReady });
