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
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

const encode = async (bytes) => base64url(await deflate(bytes));

// A link holds at most MaxLinkBytes: a longer one was not made here, and a
// few bytes of it could inflate to more than the page's memory.
async function decode(text) {
  const reader = new Blob([fromBase64url(text)]).stream()
    .pipeThrough(new DecompressionStream("deflate-raw")).getReader();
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
