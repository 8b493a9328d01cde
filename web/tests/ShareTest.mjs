// The page's typed edges, its result line and its links, in Debian's
// Chromium: typed text counted as the bytes of a file holding it (against
// komponens-count on those bytes), the side Count counts, the line left on
// the page after the dialog, and links opened in a fresh page.
// Usage: node --test ShareTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_SITE
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, beforeEach, test } from "node:test";
import { deflateRawSync } from "node:zlib";

import { writeCases } from "./cases.mjs";
import * as harness from "./harness.mjs";
import { counterOutput } from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_SITE);

const dir = mkdtempSync(join(tmpdir(), "komponens-share-"));
const casesDir = join(dir, "cases");
let names;
let browser;
let page;
let origin;
let close;

before(async () => {
  mkdirSync(casesDir);
  names = writeCases(casesDir);
  const started = await harness.startSite(site, dir);
  ({ browser, close } = started);
  ({ origin } = started.server);
  await browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  page = await newPage();
  await page.setViewport({ width: 1100, height: 800 });
});

beforeEach(() => page.goto(`${origin}/`, { waitUntil: "networkidle0" }));

after(() => close?.());

const countLine = (path) => harness.countLine(counter, path);
const caseFile = (name) => join(casesDir, name);

// What komponens-count writes after the count line with --sizes, and with
// --members, for the file at path.
function counterDetails(path) {
  const after = (option) => {
    const out = counterOutput(counter, path, option);
    return out.subarray(out.indexOf(10) + 1).toString("utf8");
  };
  return { sizes: after("--sizes"), members: after("--members") };
}

// Keeps each blob the page makes a URL for, by URL: the page's policy lets
// nothing fetch a blob: URL back.
async function newPage() {
  const p = await browser.newPage();
  await p.evaluateOnNewDocument(() => {
    const blobs = (window.blobsByUrl = new Map());
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = create(blob);
      blobs.set(url, blob);
      return url;
    };
  });
  return p;
}

// The page's table as --sizes lines, and the members that Download members
// would save (caught at the link's click, read from its blob).
async function pageDetails(p) {
  const sizes = await p.$$eval("#sizes tbody tr", (rows) =>
    rows.map((row) => [...row.cells].map((cell) => cell.textContent).join("\t") + "\n").join(""));
  const members = await p.evaluate(() => new Promise((done) => {
    HTMLAnchorElement.prototype.click = function () {
      delete HTMLAnchorElement.prototype.click;
      window.blobsByUrl.get(this.href).text().then(done);
    };
    document.getElementById("download").click();
  }));
  return { sizes, members };
}

async function typeEdges(p, text) {
  await p.click("#typed-tab");
  await p.$eval("#typed", (area, value) => {
    area.value = value;
    area.dispatchEvent(new Event("input", { bubbles: true }));
  }, text);
}

async function countNow(p) {
  await p.click("#count");
  const text = await harness.dialogText(p);
  await harness.closeDialog(p);
  return text;
}

const outcome = (p) => p.$eval("#outcome", (line) => (line.hidden ? null : line.textContent));
const selectedTab = (p) => p.$eval('[role="tab"][aria-selected="true"]', (tab) => tab.id);

function utf8WithLf(bytes) {
  try {
    new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return false;
  }
  return !bytes.includes(13);
}

test("typed edges are counted as a file holding them: the counter's line, sizes and members", async () => {
  // Every case whose bytes a text area holds as they are, but those of a
  // megabyte and more: Chromium takes seconds to lay out each of them in a
  // text area, and the reading is the same as for a file, checked elsewhere.
  const typable = names.filter((name) => {
    const bytes = readFileSync(caseFile(name));
    return bytes.length < 100_000 && utf8WithLf(bytes);
  });
  assert.ok(typable.length >= 20, `only ${typable}`);
  await page.click("#typed-tab");
  for (const name of typable) {
    const path = caseFile(name);
    // Typed, counted, the dialog read and closed, in one step in the page.
    const text = await page.evaluate((value) => new Promise((done) => {
      const typed = document.getElementById("typed");
      const dialog = document.getElementById("message");
      typed.value = value;
      typed.dispatchEvent(new Event("input", { bubbles: true }));
      new MutationObserver((_, observer) => {
        if (!dialog.open) return;
        observer.disconnect();
        const text = document.getElementById("message-text").textContent;
        dialog.close();
        done(text);
      }).observe(dialog, { attributes: true });
      document.getElementById("count").click();
    }), readFileSync(path, "utf8"));
    const want = countLine(path);
    assert.equal(text, want, name);
    if (want.startsWith("Komponensek"))
      assert.deepEqual(await pageDetails(page), counterDetails(path), `${name}: sizes and members`);
    else
      assert.equal(await page.$eval("#result", (section) => section.hidden), true, `${name}: a table after an error`);
  }
});

test("Count counts the side shown; the result line stays after the dialog; a file dropped while typing is chosen", async () => {
  const file = caseFile("two-components.txt");
  const typed = caseFile("triangle.txt");
  await harness.choose(page, file);
  assert.equal(await countNow(page), countLine(file));
  assert.equal(await outcome(page), `${countLine(file)} (two-components.txt)`);

  await typeEdges(page, readFileSync(typed, "utf8"));
  assert.equal(await outcome(page), null, "the line stays after the typed edges changed");
  assert.equal(await countNow(page), countLine(typed));
  assert.equal(await outcome(page), `${countLine(typed)} (typed edges)`);
  assert.equal(await page.$eval("#outcome-text", (text) => text.lang), "hu");

  await page.click("#file-tab");
  assert.equal(await countNow(page), countLine(file), "the chosen file, kept while typing");
  await harness.choose(page, caseFile("bad-letter.txt"));
  assert.equal(await outcome(page), null, "the line stays after another file was chosen");
  assert.equal(await countNow(page), "Invalid numeric input.");
  assert.equal(await outcome(page), "Invalid numeric input. (bad-letter.txt)");

  // By keyboard: Tab to the selected tab, the arrows to the other, Tab into its side.
  await page.goto(`${origin}/`, { waitUntil: "networkidle0" });
  const focused = () => page.evaluate(() => document.activeElement.id);
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "file-tab");
  await page.keyboard.press("ArrowRight");
  assert.equal(await focused(), "typed-tab");
  assert.equal(await selectedTab(page), "typed-tab");
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "typed");
  await page.keyboard.type("1 2\n2 3\n");
  assert.equal(await countNow(page), countLine(typed));

  // A real drag from outside the browser while the typed edges are shown.
  await harness.drop(page, [file]);
  await page.waitForFunction(() => document.getElementById("file-tab").ariaSelected === "true");
  assert.equal(await page.$eval("#file", (input) => input.files[0]?.name), "two-components.txt");
  assert.equal(await countNow(page), countLine(file));
});

async function copyLink(p) {
  await p.evaluate(() => navigator.clipboard.writeText(""));
  await p.click("#copy-link");
  await p.waitForFunction(() => document.getElementById("link-status").textContent !== "");
  assert.equal(await p.$eval("#link-status", (s) => s.textContent), "Link copied.");
  return p.evaluate(() => navigator.clipboard.readText());
}

// Opens link in a fresh page: the dialog's text, the sizes and members, the
// text area and its note. olderBrowser: one without Uint8Array.fromBase64.
async function openLink(link, { olderBrowser = false } = {}) {
  const fresh = await newPage();
  try {
    if (olderBrowser) await fresh.evaluateOnNewDocument(() => { delete Uint8Array.fromBase64; });
    await fresh.goto(link);
    const text = await harness.dialogText(fresh);
    await harness.closeDialog(fresh);
    const shown = await fresh.$eval("#typed", (area) => area.value);
    const note = await fresh.$eval("#typed-note", (p) => (p.hidden ? null : p.textContent));
    const details = text.startsWith("Komponensek") ? await pageDetails(fresh) : null;
    assert.equal(await selectedTab(fresh), "typed-tab");
    // Count again counts the same bytes.
    assert.equal(await countNow(fresh), text, "Count after the link was opened");
    return { text, details, shown, note, outcome: await outcome(fresh) };
  } finally {
    await fresh.close();
  }
}

test("a link holds the typed edges, or a chosen file's bytes, and opens to the same count", async () => {
  const typed = caseFile("random-sparse.txt");
  await typeEdges(page, readFileSync(typed, "utf8"));
  const link = await copyLink(page);
  assert.match(link, new RegExp(`^${origin}/#[A-Za-z0-9_-]+$`));
  assert.equal(await page.url(), link, "the address holds the link");
  const opened = await openLink(link);
  assert.deepEqual({ text: opened.text, details: opened.details, shown: opened.shown, note: opened.note },
                   { text: countLine(typed), details: counterDetails(typed), shown: readFileSync(typed, "utf8"), note: null });
  assert.equal(opened.outcome, `${countLine(typed)} (typed edges)`);
  assert.equal((await openLink(link, { olderBrowser: true })).text, countLine(typed), "without Uint8Array.fromBase64");

  // Bytes a text area cannot hold as they are: counted all the same, and said so.
  for (const name of ["non-utf8-after-pair.txt", "cr-only.txt", "odd-forms.txt"]) {
    await page.goto(`${origin}/`, { waitUntil: "networkidle0" });
    await harness.choose(page, caseFile(name));
    const { text, shown, note } = await openLink(await copyLink(page));
    assert.deepEqual({ text, shown }, { text: countLine(caseFile(name)), shown: "" }, name);
    assert.match(note ?? "", /cannot be shown as text/, name);
  }

  // A link opened in the page already open counts too.
  await page.goto(`${origin}/`, { waitUntil: "networkidle0" });
  await page.evaluate((hash) => { location.hash = hash; }, new URL(link).hash);
  assert.equal(await harness.dialogText(page), countLine(typed));
  await harness.closeDialog(page);
  // Typing replaces the link's edges: the address no longer holds them.
  await typeEdges(page, "1 2\n");
  assert.equal(new URL(page.url()).hash, "");
  assert.equal(await countNow(page), "Komponensek száma: 9999");
});

test("a damaged link says it could not be read and counts nothing; a file over 64 KiB gets no link", async () => {
  // Not base64url, not deflated, and more bytes than a link holds.
  const overLong = deflateRawSync(Buffer.alloc(65537, "1 2\n")).toString("base64url");
  for (const damaged of ["not*base64", "AAAA", "bm90IGRlZmxhdGVk", overLong]) {
    const fresh = await newPage();
    await fresh.goto(`${origin}/#${damaged}`);
    assert.equal(await harness.dialogText(fresh), "This link's graph could not be read.", damaged.slice(0, 20));
    await harness.closeDialog(fresh);
    assert.equal(await fresh.$eval("#result", (section) => section.hidden), true, damaged);
    assert.equal(await outcome(fresh), null, damaged);
    await fresh.close();
  }

  const large = join(dir, "large.txt");
  const line = "1234 5678\n";
  writeFileSync(large, line.repeat(Math.floor(65536 / line.length)) + "1 2\n".padEnd(65536 % line.length + 1, " "));
  assert.equal(readFileSync(large).length, 65537);
  await harness.choose(page, large);
  await page.click("#copy-link");
  await page.waitForFunction(() => document.getElementById("link-status").textContent !== "");
  assert.match(await page.$eval("#link-status", (s) => s.textContent), /too large for a link/);
  assert.equal(new URL(page.url()).hash, "");
  // 64 KiB itself is not too large.
  writeFileSync(large, readFileSync(large).subarray(1));
  await harness.choose(page, large);
  assert.equal((await openLink(await copyLink(page))).text, countLine(large));
});
