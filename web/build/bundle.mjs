// Bundles the drawing (drawing/draw.js, imported by page.js, with the panels
// it starts, panels/) and its layout worker with the libraries they use from
// node_modules into the drawing/ folder of the site folder given, and writes
// the licences of those libraries at the site's top, as
// third-party-licences.txt. Run by scripts/build-web after npm ci.
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { build } from "esbuild";

const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const site = process.argv[2];

const { metafile } = await build({
  entryPoints: ["draw.js", "layout-worker.js"].map((file) => join(web, "drawing", file)),
  outdir: join(site, "drawing"),
  bundle: true,
  minify: true,
  format: "esm",
  target: "es2022",
  legalComments: "none",
  metafile: true,
  logLevel: "warning",
});

// Every package a bundle took code from, by its folder in node_modules.
const packages = new Set();
for (const input of Object.keys(metafile.inputs)) {
  const match = input.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//);
  if (match) packages.add(match[1]);
}
const texts = [...packages].sort().map((name) => {
  const folder = join(web, "node_modules", name);
  const { version, license } = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  const file = readdirSync(folder).find((f) => /^licen[cs]e/i.test(f));
  if (!file) throw new Error(`${name} has no licence file to ship`);
  return `${name} ${version} (${license})\n\n${readFileSync(join(folder, file), "utf8").trim()}\n`;
});
writeFileSync(join(site, "third-party-licences.txt"),
  "The page's drawing bundles these libraries, under these licences.\n\n" +
  texts.join(`\n${"-".repeat(72)}\n\n`));
