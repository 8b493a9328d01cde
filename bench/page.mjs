// The page's count under node: each given build of the engine (a site folder
// and its module, komponens.js or komponens-simd.js) counts the file as the
// worker does, from Emscripten's in-memory file system, in interleaved runs.
// Prints each build's median, lowest and highest time of countFile alone, in
// CPU time (this process's user and system time), which a busy machine
// inflates less than the wall clock.
// Usage: node --no-experimental-fetch bench/page.mjs FILE RUNS SITE:MODULE...
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const [file, runs, ...builds] = process.argv.slice(2);
const bytes = readFileSync(file);
const require = createRequire(import.meta.url);

const engines = [];
for (const build of builds) {
  const [site, module] = build.split(":");
  const komponens = await require(join(resolve(site), module))();
  komponens.FS.writeFile("/edges.txt", new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length));
  engines.push({ build, komponens, times: [] });
}
for (let run = 0; run < Number(runs); ++run) {
  for (const engine of engines) {
    const start = process.cpuUsage();
    const result = engine.komponens.countFile("/edges.txt");
    const used = process.cpuUsage(start);
    engine.times.push((used.user + used.system) / 1e3);
    engine.text = result.text;
  }
}
for (const { build, times, text } of engines) {
  times.sort((x, y) => x - y);
  const median = times[Math.floor(times.length / 2)];
  console.log(`${build}: median ${median.toFixed(1)} ms (${times[0].toFixed(1)}-${times.at(-1).toFixed(1)}), ${text}`);
}
