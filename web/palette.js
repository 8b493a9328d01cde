// Okabe and Ito's colours, which people with colour-blindness tell apart,
// for the largest components of a drawing; their black would vanish on the
// dark scheme, so a grey takes its place. The other components take the
// scheme's --graph-rest.
export const Palette = ["#E69F00", "#56B4E9", "#009E73", "#D55E00", "#CC79A7", "#0072B2", "#F0E442", "#999999"];
