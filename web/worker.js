// The page's counter: loads the engine's wasm once, when the page starts, and
// counts each file the page sends. The file stays the browser's: the engine
// reads it in blocks as it goes (platform/FileBrowser.cpp), so that no file is
// copied whole and any size counts.
// The engine built with wasm SIMD where the browser validates a module that
// uses it (one function: i32.const 0, i8x16.splat), else the plain build.
// A komponens.js that does not load stops this script here; the page hears of
// it as the worker's error.
const SimdProbe = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11];
importScripts(WebAssembly.validate(new Uint8Array(SimdProbe)) ? "komponens-simd.js" : "komponens.js");

const InputPath = "/chosen";

// What the error box says for a file the browser could not read, before the
// period rule: the browser's names for the failures the window knows.
const ReadErrors = {
  NotFoundError: "File not found",
  NotReadableError: "File access denied",
  SecurityError: "File access denied",
};
const OtherReadError = "I/O error 5";
// The browser's refusal of a file changed since it was chosen (or, rarely,
// whose permissions changed): the page says which, under the error.
const ChangedError = "NotReadableError";

// The engine's code runs at first in the browser's quick baseline compile,
// and a function that has run long enough is compiled again, optimised, for
// its next call: but a count runs its reading loop in one call, so the
// first count of a page would run unoptimised all the way, about twice as
// long. A count of a small generated file as the engine loads gets the
// optimised code ready before the first Count.
const WarmUpLines = 100_000;

function warmUp(komponens) {
  const start = performance.now();
  const bytes = new Uint8Array(WarmUpLines * 12);
  let length = 0;
  const put = (vertex, end) => {
    for (const digit of String(vertex)) bytes[length++] = digit.charCodeAt(0);
    bytes[length++] = end;
  };
  let state = 1;
  for (let line = 0; line < WarmUpLines; line++) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    put(1 + (state % komponens.MaxVertex), 32);
    put(1 + ((state >>> 16) % komponens.MaxVertex), 10);
  }
  komponens.FS.writeFile("/warm-up", bytes.subarray(0, length));
  komponens.countFile("/warm-up");
  komponens.FS.unlink("/warm-up");
  measure("komponens: warm-up", { start });
  return komponens;
}

const engine = createKomponens().then(warmUp);

// A measure of a count's phase. A browser whose measures take no options
// (before 2022) throws, and counts all the same.
function measure(name, options) {
  try {
    performance.measure(name, options);
  } catch {
    // not measured
  }
}
// A wasm that did not load is answered at each count; it is nobody's
// unhandled rejection.
engine.catch(() => {});

// The browser checks a chosen file again when it is read: one that changed
// since it was chosen fails here, with the browser's name for why. One that
// went away fails only when read whole; a part of it reads as no bytes.
function readFailure(file) {
  try {
    const first = new FileReaderSync().readAsArrayBuffer(file.size === 0 ? file : file.slice(0, 1));
    return first.byteLength === Math.min(file.size, 1) ? null : "NotFoundError";
  } catch (error) {
    return error?.name ?? "Error";
  }
}

function countFile(komponens, file) {
  // No file chosen is the window's empty path: the engine says what it says.
  if (!file) return komponens.countFile("");
  const checking = performance.now();
  const failure = readFailure(file);
  measure("komponens: check", { start: checking });
  if (failure) {
    const text = komponens.errorBoxText(ReadErrors[failure] ?? OtherReadError);
    return { counted: false, text, changed: failure === ChangedError };
  }
  komponens.blobFiles = new Map([[InputPath, file]]);
  try {
    return komponens.countFile(InputPath);
  } finally {
    komponens.blobFiles = null;
  }
}

// Two files compared, each bound as countFile binds one. A file the browser
// refuses is that side's error, the other still counted, as the engine
// counts both when one fails. names: what komponens-compare would be given.
const ComparedPaths = ["/compared-old", "/compared-new"];

function compareFiles(komponens, files, names) {
  const refusals = files.map(readFailure);
  const failures = refusals.map((failure) => (failure ? ReadErrors[failure] ?? OtherReadError : ""));
  komponens.blobFiles = new Map(files.map((file, side) => [ComparedPaths[side], file]));
  try {
    const changed = refusals.map((failure) => failure === ChangedError);
    return { ...komponens.compareFiles(...ComparedPaths, ...names, ...failures), changed, comparison: true };
  } finally {
    komponens.blobFiles = null;
  }
}

// The window's search over a count's drawn edges, for the page's Steps
// panel, which hears of the sort's progress meanwhile.
function searchSteps(komponens, edges) {
  try {
    const { order, queued } = komponens.searchSteps(edges, (placed, entries) => postMessage({ placed, entries }));
    return { order, queued };
  } catch {
    return { failed: true };
  }
}

onmessage = async ({ data }) => {
  const start = performance.now();
  let komponens;
  try {
    komponens = await engine;
  } catch {
    // Not the file's fault: the page says so in its own words.
    postMessage({ counted: false, text: "", loadFailed: true, comparison: Boolean(data.compare) });
    return;
  }
  if (data.steps) return postMessage(searchSteps(komponens, data.steps));
  if (data.compare) {
    let reply;
    try {
      reply = compareFiles(komponens, data.compare.files, data.compare.names);
    } catch {
      reply = { comparison: true, compared: false, broke: true };
    }
    measure("komponens: comparison", { start });
    return postMessage(reply);
  }
  if (data.vertexTexts) {
    return postMessage({ id: data.id, vertices: data.vertexTexts.map((text) => komponens.readVertex(text)) });
  }
  // The phases of a count, as performance measures for the page's benchmark
  // and the browser's profiler: the wait for the engine, the count (of it,
  // the check that the file is readable and the browser's reads of the
  // file) and the reply.
  const counting = performance.now();
  measure("komponens: engine wait", { start, end: counting });
  let reply;
  komponens.readTime = 0;
  try {
    reply = countFile(komponens, data.file);
  } catch {
    // The engine broke: the page gets an answer rather than a Count that
    // never ends.
    reply = { counted: false, text: `${OtherReadError}.` };
  }
  const replying = performance.now();
  measure("komponens: count", { start: counting, end: replying });
  measure("komponens: count's reads", { start: counting, duration: komponens.readTime ?? 0 });
  // A count for the drawing of a comparison's new file names its file.
  if (data.drawing) Object.assign(reply, { drawing: data.drawing, file: data.file });
  postMessage(reply);
  measure("komponens: reply", { start: replying });
};

// A message that could not be read: the page cannot reach its counter.
onmessageerror = () => postMessage({ counted: false, text: "", loadFailed: true });
