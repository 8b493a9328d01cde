// The page's counter: loads the engine's wasm once, when the page starts, and
// counts each file the page sends. The bytes go into Emscripten's in-memory
// file system, which keeps them in the browser's own buffer, and the engine
// reads them from there as komponens-count reads a file.
// The engine built with wasm SIMD where the browser validates a module that
// uses it (one function: i32.const 0, i8x16.splat), else the plain build.
const SimdProbe = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11];
importScripts(WebAssembly.validate(new Uint8Array(SimdProbe)) ? "komponens-simd.js" : "komponens.js");

const InputPath = "/edges.txt";

// What the error box says for a file the browser could not read, before the
// period rule: the browser's names for the failures the window knows.
const ReadErrors = {
  NotFoundError: "File not found",
  NotReadableError: "File access denied",
  SecurityError: "File access denied",
};
const OtherReadError = "I/O error 5";

const engine = createKomponens();

async function countFile(komponens, file) {
  // No file chosen is the window's empty path: the engine says what it says.
  if (!file) return komponens.countFile("");
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return { counted: false, text: komponens.errorBoxText(ReadErrors[error?.name] ?? OtherReadError) };
  }
  komponens.FS.writeFile(InputPath, bytes, { canOwn: true });
  try {
    return komponens.countFile(InputPath);
  } finally {
    komponens.FS.unlink(InputPath);
  }
}

onmessage = async ({ data }) => {
  let reply;
  try {
    reply = await countFile(await engine, data.file);
  } catch {
    // The wasm did not load (or the engine broke): the page gets an answer
    // rather than a Count that never ends.
    reply = { counted: false, text: `${OtherReadError}.` };
  }
  postMessage(reply);
};
