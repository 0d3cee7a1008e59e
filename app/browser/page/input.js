// The person's mouse, wheel and keyboard on the drawn phone, sent to the
// application as actions: a click taps, a drag holds a list and moves it as
// the mouse moves, the wheel scrolls, keys type into the text input being
// edited, and without one the arrow keys move a focus between the screen's
// rows and controls, Enter taps the focused one and Escape goes back.

const screenElement = document.getElementById("screen");
const alertsElement = document.getElementById("alerts");
const phone = document.getElementById("phone");
const keyboard = document.getElementById("keyboard");

// From the drawing side: act(action), snapshot(), snapshotText(), takeBackDeleteQuestion().
let page = null;

export function installInput(hooks) {
  page = hooks;
  screenElement.addEventListener("mousedown", mouseDown);
  window.addEventListener("mousemove", mouseMove);
  window.addEventListener("mouseup", mouseUp);
  screenElement.addEventListener("wheel", wheel, { passive: false });
  screenElement.addEventListener("keydown", keyDown);
  keyboard.addEventListener("keydown", keyDown);
  alertsElement.addEventListener("keydown", alertKeyDown);
  keyboard.addEventListener("input", keyboardInput);
  keyboard.addEventListener("compositionend", keyboardInput);
  screenElement.addEventListener("paste", pasted);
  keyboard.addEventListener("paste", pasted);
}

// After each drawing: the keyboard follows the text input being edited, the
// pressed row stays lit, the focus stays on what it was on.
export function screenDrawn(screen) {
  editingKind = findEditing(screen.views);
  phone.dataset.keyboard = editingKind ? "shown" : "hidden";
  if (editingKind && document.activeElement === screenElement) keyboard.focus({ preventScroll: true });
  else if (!editingKind && document.activeElement === keyboard) screenElement.focus({ preventScroll: true });
  showPressed();
  showFocus();
  focusAlert(screen.alerts);
}

// ---- the mouse and the wheel -------------------------------------------------

const tapSlop = 6;
let press = null;  // { start, held }: the button is down; held once the drag took a list

// The point on the phone's screen under the mouse, in points; a turned phone
// (rotated a quarter turn to the left) has its x axis going up the page.
function screenPoint(event) {
  const bounds = screenElement.getBoundingClientRect();
  if (phone.dataset.turned === "true") return { x: bounds.bottom - event.clientY, y: event.clientX - bounds.left };
  return { x: event.clientX - bounds.left, y: event.clientY - bounds.top };
}

function client(point) {
  const bounds = screenElement.getBoundingClientRect();
  if (phone.dataset.turned === "true") return [bounds.left + point.y, bounds.bottom - point.x];
  return [bounds.left + point.x, bounds.top + point.y];
}

function mouseDown(event) {
  if (event.button !== 0 || event.target.closest("[data-page-control]")) return;
  press = { start: screenPoint(event), held: false };
  // The views are drawn side by side, not inside each other: the row is the
  // one that holds the view on top under the mouse (none under a sheet).
  pressRow(rowHolding(document.elementFromPoint(event.clientX, event.clientY)));
  // The keyboard stays with the text input being edited; the screen takes it otherwise.
  if (document.activeElement !== keyboard) screenElement.focus({ preventScroll: true });
  event.preventDefault();
}

// While the tabs are being arranged, the icons are dragged onto the tab bar
// instead of moving a list.
function arrangingTabs() { return page.snapshotText().includes("\"Done\"") && !!screenElement.querySelector(".tab"); }

function mouseMove(event) {
  if (!press) return;
  const end = screenPoint(event);
  const [dx, dy] = [end.x - press.start.x, end.y - press.start.y];
  if (!press.held && Math.hypot(dx, dy) < tapSlop) return;
  pressRow(null);
  if (arrangingTabs()) return;
  if (!press.held) {
    press.held = true;
    page.act({ action: "drag-begin", x: press.start.x, y: press.start.y });
  }
  nextMove = { action: "drag-move", dx, dy };
  sendMove();
}

// The list follows the mouse one move at a time: moves that come while one is
// on its way are taken together into the latest.
let nextMove = null;
let moving = false;
function sendMove() {
  if (moving || !nextMove) return;
  const move = nextMove;
  nextMove = null;
  moving = true;
  page.act(move).finally(() => {
    moving = false;
    if (press && press.held) sendMove();
  });
}

function mouseUp(event) {
  if (!press) return;
  const { start, held } = press;
  press = null;
  nextMove = null;
  pressRow(null);
  const end = screenPoint(event);
  const [dx, dy] = [end.x - start.x, end.y - start.y];
  if (!held && Math.hypot(dx, dy) < tapSlop) {
    page.act({ action: "tap", x: start.x, y: start.y });
    return;
  }
  if (held) {
    page.act({ action: "drag-end", dx, dy });
    return;
  }
  const dropped = arrangingTabs() && tabDrop(start, end);
  page.act(dropped || { action: "drag", x: start.x, y: start.y, dx, dy });
}

// An icon dragged onto the tab bar takes that place in the tab order; it is
// grabbed by its title or by its picture.
function tabDrop(start, end) {
  const grabbed = titleGrabbed(start);
  const tabs = [...screenElement.querySelectorAll(".tab")];
  const target = document.elementsFromPoint(...client(end)).find((element) => element.classList.contains("tab"));
  if (!grabbed || !target) return null;
  return { action: "move-tab", title: grabbed, position: tabs.indexOf(target) };
}

// The title under the point, or the one drawn in the same tile as the picture
// under it. The views are drawn side by side, not inside each other, so the
// tile is the frontmost view under the point whose box holds a label; a box
// holding several (the whole sheet, between the tiles) names no tab. The
// screen under the sheet is not looked at.
function titleGrabbed(point) {
  const labels = [...screenElement.querySelectorAll('[data-kind="label"]')].map((label) => [label, label.getBoundingClientRect()]);
  for (const element of document.elementsFromPoint(...client(point))) {
    if (!element.dataset.kind || !screenElement.contains(element)) continue;
    if (element.dataset.text) return element.dataset.text;
    const box = element.getBoundingClientRect();
    const inside = labels.filter(([, label]) => label.left >= box.left && label.right <= box.right &&
                                                label.top >= box.top && label.bottom <= box.bottom);
    if (inside.length) return inside.length === 1 ? inside[0][0].dataset.text : null;
  }
  return null;
}

// The nearest of the view's own and its superviews' elements that is of one
// of these kinds.
function holding(element, kinds) {
  for (let at = element && element.closest("#screen .view"); at; at = at.drawnParent) {
    if (kinds.includes(at.dataset.kind)) return at;
  }
  return undefined;
}

function rowHolding(element) { return holding(element, ["cell"]); }

// The row under the pressed button is lit until the button comes up or the
// mouse moves away; it is drawn again lit when the screen is drawn anew.
let pressedRow = "";
function pressRow(cell) {
  pressedRow = cell && cell.dataset.indexPath ? cell.dataset.indexPath + "\n" + cell.style.top : "";
  showPressed();
}

function showPressed() {
  for (const lit of screenElement.querySelectorAll(".pressed")) lit.remove();
  if (!pressedRow) return;
  const [path, top] = pressedRow.split("\n");
  const cell = [...screenElement.querySelectorAll(`[data-kind="cell"][data-index-path="${path}"]`)]
    .find((element) => element.style.top === top);
  if (!cell) return;
  const light = document.createElement("div");
  light.className = "pressed";
  for (const side of ["left", "top", "width", "height"]) light.style[side] = cell.style[side];
  screenElement.appendChild(light);
}

// The wheel and the trackpad: their turns are gathered while a scroll is on
// its way and sent as one.
let wheelTurn = null;
let wheeling = false;
const longestScroll = 10000;

function wheel(event) {
  event.preventDefault();
  const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? screenElement.clientHeight : 1;
  let [dx, dy] = [event.deltaX * unit, event.deltaY * unit];
  if (phone.dataset.turned === "true") [dx, dy] = [-dy, dx];
  const point = screenPoint(event);
  wheelTurn = wheelTurn ? { ...wheelTurn, dx: wheelTurn.dx + dx, dy: wheelTurn.dy + dy }
                        : { action: "scroll", x: point.x, y: point.y, dx, dy };
  sendWheel();
}

function sendWheel() {
  if (wheeling || !wheelTurn) return;
  const clamp = (value) => Math.max(-longestScroll, Math.min(longestScroll, value));
  const turn = { ...wheelTurn, dx: clamp(wheelTurn.dx), dy: clamp(wheelTurn.dy) };
  wheelTurn = null;
  wheeling = true;
  page.act(turn).finally(() => {
    wheeling = false;
    sendWheel();
  });
}

// ---- the phone's keyboard ----------------------------------------------------

// A text area off the screen takes the keys, pasted text and text from input
// methods while a text input on the phone is being edited, and sends them on
// as typed text.
let editingKind = null;  // "text field" or "text view" while one has the keyboard
let typed = "";
let typingTimer = null;

function findEditing(views) {
  for (const view of views) {
    if ((view.kind === "text field" || view.kind === "text view") && view.editing) return view.kind;
    const inside = findEditing(view.children || []);
    if (inside) return inside;
  }
  return null;
}

function sendTyped() {
  clearTimeout(typingTimer);
  if (!typed) return;
  const text = typed;
  typed = "";
  page.act({ action: "type", text });
}

function type(text) {
  typed += text;
  clearTimeout(typingTimer);
  typingTimer = setTimeout(sendTyped, 150);
}

function keyboardInput(event) {
  if (event.type === "input" && event.isComposing) return;
  const text = keyboard.value;
  keyboard.value = "";
  if (text) type(text);
}

function pasted(event) {
  const text = event.clipboardData && event.clipboardData.getData("text/plain");
  if (text) type(text);
  event.preventDefault();
}

// Escape answers the alert on top with its cancel button, takes back a
// delete control's question, leaves the player, or goes back.
function escape() {
  const snapshot = page.snapshot();
  const shown = snapshot && snapshot.screen.alerts[snapshot.screen.alerts.length - 1];
  if (shown) {
    const cancel = shown.buttons[shown.cancelButtonIndex];
    if (cancel !== undefined) page.act({ action: "alert", button: cancel });
    return;
  }
  if (page.takeBackDeleteQuestion()) return;
  const playerDone = screenElement.querySelector(".player-done");
  if (playerDone) playerDone.click();
  else page.act({ action: "back" });
}

function keyDown(event) {
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return;
  const onKeyboard = event.currentTarget === keyboard;
  if (event.key === "Escape") {
    escape();
  } else if (!onKeyboard && moveFocus(event.key)) {
    // the focus moved between the screen's rows and controls
  } else if (!onKeyboard && (event.key === "PageDown" || event.key === "PageUp")) {
    scrollPage(event.key === "PageDown" ? 1 : -1);
  } else if (event.key === "Enter" && !editingKind && focused()) {
    tapFocused();
  } else if (event.key === "Enter") {
    sendTyped();
    // A text view takes a return as a typed line break; a field as its return key.
    page.act(editingKind === "text view" ? { action: "type", text: "\n" } : { action: "return" });
  } else if (event.key === "Backspace") {
    sendTyped();
    page.act({ action: "backspace" });
  } else if (event.key.length === 1 && !onKeyboard) {
    // Keys pressed just after a click on a text input, before it is drawn editing.
    type(event.key);
  } else return;  // on the keyboard, letters arrive as input
  event.preventDefault();
}

// ---- the focus on the screen -------------------------------------------------

// The screen is one stop of the page's Tab order; inside it the arrow keys
// move a focus (drawn as a ring and named to screen readers as the screen's
// active descendant) from row to control in reading order.
const focusables = '[role="button"], [role="tab"], [role="switch"], [role="textbox"], button';
let focusedName = "";  // the focused one's role, name and place, to find it again after a drawing

function nameOf(element) {
  return [element.getAttribute("role") || element.tagName, element.getAttribute("aria-label") || element.textContent,
          element.dataset.indexPath || ""].join("\n");
}

// The screen's rows and controls that show, top to bottom, left to right.
function focusableElements() {
  const screen = screenElement.getBoundingClientRect();
  const shown = [...screenElement.querySelectorAll(focusables)].filter((element) => {
    if (element.closest('[aria-hidden="true"]')) return false;
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0 && box.bottom > screen.top && box.top < screen.bottom &&
           box.right > screen.left && box.left < screen.right && !covered(element, box);
  });
  const place = (element) => element.getBoundingClientRect();
  return shown.sort((a, b) => Math.round(place(a).top) - Math.round(place(b).top) || place(a).left - place(b).left);
}

// A row or control that a view drawn over it hides (the sheet for arranging
// the tabs over the More list) is out of reach: what shows at its middle is
// neither itself nor one of its own subviews.
function covered(element, box) {
  const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  const view = top && top.closest("#screen .view");
  if (!view || element.contains(top)) return false;
  for (let at = view; at; at = at.drawnParent) {
    if (at === element) return false;
  }
  return true;
}

function focused() {
  return focusedName ? focusableElements().find((element) => nameOf(element) === focusedName) : undefined;
}

function moveFocus(key) {
  const forward = key === "ArrowDown" || key === "ArrowRight";
  if (!forward && key !== "ArrowUp" && key !== "ArrowLeft") return false;
  const elements = focusableElements();
  if (!elements.length) return true;
  const at = elements.indexOf(focused());
  const next = at < 0 ? (forward ? 0 : elements.length - 1)
                      : Math.max(0, Math.min(elements.length - 1, at + (forward ? 1 : -1)));
  focusedName = nameOf(elements[next]);
  showFocus();
  revealFocused();
  return true;
}

// The focus moved onto a row or control that its list shows only in part: the
// list is scrolled until it shows whole, as a screen reader brings into view
// what it reads.
function revealFocused() {
  const element = focused();
  const content = element && element.querySelector(":scope > .content");
  if (!content || !holding(element.drawnParent, ["table", "scroll view"])) return;
  const [dx, dy] = [hiddenAlong(content.offsetLeft, content.offsetWidth, element.offsetWidth),
                    hiddenAlong(content.offsetTop, content.offsetHeight, element.offsetHeight)].map(withPeek);
  const box = element.getBoundingClientRect();
  const point = screenPoint({ clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 });
  // One axis at a time: a list scrolls along the way its finger moves most.
  if (dx) page.act({ action: "scroll", x: point.x, y: point.y, dx, dy: 0 });
  if (dy) page.act({ action: "scroll", x: point.x, y: point.y, dx: 0, dy });
}

// A little of what comes next is brought into view too, so that the next key
// finds it (a view wholly out of sight is not drawn, and the focus cannot go there).
const peek = 24;
const withPeek = (distance) => (distance > 0 ? distance + peek : distance < 0 ? distance - peek : 0);

// How far a view drawn from `start` (negative: cut off before the visible
// part) over `whole` points must move to show whole in `shown` points.
function hiddenAlong(start, whole, shown) {
  if (start < 0) return start;
  return Math.max(0, start + whole - shown);
}

function showFocus() {
  for (const ring of screenElement.querySelectorAll(".focus-ring")) ring.remove();
  for (const ringed of screenElement.querySelectorAll(".focused")) {
    ringed.classList.remove("focused");
    ringed.removeAttribute("id");
  }
  const element = focused();
  if (!element) {
    screenElement.removeAttribute("aria-activedescendant");
    return;
  }
  element.classList.add("focused");
  element.id = "focused-on-screen";
  screenElement.setAttribute("aria-activedescendant", element.id);
  // The ring goes over everything drawn, as a row's pictures and labels lie over the row.
  const ring = document.createElement("div");
  ring.className = "focus-ring";
  ring.setAttribute("aria-hidden", "true");
  let [left, top] = [0, 0];
  for (let at = element; at && at !== screenElement; at = at.offsetParent) {
    left += at.offsetLeft;
    top += at.offsetTop;
  }
  Object.assign(ring.style, { left: left + "px", top: top + "px",
                              width: element.offsetWidth + "px", height: element.offsetHeight + "px" });
  screenElement.appendChild(ring);
}

// Page Down and Page Up scroll the list under the focus (or in the middle of
// the screen) by most of the screen's height, as the wheel does.
function scrollPage(direction) {
  const element = focused();
  const box = (element || screenElement).getBoundingClientRect();
  const point = screenPoint({ clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 });
  const distance = Math.round(screenElement.clientHeight * 0.75);
  page.act({ action: "scroll", x: point.x, y: point.y, dx: 0, dy: direction * distance });
}

// Enter on the focused one: a control drawn by the page is pressed, anything
// else is tapped at its middle, as a finger would.
function tapFocused() {
  const element = focused();
  if (element.dataset.pageControl) {
    element.click();
    return;
  }
  const box = element.getBoundingClientRect();
  const point = screenPoint({ clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 });
  page.act({ action: "tap", x: point.x, y: point.y });
}

// An alert takes the focus from the screen while it shows: its buttons are
// real buttons (Enter or Space presses the focused one), the arrow keys go
// from one to the next, Escape presses its cancel button.
let alertButton = "";
function focusAlert(alerts) {
  const buttons = [...alertsElement.querySelectorAll("button")];
  const inPhone = phone.contains(document.activeElement) || document.activeElement === document.body;
  if (!alerts.length || !buttons.length) {
    if (alertButton && inPhone) screenElement.focus({ preventScroll: true });
    alertButton = "";
    return;
  }
  if (!inPhone) return;
  const again = buttons.find((button) => button.textContent === alertButton) || buttons[0];
  alertButton = again.textContent;
  again.focus({ preventScroll: true });
}

function alertKeyDown(event) {
  const buttons = [...alertsElement.querySelectorAll("button")];
  const at = buttons.indexOf(document.activeElement);
  if (event.key === "Escape") {
    escape();
  } else if (["ArrowDown", "ArrowRight", "ArrowUp", "ArrowLeft"].includes(event.key) && at >= 0) {
    const forward = event.key === "ArrowDown" || event.key === "ArrowRight";
    const next = buttons[Math.max(0, Math.min(buttons.length - 1, at + (forward ? 1 : -1)))];
    alertButton = next.textContent;
    next.focus();
  } else return;
  event.preventDefault();
  event.stopPropagation();
}
