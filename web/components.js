// The drawn components of a count, shared by the drawing and its layout
// worker: every component of two or more vertices (a vertex with an edge to
// another one is in such a component, and a vertex of one is not), largest
// first, ties broken by the smallest vertex.

// leaders[v] names the component of vertex v (1..leaders.length - 1) by its
// smallest vertex, as the count's reply gives it. Each component is
// { leader, members }, its members ascending, so that they read as the
// counter's members line for it.
export function drawnComponents(leaders) {
  const byLeader = new Map();
  for (let v = 1; v < leaders.length; v++) {
    const members = byLeader.get(leaders[v]);
    if (members) members.push(v);
    else byLeader.set(leaders[v], [v]);
  }
  const components = [];
  for (const [leader, members] of byLeader) {
    if (members.length > 1) components.push({ leader, members });
  }
  return components.sort((a, b) => b.members.length - a.members.length || a.leader - b.leader);
}
