// A link that holds the graph: the bytes, deflated and in base64url, after
// the address's "#", which browsers never send to a server. Opening one (or
// changing to one in an open page) shows its bytes as the typed edges and
// counts them.

import { currentFile, showTypedBytes, onTypedEdit } from "./typed.js";

const MaxLinkBytes = 64 * 1024;
const UnreadableLink = "This link's graph could not be read.";

const copyButton = document.getElementById("copy-link");
const status = document.getElementById("link-status");
const fileInput = document.getElementById("file");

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
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    return say("The file could not be read.");
  }
  // Set without a hashchange: the page shows these edges already.
  history.replaceState(null, "", `${location.pathname}${location.search}#${await encode(bytes)}`);
  try {
    await navigator.clipboard.writeText(location.href);
    say("Link copied.");
  } catch {
    say("The link is in the address bar; copy it from there.");
  }
}

// Opens the graph in the address, if there is one; count(error) counts what
// is shown, or says error (and counts nothing).
async function openLink(count) {
  const code = location.hash.slice(1);
  if (!code) return;
  say("");
  let bytes;
  try {
    bytes = await decode(code);
  } catch {
    return count(UnreadableLink);
  }
  showTypedBytes(bytes);
  count();
}

export function startSharing(count) {
  copyButton.addEventListener("click", copyLink);
  onTypedEdit(forgetLink);
  fileInput.addEventListener("change", forgetLink);
  addEventListener("hashchange", () => openLink(count));
  openLink(count);
}
