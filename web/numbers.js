// Numbers as the drawing's texts write them, "12,345". One formatter, made
// once: toLocaleString makes a new one at each call, which costs about 15 µs,
// enough to show where every step's text is written.
const format = new Intl.NumberFormat("en");

export const number = (n) => format.format(n);
export const plural = (n, one, many) => `${number(n)} ${n === 1 ? one : many}`;
