// A line of the counted file, read back from the file itself for a step of
// "Pair by pair" and for each edge of a path: the count's record keeps where
// each stepped pair's line and each drawn edge's line begin
// (engine/CountRecord.h), and the page still holds the file it counted (a
// chosen file, or the typed edges' bytes), so only those bytes are read.

// The characters of a line shown; a longer line is cut there, with "…".
export const LineShownLength = 80;
// Enough bytes for that many characters of up to 4 bytes each, one more to
// tell that a line is longer, and a CR LF.
const LineReadBytes = 4 * (LineShownLength + 1) + 2;

const LineFeed = 0x0a;
// Ctrl-Z ends the data: the reader reads nothing after it.
const CtrlZ = 0x1a;

// Characters that would not show as themselves: C0 controls (but the tab,
// a blank like the space) and DEL as their pictures, C1 controls and the
// marks that reorder text around them as the replacement character.
function visible(char) {
  const code = char.codePointAt(0);
  if (code === 0x09) return char;
  if (code < 0x20) return String.fromCodePoint(0x2400 + code);
  if (code === 0x7f) return "\u2421";
  if ((code >= 0x80 && code <= 0x9f) || code === 0x061c || code === 0x200e || code === 0x200f ||
      (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069)) return "\ufffd";
  return char;
}

// The text of the line whose first bytes are bytes, as the page shows it:
// up to its LF (without the CR before it) or a Ctrl-Z, bytes that are not
// UTF-8 as the replacement character, every character visible, cut after
// LineShownLength characters. Only text: shown with textContent, never as
// HTML.
export function shownLine(bytes) {
  let end = bytes.findIndex((byte) => byte === LineFeed || byte === CtrlZ);
  const endsAtLf = end >= 0 && bytes[end] === LineFeed;
  if (end < 0) end = bytes.length;
  if (endsAtLf && end > 0 && bytes[end - 1] === 0x0d) end--;
  const chars = Array.from(new TextDecoder().decode(bytes.subarray(0, end)), visible);
  return chars.length > LineShownLength ? `${chars.slice(0, LineShownLength).join("")}…` : chars.join("");
}

// The line of file that begins at start (bytes from the file's start), as
// shownLine shows it; null when the file cannot be read, as when it changed
// after it was counted (the browser refuses a changed file).
export async function readLine(file, start) {
  try {
    return shownLine(new Uint8Array(await file.slice(start, start + LineReadBytes).arrayBuffer()));
  } catch {
    return null;
  }
}
