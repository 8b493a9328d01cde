// The page in Chromium against what a careless or unlucky user meets: a copy
// of the site whose counter does not load, a file of 2 GiB and more, a file
// changed or replaced while its count runs or after it, drops of folders
// and of several files, and a small link that inflates to gigabytes.
// Usage: node --test HostileTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_SITE (and KOMPONENS_SHOTS for the
//   screenshots of what only this test's stand-ins reach: scripts/screenshots)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { constants, deflateRawSync } from "node:zlib";

import * as harness from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_SITE);

const LoadFailed = "komponens could not load its counter. Reload the page.";
const ChangedNote = "The file changed after it was chosen; choose it again.";
// Count would refuse the file: it has to be chosen again.
const ChangedSinceCount = "The file has changed since it was counted. Choose it again to count it.";

const dir = mkdtempSync(join(tmpdir(), "komponens-hostile-"));
const downloads = join(dir, "downloads");
let server;
let browser;
let close;

before(async () => {
  mkdirSync(downloads);
  ({ server, browser, close } = await harness.startSite(site, dir));
});

after(() => close?.());

function writeCase(name, text) {
  const path = join(dir, name);
  writeFileSync(path, text);
  return path;
}

// Each page in a browser context of its own, past the site's service worker,
// which would answer from its cache instead of the server (or the stand-in).
async function newPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setBypassServiceWorker(true);
  return page;
}

const closePage = (page) => page.browserContext().close();

async function openPage() {
  const page = await newPage();
  await page.setViewport({ width: 1100, height: 800 });
  await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
  return page;
}

// A page whose worker is a stand-in that holds every count until the page
// says "answer" on the "stand-in" channel, then answers them all in order:
// a count lasts as long as the test needs, and a stopped count that still
// answers can be caught at a point of the test's choosing. The page's
// window.held lists what the channel carried, the names held among it.
async function openSlowPage() {
  const page = await newPage();
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (!request.url().endsWith("/worker.js")) return request.continue();
    request.respond({ contentType: "text/javascript", body: `const held = [];
      const channel = new BroadcastChannel("stand-in");
      channel.onmessage = () => held.splice(0).forEach((name) =>
        postMessage({ counted: true, text: "done " + name, sizes: "1\\t10000\\n", members: "", maxDrawnEdges: 50000 }));
      onmessage = ({ data }) => {
        held.push(data.file.name);
        channel.postMessage(data.file.name);
      };` });
  });
  await page.evaluateOnNewDocument(() => {
    window.held = [];
    new BroadcastChannel("stand-in").onmessage = ({ data }) => window.held.push(data);
  });
  await page.goto(`${server.origin}/`, { waitUntil: "networkidle0" });
  // Every text the dialog opens with, in order.
  await page.evaluate(() => {
    const dialog = document.getElementById("message");
    window.dialogTexts = [];
    new MutationObserver(() => {
      if (dialog.open) window.dialogTexts.push(document.getElementById("message-text").textContent);
    }).observe(dialog, { attributes: true });
  });
  return page;
}

// Counts the file at path, then lets every held count of the stand-in
// answer: the texts the dialog showed. A stopped count that still answers
// comes first, or instead of the new one.
async function countReleased(page, path) {
  await harness.choose(page, path);
  await page.click("#count");
  await page.waitForFunction(() => document.getElementById("count").disabled);
  await page.evaluate(() => new BroadcastChannel("stand-in").postMessage("answer"));
  await page.waitForFunction(() => window.dialogTexts.length > 0 && document.getElementById("message").open);
  const texts = await page.evaluate(() => window.dialogTexts);
  await harness.closeDialog(page);
  await page.evaluate(() => { window.dialogTexts = []; });
  return texts;
}

const dialogOpen = (page) => page.$eval("#message", (dialog) => dialog.open);
const countEnabled = (page) => page.$eval("#count", (button) => !button.disabled);
const resultShown = (page) => page.$eval("#result", (section) => !section.hidden);

// The dialog's text, waited for at most ms (a page that hangs fails here
// rather than at the test runner's limit).
async function dialogWithin(page, ms = 10_000) {
  await page.waitForSelector("dialog#message[open]", { timeout: ms });
  return page.$eval("#message-text", (p) => p.textContent);
}

// The dialog's second line, "" when it has none.
const dialogNote = (page) => page.$eval("#message", (dialog) => {
  const note = dialog.querySelector("#message-note");
  return note && !note.hidden ? note.textContent : "";
});

test("a counter that does not load is told as the page's own failure, and Count works again", async () => {
  const path = writeCase("triangle.txt", "1 2\n2 3\n3 1\n");
  const want = harness.countLine(counter, path);
  const failures = {
    missing: (response) => response.writeHead(404).end(),
    dropped: (response) => response.destroy(),
  };
  // A connection dropped fails the scripts as a 404 does; the wasm has a
  // second way in (a fetch, then a synchronous request), so both for it.
  // Chromium has wasm SIMD, so the worker loads the SIMD build.
  const cases = [["/worker.js", "missing"], ["/komponens-simd.js", "missing"], ["/komponens-simd.js", "dropped"],
                 ["/komponens-simd.wasm", "missing"], ["/komponens-simd.wasm", "dropped"]];
  for (const [file, how] of cases) {
    const what = `${file} ${how}`;
    // The site keeps these files in a folder named by its version.
    server.respond = (requested, response) => requested.endsWith(file) && (failures[how](response), true);
    const page = await openPage();
    try {
      await harness.choose(page, path);
      await page.click("#count");
      assert.equal(await dialogWithin(page), LoadFailed, what);
      assert.equal(await dialogNote(page), "", what);
      assert.equal(await page.$eval("#message-text", (p) => p.lang), "en", what);
      if (file === "/komponens-simd.wasm" && how === "missing")
        await harness.screenshot(page, "desktop-light-load-failed");
      await harness.closeDialog(page);
      assert.ok(await countEnabled(page), `${what}: Count still disabled`);
      assert.ok(await page.$eval("#busy", (busy) => busy.hidden), `${what}: "Counting…" still shown`);
      // The site mended: the next Count loads the counter afresh.
      server.respond = null;
      assert.equal(await harness.countChosen(page, path), want, `${what}, then mended`);
    } finally {
      server.respond = null;
      await closePage(page);
    }
  }
});

test("a file of 2 GiB and more is counted, read in blocks", async (t) => {
  // A pair and the end of data (Ctrl-Z), then zeros to 2 GiB and one byte:
  // sparse, so no disk is used, and a reader that takes only the blocks it
  // needs is done at once.
  const path = writeCase("huge.txt", "1 2\n\x1a");
  try {
    execFileSync("truncate", ["-s", String(2 ** 31 + 1), path], { stdio: "pipe" });
  } catch (error) {
    t.skip(`this file system cannot hold a sparse file of 2 GiB: ${error.stderr?.toString().trim() || error}`);
    return;
  }
  const page = await openPage();
  try {
    await harness.choose(page, path);
    const start = performance.now();
    await page.click("#count");
    assert.equal(await dialogWithin(page, harness.waitMs(30_000)), harness.countLine(counter, path));
    t.diagnostic(`2 GiB + 1 byte counted in ${Math.round(performance.now() - start)} ms`);
  } finally {
    await closePage(page);
    rmSync(path);
  }
});

test("another file chosen or dropped during a count stops it; Cancel stops it too", async () => {
  const slowFile = writeCase("slow.txt", "");
  const laterFile = writeCase("later.txt", "");
  const page = await openSlowPage();
  const counting = () => page.waitForFunction(() => document.getElementById("count").disabled);
  const stopped = () => page.waitForFunction(() =>
    !document.getElementById("count").disabled && document.getElementById("busy").hidden);
  try {
    for (const how of ["chosen", "dropped"]) {
      await harness.choose(page, slowFile);
      await page.click("#count");
      await counting();
      if (how === "chosen") await harness.choose(page, laterFile);
      else await harness.drop(page, [laterFile]);
      await stopped();
      assert.deepEqual(await countReleased(page, laterFile), ["done later.txt"],
                       `another file ${how}: the dialogs after the stopped count was let go`);
    }

    await harness.choose(page, slowFile);
    await page.click("#count");
    await page.waitForSelector("#cancel", { visible: true });
    await harness.screenshot(page, "desktop-light-cancel");
    await page.click("#cancel");
    await stopped();
    await page.waitForFunction(() => document.activeElement.id === "count");
    assert.deepEqual(await countReleased(page, laterFile), ["done later.txt"],
                     "the dialogs after the cancelled count was let go");
  } finally {
    await closePage(page);
  }
});

test("typing during a count of typed edges: the dialog says what was counted, and no result shows for text no longer there", async () => {
  const page = await openSlowPage();
  const type = (text) => page.$eval("#typed", (area, value) => {
    area.value = value;
    area.dispatchEvent(new Event("input", { bubbles: true }));
  }, text);
  try {
    await page.click("#typed-tab");
    for (const edited of [false, true]) {
      await type("1 2\n");
      await page.click("#count");
      await page.waitForFunction(() => document.getElementById("count").disabled);
      if (edited) await type("1 2\n3 4\n");
      await page.evaluate(() => new BroadcastChannel("stand-in").postMessage("answer"));
      await page.waitForFunction(() => window.dialogTexts.length > 0 && document.getElementById("message").open);
      assert.equal(await page.evaluate(() => window.dialogTexts.join()), "done typed edges");
      await harness.closeDialog(page);
      await page.evaluate(() => { window.dialogTexts = []; });
      assert.equal(await resultShown(page), !edited, edited ? "edited: a result shown" : "a result not shown");
      assert.equal(await page.$eval("#outcome", (p) => !p.hidden), !edited, "the result line");
    }
  } finally {
    await closePage(page);
  }
});

test("by keyboard during a count: Cancel takes the focus when it shows, Esc or Cancel stops it, Count has the focus back", async () => {
  const slowFile = writeCase("slow.txt", "");
  const laterFile = writeCase("later.txt", "");
  const page = await openSlowPage();
  const focusOn = (id, what) => page.waitForFunction((id) => document.activeElement?.id === id, { timeout: 10_000 }, id)
    .catch(async () => assert.fail(`${what}: the focus on ${await page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName)}`));
  try {
    await harness.choose(page, slowFile);
    for (const key of ["Escape", "Enter", " "]) {
      await page.focus("#count");
      await page.keyboard.press("Enter");
      await page.waitForSelector("#cancel", { visible: true });
      await focusOn("cancel", `"Counting…" shown, then ${JSON.stringify(key)}`);
      await page.keyboard.press(key);
      await page.waitForFunction(() => document.getElementById("busy").hidden);
      await focusOn("count", `the count stopped by ${JSON.stringify(key)}`);
      assert.equal(await dialogOpen(page), false, key);
    }
    // Nothing of the stopped counts shows; a count that ends opens the
    // dialog, which gives the focus back to Count.
    assert.deepEqual(await countReleased(page, laterFile), ["done later.txt"]);
    await focusOn("count", "the dialog closed");
  } finally {
    await closePage(page);
  }
});

test("a link opened during a count, by address or Forward, or damaged, ends the count and is counted or refused", async () => {
  const slowFile = writeCase("slow.txt", "");
  const laterFile = writeCase("later.txt", "");
  const link = deflateRawSync("1 2\n").toString("base64url");
  const page = await openSlowPage();
  const setHash = (hash) => page.evaluate((hash) => { location.hash = hash; }, hash);
  // Lets the link's count answer once the stand-in holds it.
  const answerLink = async () => {
    await page.waitForFunction(() => window.held.includes("typed edges"));
    await page.evaluate(() => {
      window.held = [];
      new BroadcastChannel("stand-in").postMessage("answer");
    });
  };
  const dialogSaid = async () => {
    await page.waitForFunction(() => window.dialogTexts.length > 0 && document.getElementById("message").open);
    return page.evaluate(() => window.dialogTexts.splice(0));
  };
  const cases = [
    ["opened", () => setHash(link), "done typed edges"],
    ["Forward", () => page.evaluate(() => history.forward()), "done typed edges"],
    ["damaged", () => setHash("AAAA"), "This link's graph could not be read."],
  ];
  try {
    for (const [how, open, want] of cases) {
      if (how === "Forward") {
        // The link one step ahead in the history.
        await setHash(link);
        await answerLink();
        await dialogSaid();
        await harness.closeDialog(page);
        await page.evaluate(() => history.back());
        await page.waitForFunction(() => location.hash === "");
      }
      await harness.choose(page, slowFile);
      await page.click("#count");
      await page.waitForFunction(() => document.getElementById("count").disabled);
      await open();
      if (want.startsWith("done")) await answerLink();
      assert.deepEqual(await dialogSaid(), [want], `a link ${how} during a count`);
      assert.equal(await resultShown(page), want.startsWith("done"), `${how}: the results shown`);
      await harness.closeDialog(page);
      assert.ok(await countEnabled(page), `${how}: Count still disabled`);
      // Nothing of the count the link ended shows later.
      assert.deepEqual(await countReleased(page, laterFile), ["done later.txt"], `${how}: after the link`);
    }
  } finally {
    await closePage(page);
  }
});

test("a file edited or deleted after its count: its results are withdrawn on focus and before a download", async () => {
  const page = await openPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior",
                 { behavior: "allow", downloadPath: downloads, browserContextId: page.browserContext().id });
  const edit = async (path) => {
    harness.rewrite(path, "1 2\n3 4\n");
    // The same path chosen again: the browser may fire no change.
    await harness.choose(page, path);
  };
  // Of the same size, the page's file left as it was: only the browser's
  // refusal to read it tells; chosen again: only its new time.
  const rewriteSameSize = (path) => harness.rewrite(path, "3 4\n");
  const rewriteSameSizeChosenAgain = async (path) => {
    harness.rewrite(path, "3 4\n");
    await harness.choose(page, path);
  };
  const remove = (path) => rmSync(path);
  try {
    for (const [when, change] of [["focus", edit], ["download", edit], ["focus", remove], ["focus", rewriteSameSize],
      ["focus", rewriteSameSizeChosenAgain]]) {
      const path = writeCase(`${change.name}-${when}.txt`, "1 2\n");
      await harness.countChosen(page, path);
      assert.ok(await resultShown(page), when);
      await change(path);
      if (when === "focus") await page.evaluate(() => window.dispatchEvent(new Event("focus")));
      else await page.click("#download");
      const what = `${change.name}, then ${when}`;
      assert.equal(await dialogWithin(page, 5000), ChangedSinceCount, what);
      await harness.closeDialog(page);
      assert.equal(await resultShown(page), false, `${what}: the old results still shown`);
    }
    // Changed between choosing and Count: the error and why.
    const path = writeCase("changed.txt", "1 2\n");
    await harness.chooseSettled(page, path);
    harness.rewrite(path, "1 2\n3 4\n");
    await page.click("#count");
    assert.equal(await dialogWithin(page), "File access denied.");
    assert.equal(await dialogNote(page), ChangedNote);
    await harness.screenshot(page, "desktop-light-changed");
    await harness.closeDialog(page);
    // The note belongs to that error alone.
    const fine = writeCase("fine.txt", "5 6\n");
    await harness.countChosen(page, fine);
    assert.equal(await dialogNote(page), "");
    // Downloads keep their order: had a withdrawn result been saved, it would
    // hold this name and the members saved now another.
    await page.click("#download");
    const saved = await harness.downloaded(join(downloads, "komponens-members.txt"));
    const members = harness.counterOutput(counter, fine, "--members");
    assert.ok(saved.equals(members.subarray(members.indexOf(10) + 1)),
              "the members of a withdrawn result were downloaded");
  } finally {
    await cdp.detach();
    await closePage(page);
  }
});

test("dropped folders and several files: a folder is refused, the first file is chosen and the rest named", async () => {
  const folder = join(dir, "folder");
  mkdirSync(folder);
  const first = writeCase("first.txt", "1 2\n");
  const second = writeCase("second.txt", "3 4\n");
  const page = await openPage();
  try {
    await harness.drop(page, [folder]);
    await page.click("#count");
    assert.equal(await dialogWithin(page), "File access denied.", "a folder dropped");
    await harness.closeDialog(page);

    for (const paths of [[folder, first], [first, second]]) {
      await harness.drop(page, paths);
      assert.match(await dialogWithin(page), /Only first\.txt is counted/, `${paths} dropped`);
      await harness.closeDialog(page);
      assert.equal(await page.$eval("#file", (input) => input.files[0]?.name), "first.txt");
      await page.click("#count");
      assert.equal(await dialogWithin(page), harness.countLine(counter, first), `${paths} dropped`);
      await harness.closeDialog(page);
    }
  } finally {
    await closePage(page);
  }
});

// The deflate-raw of size bytes of unit over and over, made without them:
// the first MiB, then a MiB that refers only to the 32 KiB before it, again
// and again, then the final block.
function inflatesTo(unit, size) {
  const block = Buffer.alloc(1 << 20, unit);
  const open = { level: 9, finishFlush: constants.Z_SYNC_FLUSH };
  const first = deflateRawSync(block, open);
  const next = deflateRawSync(block, { ...open, dictionary: block.subarray(-32768) });
  const blocks = Math.floor(size / block.length);
  return Buffer.concat([first, ...Array(blocks - 1).fill(next), deflateRawSync(Buffer.alloc(0))]);
}

const LongAddressMs = harness.waitMs(180_000);

test("a small link that inflates to gigabytes is refused in little more memory than one never inflated", async (t) => {
  // The renderers' peaks, from the kernel: what the page took at its worst.
  const root = await browser.target().createCDPSession();
  const renderers = async () => (await root.send("SystemInfo.getProcessInfo")).processInfo
    .filter((process) => process.type === "renderer").map((process) => process.id);
  const peakMiB = (pid) => Number(readFileSync(`/proc/${pid}/status`, "utf8").match(/VmHWM:\s+(\d+)/)[1]) / 1024;
  // Opened in a browser context of its own, so in renderers of its own: the
  // largest peak among them.
  const openedPeak = async (fragment) => {
    const before = new Set(await renderers());
    const page = await newPage();
    try {
      // An address of megabytes takes the browser and its remote control
      // seconds to pass round (15 s at 2 MB on a quiet 2-core machine), far
      // longer than any other page's start: its own bound, beyond a busy
      // machine's worst.
      await page.goto(`${server.origin}/#${fragment}`, { timeout: LongAddressMs });
      assert.equal(await dialogWithin(page, LongAddressMs), "This link's graph could not be read.");
      return Math.max(...(await renderers()).filter((pid) => !before.has(pid)).map(peakMiB));
    } finally {
      await closePage(page);
    }
  };
  // What the browser's own handling of so long an address takes, and room
  // for a peak's run-to-run spread (about 10 MiB): a link inflated whole
  // takes a GiB more.
  const SlackMiB = 32;
  for (const [what, unit, size] of [["1 GiB of \"1 2\\n\"", "1 2\n", 2 ** 30], ["1.4 GiB of zero bytes", 0, 1.4 * 2 ** 30]]) {
    const link = inflatesTo(unit, size).toString("base64url");
    // The same length, refused before any inflating by its first character.
    const never = await openedPeak(`*${link.slice(1)}`);
    const inflated = await openedPeak(link);
    t.diagnostic(`${what} (${link.length} characters): renderer peak ${Math.round(inflated)} MiB, ` +
                 `${Math.round(never)} MiB for one never inflated`);
    assert.ok(inflated < never + SlackMiB, `${what}: ${Math.round(inflated)} MiB against ${Math.round(never)} MiB`);
  }
  await root.detach();
});
