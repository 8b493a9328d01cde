// A link that holds the graph: the bytes, deflated and in base64url, after
// the address's "#", which browsers never send to a server. Opening one (or
// changing to one in an open page) shows its bytes as the typed edges and
// counts them. A comparison shown goes with it when both its sides fit in
// one link: the counted side's code, ".", the other side's, and ".s" when
// the counted side is the new one; opening it counts the first side as the
// typed edges and compares it with the second.

import { comparedSides } from "./compare.js";
import { currentFile, showTypedBytes, onTypedEdit } from "./typed.js";

const MaxLinkBytes = 64 * 1024;
const UnreadableLink = "This link's graph could not be read.";
// The second side of a comparison opened from a link.
const LinkedName = "linked edges";

const copyButton = document.getElementById("copy-link");
const status = document.getElementById("link-status");
const fileInput = document.getElementById("file");
const compareInput = document.getElementById("compare-file");

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function base64url(bytes) {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error("not base64url");
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text, { alphabet: "base64url" });
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  // Not Uint8Array.from, which lists a link's million bytes as values first.
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const encode = async (bytes) => base64url(await deflate(bytes));

// A link holds at most MaxLinkBytes: a longer one was not made here. Deflate
// inflates up to about 1,000 to 1, and the inflater takes each piece it is
// given in one go, so it gets the link a KiB at a time and stops at the
// limit: a small link of gigabytes never fills the page's memory.
const InflatePiece = 1024;

async function decode(text) {
  const input = fromBase64url(text);
  const inflater = new DecompressionStream("deflate-raw");
  const writer = inflater.writable.getWriter();
  // Each piece waits until the output of the last one has been read.
  const feeding = (async () => {
    for (let at = 0; at < input.length; at += InflatePiece) await writer.write(input.subarray(at, at + InflatePiece));
    await writer.close();
  })();
  // Told through the reader, or ended by its cancel.
  feeding.catch(() => {});
  const reader = inflater.readable.getReader();
  const chunks = [];
  let size = 0;
  for (let part = await reader.read(); !part.done; part = await reader.read()) {
    size += part.value.length;
    if (size > MaxLinkBytes) {
      reader.cancel();
      throw new Error("longer than a link holds");
    }
    chunks.push(part.value);
  }
  return new Uint8Array(await new Blob(chunks).arrayBuffer());
}

function say(text) {
  status.textContent = text;
}

// The address without a graph once the edges on the page are no longer its.
function forgetLink() {
  say("");
  if (location.hash) history.replaceState(null, "", location.pathname + location.search);
}

async function copyLink() {
  // What an earlier click said must not stand for this one meanwhile.
  say("");
  const file = currentFile();
  if (!file) return say("Choose a file or type the edges first.");
  if (file.size > MaxLinkBytes) return say("The graph is too large for a link (over 64 KiB).");
  const compared = comparedSides();
  const both = compared && compared.counted === file && file.size + compared.other.size <= MaxLinkBytes;
  let code;
  try {
    code = await encode(new Uint8Array(await file.arrayBuffer()));
    if (both) code += `.${await encode(new Uint8Array(await compared.other.arrayBuffer()))}${compared.swapped ? ".s" : ""}`;
  } catch {
    return say("The file could not be read.");
  }
  // Set without a hashchange: the page shows these edges already.
  history.replaceState(null, "", `${location.pathname}${location.search}#${code}`);
  const copied = both ? "Link to the comparison copied." :
    compared ? "Link copied, without the comparison: both sides are over 64 KiB together." : "Link copied.";
  try {
    await navigator.clipboard.writeText(location.href);
    say(copied);
  } catch {
    say("The link is in the address bar; copy it from there.");
  }
}

// Opens the graph in the address, if there is one; count(error, comparison)
// counts what is shown, or says error (and counts nothing); comparison, when
// the link has one, is { file, swapped }, what to compare the count with.
async function openLink(count) {
  const code = location.hash.slice(1);
  if (!code) return;
  say("");
  const [first, second, swapped] = code.split(".");
  let bytes, other = null;
  try {
    bytes = await decode(first);
    if (second !== undefined) other = await decode(second);
    if (bytes.length + (other?.length ?? 0) > MaxLinkBytes || (swapped ?? "s") !== "s") throw new Error("not a link");
  } catch {
    return count(UnreadableLink);
  }
  showTypedBytes(bytes);
  count(undefined, other && { file: new File([other], LinkedName, { type: "text/plain" }), swapped: swapped === "s" });
}

export function startSharing(count) {
  copyButton.addEventListener("click", copyLink);
  onTypedEdit(forgetLink);
  fileInput.addEventListener("change", forgetLink);
  compareInput.addEventListener("change", forgetLink);
  addEventListener("hashchange", () => openLink(count));
  openLink(count);
}
