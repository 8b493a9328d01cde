// The two ways to the components that the Steps panel walks through, each
// recorded once from what the engine hands back, so that any step is an
// index into plain arrays: the state at step k is the same whether reached
// step by step or by a jump. Step 0 is the state before the first step.
//
// A way is { steps, text(k), count(k), line(k), look(k, vertexLooks,
// edgeLooks) } and, for the search, queue(k). look fills the two arrays
// (indexed by vertex, and by edge in the count's order) with a Look each.

import { number, plural } from "../numbers.js";

const MaxVertex = 10_000;
// The queue's first numbers shown; the rest are counted.
const QueueShown = 20;

// How a vertex or an edge shows at a step.
export const Look = Object.freeze({ Faded: 0, Shown: 1, Marked: 2, Current: 3 });

const componentsText = (n) => `${plural(n, "component", "components")}.`;
const key = (a, b) => (Math.min(a, b) << 14) | Math.max(a, b);

// Up to max numbers of list[first..last), "and N more" after them.
function listed(list, first, last, max = QueueShown) {
  const shown = Array.from(list.subarray(first, Math.min(last, first + max)), number);
  const rest = last - first - shown.length;
  return { shown, rest };
}

function joinedList(list, first, last) {
  const { shown, rest } = listed(list, first, last);
  if (rest > 0) return `${shown.join(", ")} and ${plural(rest, "more", "more")}`;
  return shown.length > 1 ? `${shown.slice(0, -1).join(", ")} and ${shown.at(-1)}` : shown[0];
}

const Blank = 0, SelfLoop = 1, Repeat = 2, Inside = 3, Join = 4;

// Pair by pair, in the file's order: pairs holds the first pairs of the file
// (ends in pairs, a blank pass as 0 0), lines the line of each, pairCount how
// many the file has, and edges the drawn edges in the order first met.
export function pairByPair(pairs, lines, pairCount, edges) {
  const stepped = pairs.length / 2;
  const kind = new Uint8Array(stepped);
  const sizeA = new Int32Array(stepped);
  const sizeB = new Int32Array(stepped);
  const counts = new Int32Array(stepped + 1);
  // Each join is a node of a tree whose leaves are the vertices: the
  // vertices a join puts together are the leaves below it, which one walk
  // of the tree lays out side by side, so a component at any step is a
  // range of that order.
  const treeNodes = 2 * MaxVertex;
  const left = new Int32Array(treeNodes + 1), right = new Int32Array(treeNodes + 1);
  const joinNode = new Int32Array(stepped);
  const parent = new Int32Array(MaxVertex + 1), size = new Int32Array(MaxVertex + 1);
  const top = new Int32Array(MaxVertex + 1);  // a root's tree node
  for (let v = 1; v <= MaxVertex; v++) {
    parent[v] = v;
    size[v] = 1;
    top[v] = v;
  }
  const find = (v) => {
    while (parent[v] !== v) v = parent[v] = parent[parent[v]];
    return v;
  };
  const met = new Set();
  const firstTouch = new Int32Array(MaxVertex + 1).fill(stepped);
  const edgeAt = new Int32Array(edges.length / 2).fill(stepped);
  let nextEdge = 0, nextNode = MaxVertex, components = MaxVertex;
  counts[0] = components;
  for (let i = 0; i < stepped; i++) {
    const a = pairs[2 * i], b = pairs[2 * i + 1];
    if (a === 0) kind[i] = Blank;
    else if (a === b) kind[i] = SelfLoop;
    else {
      const k = key(a, b);
      const repeat = met.has(k);
      if (!repeat) {
        met.add(k);
        if (nextEdge < edgeAt.length) edgeAt[nextEdge++] = i;
        firstTouch[a] = Math.min(firstTouch[a], i);
        firstTouch[b] = Math.min(firstTouch[b], i);
      }
      let ra = find(a), rb = find(b);
      if (ra === rb) {
        kind[i] = repeat ? Repeat : Inside;
        sizeA[i] = size[ra];
      } else {
        kind[i] = Join;
        if (size[ra] < size[rb]) [ra, rb] = [rb, ra];
        sizeA[i] = size[ra];
        sizeB[i] = size[rb];
        parent[rb] = ra;
        size[ra] += size[rb];
        joinNode[i] = ++nextNode;
        left[nextNode] = top[ra];
        right[nextNode] = top[rb];
        top[ra] = nextNode;
        components--;
      }
    }
    counts[i + 1] = components;
  }
  // Each tree node's leaves are leafOrder[low..high).
  const leafOrder = new Int32Array(MaxVertex), leafAt = new Int32Array(MaxVertex + 1);
  const low = new Int32Array(treeNodes + 1), high = new Int32Array(treeNodes + 1);
  let placed = 0;
  for (let v = 1; v <= MaxVertex; v++) {
    if (find(v) !== v) continue;
    // Depth first without recursion: a node is entered, then left.
    const stack = [top[v]];
    while (stack.length > 0) {
      const node = stack.pop();
      if (node < 0) {
        high[~node] = placed;
      } else if (node <= MaxVertex) {
        low[node] = placed;
        leafAt[node] = placed;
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
    count: (k) => counts[k],
    line(k) {
      if (k === 0) return 0;
      return kind[k - 1] === Join ? 3 : 4;
    },
    text(k) {
      if (k === 0) return `Before the first pair, each vertex is a component of its own: ${componentsText(counts[0])}`;
      const i = k - 1, a = pairs[2 * i], b = pairs[2 * i + 1];
      const what = [
        () => "a blank pass, nothing to join",
        () => `${a} – ${b} is a self-loop and joins nothing`,
        () => `${a} – ${b} repeats an earlier pair and joins nothing`,
        () => `${a} – ${b} lies inside one component of ${plural(sizeA[i], "vertex", "vertices")} and joins nothing`,
        () => `${a} – ${b} joins a component of ${plural(sizeA[i], "vertex", "vertices")} and one of ${number(sizeB[i])}`,
      ][kind[i]]();
      return `Line ${number(lines[i])}: ${what}: ${componentsText(counts[k])}`;
    },
    look(k, vertexLooks, edgeLooks) {
      for (let v = 1; v <= MaxVertex; v++) vertexLooks[v] = firstTouch[v] < k ? Look.Shown : Look.Faded;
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

// The search, as the window counts: order holds the vertices in the order
// taken off the queue and queued, for each take, how many vertices had been
// put on the queue by its end (see Binding.cpp); edges the drawn edges.
export function theSearch({ order, queued }, edges) {
  const takes = order.length;
  const startsBefore = new Int32Array(takes + 1);
  const isStart = (i) => i === 0 || queued[i - 1] === i;
  const alone = (i) => isStart(i) && queued[i] === i + 1;
  for (let i = 0; i < takes; i++) startsBefore[i + 1] = startsBefore[i] + (isStart(i) ? 1 : 0);
  const at = new Int32Array(MaxVertex + 1);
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
    count: (k) => startsBefore[stepEnd[k]],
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
      for (let v = 1; v <= MaxVertex; v++) {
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

// Each way in plain words, a line an entry; line(k) above is the index of
// the line that step k is on.
export const PseudoCode = {
  pairs: [
    "components ← 10,000",
    "for each pair a – b, in the file's order:",
    "    if a and b are in two different components:",
    "        join them; components ← components − 1",
    "    otherwise nothing is joined",
  ],
  search: [
    "sort the edges by their first vertex; components ← 0",
    "for v ← 1 to 10,000:",
    "    if v is not yet seen:",
    "        put v on the queue, seen",
    "        components ← components + 1",
    "        while the queue is not empty:",
    "            take u off the queue; put u's neighbours not yet seen on it, seen",
  ],
};
