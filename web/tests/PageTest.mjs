// The page in Debian's Chromium, headless, driven as a user would: files
// chosen with the file input or dropped, Count pressed, the dialog read; the
// sizes table and the members download against komponens-count; keyboard
// use; a 5,000,000-line file; and every request the page makes.
// Usage: node --test PageTest.mjs
//   with KOMPONENS_COUNT and KOMPONENS_SITE
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, statSync, unlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { randomPairs, writeCases } from "./cases.mjs";
import * as harness from "./harness.mjs";
import { counterOutput } from "./harness.mjs";

const counter = resolve(process.env.KOMPONENS_COUNT);
const site = resolve(process.env.KOMPONENS_SITE);

const dir = mkdtempSync(join(tmpdir(), "komponens-page-"));
const casesDir = join(dir, "cases");
const downloads = join(dir, "downloads");

let served;  // the paths the server was asked for
let browser;
let page;
let origin;
let close;
const requests = [];  // every URL the page or its worker asked for

before(async () => {
  mkdirSync(casesDir);
  mkdirSync(downloads);
  writeCases(casesDir);
  const watchRequests = (p) => p.on("request", (request) => requests.push(request.url()));
  const opened = await harness.openSite(site, dir, { downloads, prepare: watchRequests });
  ({ browser, page, close } = opened);
  ({ origin, served } = opened.server);
});

// Each check starts from a freshly loaded page, so that one that fails
// leaves no open dialog or chosen file to the next.
beforeEach(() => page.reload({ waitUntil: "networkidle0" }));

after(() => close?.());

const countLine = (path) => harness.countLine(counter, path);
const dialogText = () => harness.dialogText(page);
const closeDialog = () => harness.closeDialog(page);
const choose = (path) => harness.choose(page, path);
const countChosen = (path) => harness.countChosen(page, path);

// "role: name" of everything a screen reader is given.
async function accessibleNames() {
  const named = [];
  const walk = (node) => {
    named.push(`${node.role}: ${node.name}`);
    node.children?.forEach(walk);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: true }));
  return named;
}

const resultShown = () => page.$eval("#result", (section) => !section.hidden);
const tableLines = () =>
  page.$$eval("#sizes tbody tr", (rows) => rows.map((row) => [...row.cells].map((c) => c.textContent).join("\t")));

test("the page loads its worker and wasm at once, then counts offline", async () => {
  // Chromium has wasm SIMD: the worker takes the SIMD build.
  for (const path of ["/worker.js", "/komponens-simd.js", "/komponens-simd.wasm", "/favicon.svg"])
    assert.ok(served.some((url) => url.endsWith(path)), `${path} was not loaded with the page: ${served}`);
  assert.equal(await page.title(), "Gráf komponens számítás");
  assert.equal(await page.$eval("html", (html) => html.lang), "en");
  assert.equal(await page.$eval("h1", (h1) => h1.lang), "hu");
  assert.equal(await page.$eval("#served", (notice) => getComputedStyle(notice).display), "none");
  // The label names the chooser, as a screen reader says it.
  const named = await accessibleNames();
  assert.ok(named.includes("button: Edge-list file"), `no chooser named by its label in ${named}`);
  assert.ok(named.includes("button: Count"), `no Count button in ${named}`);

  await page.setOfflineMode(true);
  try {
    assert.equal(await countChosen(join(casesDir, "triangle.txt")), countLine(join(casesDir, "triangle.txt")));
  } finally {
    await page.setOfflineMode(false);
  }
});

test("each file chosen and counted: the dialog says what komponens-count says", async () => {
  const names = ["triangle.txt", "path.txt", "two-components.txt", "odd-rules.txt", "bad-number.txt",
                 "empty.txt", "random-small-graph.txt", "slow-loops.txt", "non-utf8-after-pair.txt",
                 "non-utf8-number.txt", "bad-bom.txt", "range-zero.txt", "range-missing-partner.txt",
                 "limit-plus-one.txt"];
  for (const name of names) {
    const path = join(casesDir, name);
    const want = countLine(path);
    assert.equal(await countChosen(path), want, name);
    const lang = await page.$eval("#message-text", (p) => p.lang);
    assert.equal(lang, want.startsWith("Komponensek") ? "hu" : "en", `${name}: the dialog's lang`);
    // A failed count leaves no table behind; a count shows its sizes.
    const sizes = counterOutput(counter, path, "--sizes").toString("utf8").split("\n").slice(1, -1);
    assert.equal(await resultShown(), sizes.length > 0, `${name}: the table shown`);
    if (sizes.length > 0) assert.deepEqual(await tableLines(), sizes, `${name}: the sizes table`);
  }
});

test("the chart has a mark for every size, and Download members saves the counter's members", async () => {
  const path = join(casesDir, "random-small-graph.txt");
  await countChosen(path);
  const sizes = counterOutput(counter, path, "--sizes").toString("utf8").split("\n").slice(1, -1);
  assert.equal(await page.$$eval("#chart .mark circle", (marks) => marks.length), sizes.length);
  // Each mark where its size and count stand on the two logarithmic axes, as
  // the axes' own tick labels (1, 10, ... 10,000) place them.
  const drawn = await page.evaluate(() => {
    const center = (box) => [box.x + box.width / 2, box.y + box.height / 2];
    const ticks = [...document.querySelectorAll("#chart text")]
      .map((text) => ({ value: Number(text.textContent.replace(/[,\s]/g, "")), at: center(text.getBBox()) }))
      .filter((tick) => tick.value > 0 && Number.isInteger(Math.log10(tick.value)));
    // The labels under the x axis share one row; those beside the y axis, not.
    const rows = Object.groupBy(ticks, (tick) => Math.round(tick.at[1]));
    const xTicks = Object.values(rows).sort((a, b) => b.length - a.length)[0];
    const yTicks = ticks.filter((tick) => !xTicks.includes(tick));
    // The decade a position stands for on an axis, from its first and last tick.
    const scale = (axisTicks, i) => {
      const [a, b] = [axisTicks[0], axisTicks.at(-1)];
      const [la, lb] = [Math.log10(a.value), Math.log10(b.value)];
      return (position) => la + (position - a.at[i]) / (b.at[i] - a.at[i]) * (lb - la);
    };
    const [sizeAt, countAt] = [scale(xTicks, 0), scale(yTicks, 1)];
    const marks = [...document.querySelectorAll("#chart .mark circle")].map(
      (mark) => [sizeAt(Number(mark.getAttribute("cx"))), countAt(Number(mark.getAttribute("cy")))]);
    return { marks, xTicks: xTicks.length, yTicks: yTicks.length };
  });
  // What a screen reader is told: the chart's name as the browser gives it.
  const label = (await accessibleNames()).find((named) => named.includes("Components by size:")) ?? "";
  assert.deepEqual([drawn.xTicks, drawn.yTicks], [5, 5], "tick labels 1 to 10,000 on both axes");
  for (const line of sizes) {
    const [size, count] = line.split("\t").map(Number);
    const near = drawn.marks.map(([s, c]) => Math.max(Math.abs(s - Math.log10(size)), Math.abs(c - Math.log10(count))));
    const off = Math.min(...near);
    assert.ok(off < 0.05, `no mark at size ${size}, count ${count}: the nearest is ${off.toFixed(2)} decades off`);
    // What a screen reader is told names the size and how many.
    assert.match(label, new RegExp(`\\b${count} of size ${size}\\b`), `the chart's name: ${label}`);
  }

  await page.click("#download");
  const saved = join(downloads, "komponens-members.txt");
  const members = counterOutput(counter, path, "--members");
  const want = members.subarray(members.indexOf(10) + 1);  // all after the count line
  assert.ok((await harness.downloaded(saved)).equals(want), "the downloaded members differ from komponens-count --members");
  unlinkSync(saved);
});

test("choosing another file, or a failed count, clears the table, chart and download", async () => {
  await countChosen(join(casesDir, "two-components.txt"));
  assert.ok(await resultShown());
  await choose(join(casesDir, "path.txt"));
  assert.equal(await resultShown(), false, "still shown after another file was chosen");
  assert.equal(await page.$$eval("#chart *", (parts) => parts.length), 0);

  await countChosen(join(casesDir, "path.txt"));
  assert.ok(await resultShown());
  assert.equal(await countChosen(join(casesDir, "bad-letter.txt")), "Invalid numeric input.");
  assert.equal(await resultShown(), false, "still shown after a failed count");
  assert.equal(await page.$$eval("#sizes tbody tr", (rows) => rows.length), 0);
});

test("Count with no file chosen says File not found.", async () => {
  await page.click("#count");
  assert.equal(await dialogText(), "File not found.");
  await closeDialog();
});

test("a file the browser can no longer read gives the error box's text", async () => {
  const gone = join(dir, "gone.txt");
  writeFileSync(gone, "1 2\n");
  await choose(gone);
  unlinkSync(gone);
  await page.click("#count");
  assert.equal(await dialogText(), "File not found.");
  await closeDialog();

  // Changed after it was chosen: the browser refuses the old choice.
  const changed = join(dir, "changed.txt");
  writeFileSync(changed, "1 2\n");
  await harness.chooseSettled(page, changed);
  harness.rewrite(changed, "1 2\n3 4\n");
  await page.click("#count");
  assert.equal(await dialogText(), "File access denied.");
  await closeDialog();
});

test("a file dropped onto the page is chosen and counted", async () => {
  const path = join(casesDir, "two-components.txt");
  // A real drag from outside the browser, onto the hint text, not the input.
  await harness.drop(page, [path]);
  assert.equal(await page.$eval("#file", (input) => input.files[0]?.name), "two-components.txt");
  await page.click("#count");
  assert.equal(await dialogText(), countLine(path));
  await closeDialog();
});

test("keyboard only: Tab to the chooser and Count, Space and Enter press them, the dialog takes focus and gives it back", async () => {
  const focused = () => page.evaluate(() => document.activeElement.id);
  // The dialog gives the focus back in its close event, a task after it has
  // lost open: wait for the focus rather than read it at once.
  const focusOn = async (id, what) => {
    await page.waitForFunction((want) => document.activeElement?.id === want, { timeout: 10_000 }, id)
      .catch(() => {});
    assert.equal(await focused(), id, what);
  };
  await page.keyboard.press("Tab");
  await focusOn("file-tab", "Tab from the page's start");
  await page.keyboard.press("Tab");
  await focusOn("file", "Tab from the tabs");
  const path = join(casesDir, "path.txt");
  for (const [key, name] of [["Enter", "triangle.txt"], ["Space", "path.txt"]]) {
    const chooserOpened = page.waitForFileChooser();
    // A round trip to the page first: a key pressed before the browser has
    // taken the request to catch the chooser opened one nobody saw.
    await page.evaluate(() => 0);
    await page.keyboard.press(key);
    const chooser = await chooserOpened;
    await chooser.accept([join(casesDir, name)]);
    assert.equal(await page.$eval("#file", (input) => input.files[0]?.name), name, `chosen with ${key}`);
  }
  await page.keyboard.press("Tab");
  await focusOn("count", "Tab from the chooser");
  await page.keyboard.press("Enter");
  assert.equal(await dialogText(), countLine(path));
  await focusOn("ok", "the dialog opened by Enter");
  assert.ok((await accessibleNames()).includes(`dialog: ${countLine(path)}`), "the dialog is not named by its text");
  await page.keyboard.press("Escape");
  await page.waitForSelector("dialog#message:not([open])");
  await focusOn("count", "the dialog closed by Escape");
  await page.keyboard.press("Space");
  assert.equal(await dialogText(), countLine(path));
  await focusOn("ok", "the dialog opened by Space");
  await page.keyboard.press("Enter");  // OK
  await page.waitForSelector("dialog#message:not([open])");
  await focusOn("count", "the dialog closed by Enter on OK");
});

test("a 5,000,000-line file: counted without freezing the page, Count disabled meanwhile", async (t) => {
  const path = join(dir, "random-5M.txt");
  writeFileSync(path, randomPairs(5_000_000, 10_000, 5));
  const want = countLine(path);
  await choose(path);
  const run = await page.evaluate(() => new Promise((done) => {
    const dialog = document.getElementById("message");
    const busy = document.getElementById("busy");
    const count = document.getElementById("count");
    let busyShown = false;
    new MutationObserver(() => { busyShown ||= !busy.hidden; }).observe(busy, { attributes: true });
    // The page's own timer keeps running while the worker counts: no gap
    // between its ticks (or the click and the dialog) takes a large part of
    // the count, however slowly a busy machine runs both.
    let last = performance.now();
    let longestGap = 0;
    const tick = () => {
      const now = performance.now();
      longestGap = Math.max(longestGap, now - last);
      last = now;
    };
    const timer = setInterval(tick, 20);
    const start = last;
    new MutationObserver(() => {
      if (!dialog.open) return;
      clearInterval(timer);
      tick();
      done({ ms: performance.now() - start, busyShown, longestGap, disabledAtOnce });
    }).observe(dialog, { attributes: true });
    count.click();
    const disabledAtOnce = count.disabled;
  }));
  assert.equal(await dialogText(), want);
  await closeDialog();
  assert.ok(run.disabledAtOnce, "Count was not disabled while counting");
  assert.ok(run.longestGap < run.ms / 2, `the page stood still for ${run.longestGap} ms of ${run.ms} ms`);
  // When "Counting…" shows is the next check's, with a worker whose timing
  // is the test's; here it is only told.
  t.diagnostic(`5,000,000 lines (${statSync(path).size} bytes): ${Math.round(run.ms)} ms from the click to the dialog,` +
              ` "Counting…" ${run.busyShown ? "shown" : "not shown"}, the page's longest pause ${Math.round(run.longestGap)} ms`);
  unlinkSync(path);
});

test("\"Counting…\" shows for a count longer than a quarter of a second, and only then; a file chosen meanwhile shows no old table", async () => {
  // A stand-in worker whose timing is the test's, not the machine's: it
  // answers a file named "now…" at once and any other only when the page
  // says so on a broadcast channel.
  const slow = await browser.newPage();
  // Past the site's service worker, which would answer from its cache.
  await slow.setBypassServiceWorker(true);
  await slow.setRequestInterception(true);
  slow.on("request", (request) => {
    if (!request.url().endsWith("/worker.js")) return request.continue();
    request.respond({ contentType: "text/javascript", body: `let held = null;
      const answer = () => postMessage({ counted: true, text: "done", sizes: "1\\t10000\\n", members: "", maxDrawnEdges: 50000 });
      new BroadcastChannel("stand-in").onmessage = () => held?.();
      onmessage = ({ data }) => { if (data.file.name.startsWith("now")) answer(); else held = answer; }` });
  });
  const chooseNamed = async (name) => {
    const path = join(dir, name);
    writeFileSync(path, "");
    await (await slow.$("#file")).uploadFile(path);
  };
  // Clicks Count; notes when "Counting…" shows and when the dialog opens, in
  // ms after the click; a held answer is let go once "Counting…" has shown.
  const countTimed = () => slow.evaluate(() => new Promise((done) => {
    const busy = document.getElementById("busy");
    const dialog = document.getElementById("message");
    let busyAt = null;
    const start = performance.now();
    // A page that never shows "Counting…" still gets its answer, later.
    const giveUp = setTimeout(() => new BroadcastChannel("stand-in").postMessage("answer"), 10_000);
    new MutationObserver(() => {
      if (busy.hidden || busyAt !== null) return;
      busyAt = performance.now() - start;
      new BroadcastChannel("stand-in").postMessage("answer");
    }).observe(busy, { attributes: true });
    new MutationObserver(() => {
      if (!dialog.open) return;
      clearTimeout(giveUp);
      done({ busyAt, dialogAt: performance.now() - start, hiddenAfter: busy.hidden });
    }).observe(dialog, { attributes: true });
    document.getElementById("count").click();
  }));
  try {
    await slow.goto(`${origin}/`, { waitUntil: "networkidle0" });
    // An answer at once: no "Counting…", unless a busy machine made the
    // answer itself take a quarter of a second.
    await chooseNamed("now.txt");
    const quick = await countTimed();
    assert.equal(quick.hiddenAfter, true, "\"Counting…\" after the answer");
    if (quick.dialogAt < 240) assert.equal(quick.busyAt, null, `"Counting…" for an answer in ${quick.dialogAt} ms`);
    if (quick.busyAt !== null) assert.ok(quick.busyAt >= 249, `"Counting…" after ${quick.busyAt} ms`);
    await slow.click("#ok");

    // An answer held until "Counting…" shows, and not before a quarter second.
    await chooseNamed("held.txt");
    const held = await countTimed();
    // A busy machine may run the page's timer late, but not by seconds.
    assert.ok(held.busyAt >= 249 && held.busyAt < 1500, `"Counting…" after ${held.busyAt} ms`);
    assert.equal(held.hiddenAfter, true, "\"Counting…\" after the answer");
    await slow.click("#ok");

    // Another file chosen while one is counted: the count stops, its table
    // stays away (and its dialog, HostileTest.mjs).
    await slow.click("#count");
    await chooseNamed("now.txt");
    await slow.waitForSelector("#count:not([disabled])");
    assert.equal(await slow.$eval("#result", (section) => section.hidden), true,
                 "the table of the file counted before another was chosen");
  } finally {
    await slow.close();
  }
});

test("opened from file://, the page says that it must be served", async () => {
  const local = await browser.newPage();
  await local.goto(`file://${join(site, "index.html")}`);
  assert.equal(await local.$eval("#served", (notice) => getComputedStyle(notice).display), "block");
  assert.match(await local.$eval("#served", (notice) => notice.textContent), /python3 -m http\.server/);
  assert.equal(await local.$eval("#count-form", (form) => getComputedStyle(form).display), "none");
  await local.close();
});

test("no request of the page leaves its origin", () => {
  // The worker's own requests are among them.
  assert.ok(requests.some((url) => url.endsWith("/komponens-simd.wasm")), `the wasm missing from ${requests}`);
  const foreign = requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith(`blob:${origin}/`));
  assert.deepEqual(foreign, []);
});
