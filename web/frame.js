// How sigma's camera at rest frames a graph in a view of width by height
// CSS pixels: the box of the vertices' places (x[v], y[v]) centred, its
// longer side filling the view but for sigma's margin, and y pointing up. The
// layout worker's pictures and the comparison's picture frame this way, so
// that each picture lands where the next one draws.
// sigma's margin around the graph at its camera's rest, in pixels.
const StagePadding = 30;

export function framing(width, height, vertices, x, y) {
  let left = Infinity, right = -Infinity, bottom = Infinity, top = -Infinity;
  for (const v of vertices) {
    left = Math.min(left, x[v]); right = Math.max(right, x[v]);
    bottom = Math.min(bottom, y[v]); top = Math.max(top, y[v]);
  }
  const graphWidth = right - left || 1, graphHeight = top - bottom || 1;
  const viewRatio = height / width, graphRatio = graphHeight / graphWidth;
  // sigma's correction for a graph and a view of different proportions.
  const correction = (viewRatio < 1 && graphRatio > 1) || (viewRatio > 1 && graphRatio < 1) ? 1 :
    Math.min(Math.max(graphRatio, 1 / graphRatio), Math.max(1 / viewRatio, viewRatio));
  const scale = ((Math.min(width, height) - 2 * StagePadding) * correction) / Math.max(graphWidth, graphHeight);
  const centreX = (left + right) / 2, centreY = (bottom + top) / 2;
  return {
    scale,
    px: (v) => width / 2 + (x[v] - centreX) * scale,
    py: (v) => height / 2 - (y[v] - centreY) * scale,
  };
}
