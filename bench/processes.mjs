// What the page's benchmarks share: the median of their runs, and what they
// read of Chromium's processes, from Linux's /proc.
import { readdirSync, readFileSync } from "node:fs";

export const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

function stats() {
  const all = new Map();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
      all.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  return all;
}

// Process root and all its descendants: [pid, { parent, ticks }] each.
function tree(root) {
  const all = stats();
  const inTree = (pid) => pid === root || (all.has(pid) && pid > 1 && inTree(all.get(pid).parent));
  return [...all].filter(([pid]) => inTree(pid));
}

// The CPU seconds (user and system) of process root and all its
// descendants, at 100 ticks a second.
export function cpuSeconds(root) {
  return tree(root).reduce((sum, [, { ticks }]) => sum + ticks, 0) / 100;
}

// The renderers among process root's descendants.
export function renderers(root) {
  return tree(root).map(([pid]) => pid).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
    } catch {
      return false;
    }
  });
}

// A process's resident size and its peak (high-water mark), in MB.
export function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = (field) => Number(status.match(new RegExp(`^${field}:\\s+(\\d+)`, "m"))?.[1] ?? 0);
  return { rss: kb("VmRSS") / 1024, peak: kb("VmHWM") / 1024 };
}
