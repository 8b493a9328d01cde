// The edge-list files both web tests count, written into a folder: the
// examples, generated graphs and shapes, and every way a file's content can
// be refused. Each is compared with komponens-count on the same file, so a
// case names its bytes, not its answer.
import { copyFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { random } from "./harness.mjs";

const examples = new URL("../../examples/", import.meta.url).pathname;
const MaxPairs = 5_000_000;

function lines(count, line) {
  const parts = new Array(count);
  for (let i = 0; i < count; i++) parts[i] = line(i);
  return parts.join("");
}

// count lines of two vertex numbers in 1..vertices.
export function randomPairs(count, vertices, seed) {
  const next = random(seed);
  const vertex = () => 1 + Math.floor(next() * vertices);
  return lines(count, () => `${vertex()} ${vertex()}\n`);
}

// The same edge run times in a row, vertex after vertex: the window's slow
// class, which the counter must not have.
const repeated = (times, edge) => lines(9999 * times, (i) => edge(1 + Math.floor(i / times)));

// name: bytes (a string is taken as Latin-1, so "\xff" is the byte 0xFF).
const generated = {
  "empty.txt": "",
  "random-100k.txt": randomPairs(100_000, 10_000, 1),
  "random-sparse.txt": randomPairs(4_000, 10_000, 2),
  "random-small-graph.txt": randomPairs(3_000, 2_500, 3),
  "slow-chain.txt": repeated(50, (v) => `${v} ${v + 1}\n`),
  "slow-loops.txt": repeated(50, (v) => `${v} ${v}\n`),
  "ring-lattice.txt": lines(10_000 * 20, (i) => `${1 + Math.floor(i / 20)} ${1 + ((Math.floor(i / 20) + (i % 20) + 1) % 10_000)}\n`),
  "odd-forms.txt": "+5 0006\r\n$A 0xb\nx1F X20\n7\n8 ignored text\n\x0012\t13\x0b\n",
  "ctrl-z.txt": "1 2\n\x1a3 4\n",
  "cr-only.txt": "1 2\r3 4\r5 6\r",
  "nul-blanks.txt": "1\x002\x00\n3\x004\n",
  "blank-pass.txt": "1 2\n0 0\n\n   \n",
  "long-run.txt": `${"0".repeat(31)}1 2\n${"0".repeat(40)}3\n`,
  "non-utf8-after-pair.txt": "1 2 \xff\xfe\xe9t\xe9\n3 4 \xc3\x28\n",
  "non-utf8-number.txt": "1 2\n\xff 3\n",
  "latin1-name-text.txt": "10 20 gr\xe1f\n",
  "bad-letter.txt": "1 2\n3 x\n",
  "bad-fraction.txt": "3.5 1\n",
  "bad-bom.txt": "\xef\xbb\xbf1 2\n",
  "bad-comment.txt": "# edges\n1 2\n",
  "bad-hex.txt": "$G 1\n",
  "range-zero.txt": "0 5\n",
  "range-high.txt": "1 10001\n",
  "range-negative.txt": "-1 2\n",
  "range-hex-pattern.txt": "$FFFFFFFF 1\n",
  "range-missing-partner.txt": "1 2\n3\n",
  "limit.txt": "1 2\n".repeat(MaxPairs),
  "limit-then-blank.txt": "1 2\n".repeat(MaxPairs) + "0 0\n\n",
  "limit-plus-one.txt": "1 2\n".repeat(MaxPairs) + "3 4\n",
};

// Writes every case into dir; returns the file names, examples first.
export function writeCases(dir) {
  const names = [];
  for (const name of readdirSync(examples).sort()) {
    copyFileSync(join(examples, name), join(dir, name));
    names.push(name);
  }
  for (const [name, text] of Object.entries(generated)) {
    writeFileSync(join(dir, name), Buffer.from(text, "latin1"));
    names.push(name);
  }
  return names;
}
