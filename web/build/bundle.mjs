// Bundles the drawing (drawing/draw.js, imported by page.js, with the panels
// it starts, panels/) and its layout worker with the libraries they use from
// node_modules into the drawing/ folder of the site folder given, and writes
// the licences of those libraries at the site's top, as
// third-party-licences.txt. Run by scripts/build-web after npm ci.
// With --test, the bundle also holds tests/site-hooks.js, the page's tests'
// way in to what the drawing's canvas hides: the test build of the site.
// Usage: node bundle.mjs SITE-FOLDER [--test]
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { build } from "esbuild";

const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const site = process.argv[2];
const testBuild = process.argv[3] === "--test";

// The drawing's bundle starts from what page.js imports of drawing/draw.js
// rather than from the whole module, so that what draw.js and the panels
// export for tests alone is left out of the site.
const taken = readFileSync(join(web, "page.js"), "utf8").match(/import \{([^}]*)\} from "\.\/drawing\/draw\.js";/);
if (!taken) throw new Error("page.js imports nothing from ./drawing/draw.js");
const entry = `export {${taken[1]}} from "./draw.js";\n${testBuild ? 'import "../tests/site-hooks.js";\n' : ""}`;

const options = { bundle: true, minify: true, format: "esm", target: "es2022", legalComments: "none",
                  metafile: true, logLevel: "warning" };
const built = await Promise.all([
  build({ ...options, stdin: { contents: entry, resolveDir: join(web, "drawing"), sourcefile: "page-imports.js" },
          outfile: join(site, "drawing", "draw.js") }),
  build({ ...options, entryPoints: [join(web, "drawing", "layout-worker.js")], outdir: join(site, "drawing") }),
]);

// Every package a bundle took code from, by its folder in node_modules.
const packages = new Set();
for (const input of built.flatMap(({ metafile }) => Object.keys(metafile.inputs))) {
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
