// The chart of a count's component sizes, in the page's #chart element.
const chart = document.getElementById("chart");

const svgNs = "http://www.w3.org/2000/svg";

function svg(name, attributes, text) {
  const element = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

// How many components have each size, on logarithmic axes from 1 to the
// power of ten at or above maxVertex, the most vertices, both: one component
// of them all and thousands of single vertices are both a mark one can see.
// A stem from the axis up to a dot for each size.
export function drawChart(rows, maxVertex) {
  const width = 400, height = 300, left = 52, right = 24, top = 14, bottom = 44;
  let decades = 0;
  while (10 ** decades < maxVertex) decades++;
  const x = (size) => left + (Math.log10(size) / decades) * (width - left - right);
  // A count of 1 sits a little above the axis, so that its stem shows.
  const y = (count) => height - bottom - 8 - (Math.log10(count) / decades) * (height - bottom - top - 8);
  const parts = [];
  for (let d = 0; d <= decades; d++) {
    const value = 10 ** d;
    const label = value.toLocaleString("en");
    parts.push(svg("line", { class: "grid", x1: x(value), x2: x(value), y1: top, y2: height - bottom }));
    parts.push(svg("text", { class: "tick", x: x(value), y: height - bottom + 16, "text-anchor": "middle" }, label));
    parts.push(svg("line", { class: "grid", x1: left, x2: width - right, y1: y(value), y2: y(value) }));
    parts.push(svg("text", { class: "tick", x: left - 6, y: y(value) + 4, "text-anchor": "end" }, label));
  }
  parts.push(svg("line", { class: "axis", x1: left, x2: width - right, y1: height - bottom, y2: height - bottom }));
  parts.push(svg("line", { class: "axis", x1: left, x2: left, y1: top, y2: height - bottom }));
  parts.push(svg("text", { class: "label", x: (left + width - right) / 2, y: height - 6, "text-anchor": "middle" },
                 "component size (vertices)"));
  parts.push(svg("text", { class: "label", x: 12, y: (top + height - bottom) / 2, "text-anchor": "middle",
                           transform: `rotate(-90 12 ${(top + height - bottom) / 2})` }, "components"));
  for (const [size, count] of rows) {
    const mark = svg("g", { class: "mark" });
    mark.append(svg("title", {}, `${count} of size ${size}`));
    mark.append(svg("line", { x1: x(size), x2: x(size), y1: height - bottom, y2: y(count) }));
    mark.append(svg("circle", { cx: x(size), cy: y(count), r: 4 }));
    parts.push(mark);
  }
  chart.replaceChildren(...parts);
  const summary = rows.map(([size, count]) => `${count} of size ${size}`).join(", ");
  chart.setAttribute("aria-label", `Components by size: ${summary}`);
}

export function clearChart() {
  chart.replaceChildren();
}
