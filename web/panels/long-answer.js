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
  holdings.set(box, holds);
  resized.observe(box);
  fit(box);
}

function fit(box) {
  const long = box.textContent !== "" && box.scrollHeight > box.clientHeight;
  box.classList.toggle("scrolls", long);
  if (long) {
    box.tabIndex = 0;
    if (!box.hasAttribute("role") || box.dataset.scrollRole) {
      // A box without a role of its own takes one that may bear a name.
      box.setAttribute("role", "region");
      box.dataset.scrollRole = "region";
    }
    box.setAttribute("aria-label", holdings.get(box));
  } else {
    box.removeAttribute("tabindex");
    box.removeAttribute("aria-label");
    if (box.dataset.scrollRole) {
      box.removeAttribute("role");
      delete box.dataset.scrollRole;
    }
  }
}
