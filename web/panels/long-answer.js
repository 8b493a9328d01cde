// An answer that may run past its box's height (a long path, a vertex of
// many neighbours, a large component's members) scrolls in its box. Where
// it does, the box takes the focus, so that the keyboard reaches and
// scrolls all of it, and is named by how much it holds. A box seen at
// another width is measured again.
const holdings = new WeakMap();  // box → its name while it holds an answer
const resized = new ResizeObserver((entries) => entries.forEach(({ target }) => fit(target)));

// Shows text in box; holds names what it holds ("Path of 12 edges"), when
// it scrolls.
export function showLongAnswer(box, text, holds = text) {
  box.textContent = text;
  fitLongAnswer(box, holds);
}

// The same for a box filled otherwise (a list).
export function fitLongAnswer(box, holds) {
  holdings.set(box, holds);
  resized.observe(box);
  fit(box);
}

// A box of no role of its own (a paragraph) takes one that may bear a name.
const generic = (box) => ["P", "DIV"].includes(box.tagName);

function fit(box) {
  // A box named in the page keeps its name while it does not scroll.
  box.dataset.ownLabel ??= box.getAttribute("aria-label") ?? "";
  const long = box.textContent !== "" && box.scrollHeight > box.clientHeight;
  box.classList.toggle("scrolls", long);
  if (long) {
    box.tabIndex = 0;
    if (generic(box) && !box.hasAttribute("role")) {
      box.setAttribute("role", "region");
      box.dataset.scrollRole = "region";
    }
    box.setAttribute("aria-label", holdings.get(box));
  } else {
    box.removeAttribute("tabindex");
    if (box.dataset.scrollRole) {
      box.removeAttribute("role");
      delete box.dataset.scrollRole;
    }
    if (box.dataset.ownLabel) box.setAttribute("aria-label", box.dataset.ownLabel);
    else box.removeAttribute("aria-label");
  }
}
