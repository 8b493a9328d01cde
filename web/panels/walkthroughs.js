// The two ways to the components that the Steps panel walks through, each
// made once from what the engine records of a count (engine/CountRecord.h,
// engine/SearchRecord.h), so that any step is an index into plain arrays:
// the state at step k is the same whether reached step by step or by a
// jump. Step 0 is the state before the first step.
//
// A way is { steps, text(k), line(k), look(k, vertexLooks, edgeLooks),
// nextCountChange(k), reached(v) } and, for the search, queue(k). look fills
// the two arrays (indexed by vertex, and by edge in the count's order) with a
// Look each. nextCountChange(k) is the first step after k whose count differs
// from the step before's (pair by pair a join, in the search a step that
// starts a component), reached(v) the first step that reaches vertex v (pair
// by pair the first pair that names it, in the search the step that puts it
// on the queue); each -1 for none.

import { number, plural } from "../numbers.js";

// The queue's first numbers shown; the rest are counted.
const QueueShown = 20;

// How a vertex or an edge shows at a step.
export const Look = Object.freeze({ Faded: 0, Shown: 1, Marked: 2, Current: 3 });

const componentsText = (n) => `${plural(n, "component", "components")}.`;

// Up to max vertices of list[first..last), "and N more" after them. A
// vertex number is a name, written without a thousands separator.
function listed(list, first, last, max = QueueShown) {
  const shown = Array.from(list.subarray(first, Math.min(last, first + max)), String);
  const rest = last - first - shown.length;
  return { shown, rest };
}

function joinedList(list, first, last) {
  const { shown, rest } = listed(list, first, last);
  if (rest > 0) return `${shown.join(", ")} and ${plural(rest, "more", "more")}`;
  return shown.length > 1 ? `${shown.slice(0, -1).join(", ")} and ${shown.at(-1)}` : shown[0];
}

// Pair by pair, in the file's order, from a count's reply: for the first
// pairs of the file their ends (pairs, a blank pass as 0 0), lines, kinds
// (numbered as pairKindCodes names them), edges' numbers and the forest's roots and sizes as each pair met them;
// pairCount how many pairs the file has, edges the drawn edges in the order
// first met, maxVertex the largest vertex.
export function pairByPair({ pairs, pairLines: lines, pairKinds: kind, pairKindCodes, pairEdges, pairRoots, pairSizes,
                             pairCount, edges, maxVertex }) {
  const { blank: Blank, selfLoop: SelfLoop, repeat: Repeat, inside: Inside, join: Join } = pairKindCodes;
  const stepped = kind.length;
  const counts = new Int32Array(stepped + 1);
  // Each join is a node of a tree whose leaves are the vertices: the
  // vertices a join puts together are the leaves below it, which one walk
  // of the tree lays out side by side, so a component at any step is a
  // range of that order.
  const treeNodes = 2 * maxVertex;
  const left = new Int32Array(treeNodes + 1), right = new Int32Array(treeNodes + 1);
  const joinNode = new Int32Array(stepped);
  const top = Int32Array.from({ length: maxVertex + 1 }, (_, v) => v);  // a root's tree node
  const putUnder = new Uint8Array(maxVertex + 1);  // no longer a root
  const firstTouch = new Int32Array(maxVertex + 1).fill(stepped);
  const edgeAt = new Int32Array(edges.length / 2).fill(stepped);
  let nextNode = maxVertex, components = maxVertex;
  counts[0] = components;
  for (let i = 0; i < stepped; i++) {
    if (kind[i] === Inside || kind[i] === Join) {
      const a = pairs[2 * i], b = pairs[2 * i + 1];
      edgeAt[pairEdges[i]] = i;
      firstTouch[a] = Math.min(firstTouch[a], i);
      firstTouch[b] = Math.min(firstTouch[b], i);
    }
    if (kind[i] === Join) {
      const root = pairRoots[2 * i], under = pairRoots[2 * i + 1];
      joinNode[i] = ++nextNode;
      left[nextNode] = top[root];
      right[nextNode] = top[under];
      top[root] = nextNode;
      putUnder[under] = 1;
      components--;
    }
    counts[i + 1] = components;
  }
  // Each tree node's leaves are leafOrder[low..high).
  const leafOrder = new Int32Array(maxVertex);
  const low = new Int32Array(treeNodes + 1), high = new Int32Array(treeNodes + 1);
  let placed = 0;
  for (let v = 1; v <= maxVertex; v++) {
    if (putUnder[v]) continue;
    // Depth first without recursion: a node is entered, then left.
    const stack = [top[v]];
    while (stack.length > 0) {
      const node = stack.pop();
      if (node < 0) {
        high[~node] = placed;
      } else if (node <= maxVertex) {
        low[node] = placed;
        leafOrder[placed++] = node;
        high[node] = placed;
      } else {
        low[node] = placed;
        stack.push(~node, right[node], left[node]);
      }
    }
  }

  const leftOut = pairCount - stepped;
  return {
    steps: stepped + 1,
    leftOut,
    nextCountChange(k) {
      for (let i = Math.max(0, k); i < stepped; i++) if (kind[i] === Join) return i + 1;
      return -1;
    },
    reached(v) {
      // A blank pass's 0 0 names no vertex.
      if (!(v >= 1 && v <= maxVertex)) return -1;
      for (let i = 0; i < stepped; i++) if (pairs[2 * i] === v || pairs[2 * i + 1] === v) return i + 1;
      return -1;
    },
    line(k) {
      if (k === 0) return 0;
      return kind[k - 1] === Join ? 3 : 4;
    },
    text(k) {
      if (k === 0) return `Before the first pair, each vertex is a component of its own: ${componentsText(counts[0])}`;
      const i = k - 1, a = pairs[2 * i], b = pairs[2 * i + 1];
      const sizeA = pairSizes[2 * i], sizeB = pairSizes[2 * i + 1];
      const what = {
        [Blank]: () => "a blank pass, nothing to join",
        [SelfLoop]: () => `${a} – ${b} is a self-loop and joins nothing`,
        [Repeat]: () => `${a} – ${b} repeats an earlier pair and joins nothing`,
        [Inside]: () => `${a} – ${b} lies inside one component of ${plural(sizeA, "vertex", "vertices")} and joins nothing`,
        [Join]: () => `${a} – ${b} joins a component of ${plural(sizeA, "vertex", "vertices")} and one of ${number(sizeB)}`,
      }[kind[i]]();
      return `Line ${number(lines[i])}: ${what}: ${componentsText(counts[k])}`;
    },
    look(k, vertexLooks, edgeLooks) {
      for (let v = 1; v <= maxVertex; v++) vertexLooks[v] = firstTouch[v] < k ? Look.Shown : Look.Faded;
      for (let e = 0; e < edgeLooks.length; e++) edgeLooks[e] = edgeAt[e] < k ? Look.Shown : Look.Faded;
      if (k === 0) return;
      const i = k - 1;
      if (kind[i] === Join) {
        const node = joinNode[i];
        for (let p = low[node]; p < high[node]; p++) vertexLooks[leafOrder[p]] = Look.Marked;
      } else if (kind[i] !== Blank) {
        vertexLooks[pairs[2 * i]] = vertexLooks[pairs[2 * i + 1]] = Look.Marked;
      }
    },
  };
}

// The first index of list, ascending, whose value is above value.
function firstAbove(list, value) {
  let low = 0, high = list.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (list[middle] > value) high = middle;
    else low = middle + 1;
  }
  return low;
}

// The search, as the window counts: order holds the vertices in the order
// taken off the queue and queued, for each take, how many vertices had been
// put on the queue by its end (see engine/SearchRecord.h); of the count's
// reply, edges the drawn edges and maxVertex the largest vertex.
export function theSearch({ order, queued }, { edges, maxVertex }) {
  const takes = order.length;
  const startsBefore = new Int32Array(takes + 1);
  const isStart = (i) => i === 0 || queued[i - 1] === i;
  const alone = (i) => isStart(i) && queued[i] === i + 1;
  for (let i = 0; i < takes; i++) startsBefore[i + 1] = startsBefore[i] + (isStart(i) ? 1 : 0);
  const at = new Int32Array(maxVertex + 1);
  order.forEach((v, i) => { at[v] = i; });
  // A step is one take, or a run of takes of vertices without an edge to
  // another vertex; stepEnd[k] is how many takes the first k steps make.
  const ends = [0];
  for (let i = 0; i < takes;) {
    let j = i + 1;
    if (alone(i)) while (j < takes && alone(j)) j++;
    ends.push(j);
    i = j;
  }
  const stepEnd = Int32Array.from(ends);
  const queuedBy = (t) => (t > 0 ? queued[t - 1] : 0);
  const isRun = (k) => alone(stepEnd[k - 1]);

  return {
    steps: stepEnd.length,
    nextCountChange(k) {
      for (let j = Math.max(1, k + 1); j < stepEnd.length; j++) if (isStart(stepEnd[j - 1])) return j;
      return -1;
    },
    reached(v) {
      if (!(v >= 1 && v <= maxVertex)) return -1;
      // The take whose queue first reaches past v's place (for a vertex that
      // starts a component, its own take), and the step it is in.
      return firstAbove(stepEnd, firstAbove(queued, at[v]));
    },
    line(k) {
      if (k === 0) return 0;
      return isStart(stepEnd[k - 1]) ? 4 : 6;
    },
    queue(k) {
      return listed(order, stepEnd[k], queuedBy(stepEnd[k]));
    },
    text(k) {
      const t = stepEnd[k], found = componentsText(startsBefore[t]);
      if (k === 0) return `The edges sorted by their first vertex, and no vertex seen yet: ${found}`;
      const first = stepEnd[k - 1];
      if (isRun(k)) {
        const n = t - first, low = order[first], high = order[t - 1];
        if (n === 1) return `Vertex ${low} has no edge to another vertex, a component of its own: ${found}`;
        const which = high - low + 1 === n ? `Vertices ${low} to ${high}` :
          `The ${number(n)} vertices not yet seen from ${low} to ${high}`;
        return `${which} have no edge to another vertex, ${number(n)} components of one vertex each: ${found}`;
      }
      const v = order[first];
      const from = Math.max(queuedBy(first), t), to = queuedBy(t);
      const puts = to > from ? `puts ${joinedList(order, from, to)} on the queue` : "has no neighbour not yet seen";
      if (isStart(first)) {
        return `Vertex ${v}, not yet seen, starts component ${number(startsBefore[t])}; taken off the queue, it ${puts}: ${found}`;
      }
      return `Vertex ${v}, taken off the queue, ${puts}: ${found}`;
    },
    look(k, vertexLooks, edgeLooks) {
      const t = stepEnd[k], reached = queuedBy(t);
      const current = k > 0 && !isRun(k) ? order[t - 1] : 0;
      for (let v = 1; v <= maxVertex; v++) {
        const i = at[v];
        vertexLooks[v] = i < t ? Look.Shown : i < reached ? Look.Marked : Look.Faded;
      }
      if (current) vertexLooks[current] = Look.Current;
      for (let e = 0; e < edgeLooks.length; e++) {
        edgeLooks[e] = at[edges[2 * e]] < reached && at[edges[2 * e + 1]] < reached ? Look.Shown : Look.Faded;
      }
    },
  };
}

// Each way in plain words, a line an entry, for a graph on the vertices 1 to
// maxVertex; line(k) above is the index of the line that step k is on.
export const pseudoCode = (maxVertex) => ({
  pairs: [
    `components ← ${number(maxVertex)}`,
    "for each pair a – b, in the file's order:",
    "    if a and b are in two different components:",
    "        join them; components ← components − 1",
    "    otherwise nothing is joined",
  ],
  search: [
    "sort the edges by their first vertex; components ← 0",
    `for v ← 1 to ${maxVertex}:`,
    "    if v is not yet seen:",
    "        put v on the queue, seen",
    "        components ← components + 1",
    "        while the queue is not empty:",
    "            take u off the queue; put u's neighbours not yet seen on it, seen",
  ],
});
