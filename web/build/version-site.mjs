// Names the built site's files by version: every file but index.html, the
// service worker, the manifest and its icons moves into a folder named by a
// hash of the whole site (v-XXXXXXXXXX/), index.html's references follow, and
// the service worker is given the version and the list of files to keep.
// References between the moved files are relative and stay as they are.
// Usage: node version-site.mjs SITE-FOLDER
import { createHash } from "node:crypto";
import { mkdirSync, readdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

const site = process.argv[2];
const Fixed = new Set(["index.html", "sw.js", "manifest.webmanifest"]);
const stays = (file) => Fixed.has(file) || file.startsWith("icons/");

// Every file under folder, as a path relative to the site.
const filesIn = (folder) => readdirSync(join(site, folder), { withFileTypes: true }).flatMap((entry) => {
  const path = folder ? `${folder}/${entry.name}` : entry.name;
  return entry.isDirectory() ? filesIn(path) : [path];
});

const files = filesIn("").sort();
if (files.some((file) => /^v-[0-9a-f]+\//.test(file))) throw new Error(`${site} is versioned already`);

const hash = createHash("sha256");
for (const file of files) hash.update(`${file}\0`).update(readFileSync(join(site, file))).update("\0");
const version = hash.digest("hex").slice(0, 10);
const folder = `v-${version}`;

const moved = files.filter((file) => !stays(file));
for (const file of moved) {
  mkdirSync(dirname(join(site, folder, file)), { recursive: true });
  renameSync(join(site, file), join(site, folder, file));
}

const movedSet = new Set(moved);
const indexPath = join(site, "index.html");
writeFileSync(indexPath, readFileSync(indexPath, "utf8").replace(/\b(href|src)="([^"]*)"/g,
  (whole, name, url) => (movedSet.has(url) ? `${name}="${folder}/${url}"` : whole)));

const keep = ["./", ...files.filter((file) => file !== "sw.js").map((file) => (stays(file) ? file : `${folder}/${file}`))];
const swPath = join(site, "sw.js");
const sw = readFileSync(swPath, "utf8");
const filled = sw.replace('const Version = "";', `const Version = ${JSON.stringify(version)};`)
  .replace("const Files = [];", `const Files = ${JSON.stringify(keep, null, 2)};`);
if (filled === sw) throw new Error("sw.js has no place for the version and the files");
writeFileSync(swPath, filled);
console.log(`The site's files are named by version: ${folder}/ (${keep.length} files kept offline)`);
