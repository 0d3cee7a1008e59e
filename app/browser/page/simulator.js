// The phone drawn from the application's screen snapshot (/api/screen), and
// the person's mouse, keyboard and side panel sent back as actions
// (/api/action). The page never changes the phone by itself: it draws what
// the application answers.

import { bundleAddress, colour, deleteQuestion, drawKind, installDrawings, picture, place, takeBackDeleteQuestion } from "./drawings.js";
import { installInput, screenDrawn } from "./input.js";

const screenElement = document.getElementById("screen");
const alertsElement = document.getElementById("alerts");
const phone = document.getElementById("phone");
const message = document.getElementById("message");
// Only when the program does not hold the page's request for changes.
const pollMilliseconds = 250;

let lastSnapshotText = "";
let snapshot = null;
const webFrames = new Map();  // key → iframe, kept while the web view shows the same document
const webLayer = document.getElementById("web-layer");
let shownWebViews = [];

// ---- talking to the program ------------------------------------------------

let actionChain = Promise.resolve();

// Actions go one at a time, in the order the person did them; the screen is
// read again after each.
export function act(action) {
  actionChain = actionChain.then(async () => {
    document.body.dataset.acting = "true";
    // The program tells of changes between actions; while one is under way
    // (a tap waiting for a slow answer), the page reads the screen as it goes.
    const acting = { now: true };
    readWhileActing(acting);
    try {
      const response = await fetch("/api/action", {
        method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(action),
      });
      const reply = await response.json();
      message.textContent = response.ok ? (reply.done ? "" : reply.message) : "Refused: " + reply.error;
      await refresh();
      for (const listener of changeListeners) listener();
      return reply;
    } catch (failure) {
      message.textContent = "The program does not answer: " + failure;
    } finally {
      acting.now = false;
      delete document.body.dataset.acting;
    }
  });
  return actionChain;
}
window.simulatorAct = act;

// One reading at a time, so that a slow program is not sent more.
async function readWhileActing(acting) {
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, pollMilliseconds));
    if (!acting.now) return;
    try { await refresh(); } catch (failure) { /* the action's own answer tells */ }
  }
}

// The screen last drawn (the application's snapshot), or null before the first.
export function currentSnapshot() { return snapshot; }

// The screen is read by the polls and after each action, which may cross:
// a snapshot older than the one drawn is dropped.
async function refresh() {
  const response = await fetch("/api/screen");
  const text = await response.text();
  if (text === lastSnapshotText) return;
  const read = JSON.parse(text);
  if (snapshot && read.actions < snapshot.actions) return;
  lastSnapshotText = text;
  snapshot = read;
  draw(snapshot);
}

// The program holds a request until the phone changes (/api/changes), and
// the page reads the screen then: an idle page asks for nothing. When the
// program cannot tell (an older one, or it does not answer), the page polls.
let lastChange = 0;
const changeListeners = [];

// Calls `listener` each time the phone may have changed, after the screen was read again.
export function onPhoneChange(listener) { changeListeners.push(listener); }

async function heardChange() {
  try {
    const response = await fetch("/api/changes?after=" + lastChange);
    if (!response.ok) return false;
    lastChange = (await response.json()).change;
    return true;
  } catch (failure) {
    return false;
  }
}

async function watch() {
  for (;;) {
    try { await refresh(); } catch (failure) { message.textContent = "The program does not answer."; }
    for (const listener of changeListeners) listener();
    if (!await heardChange()) await new Promise((resolve) => setTimeout(resolve, pollMilliseconds));
  }
}

// ---- drawing ---------------------------------------------------------------

// A view: an element at its visible frame, clipping what it draws at its full frame.
// `inRow`: the name of the row the view is part of; `parent`: its superview's element.
function drawView(view, layer, inRow = "", parent = null) {
  const element = drawnBefore(view, inRow) || newView(view, inRow);
  element.drawnParent = parent;  // the elements lie side by side; this keeps what holds what
  layer.push(element);
  if (view.kind === "web view") shownWebViews.push(view);
  if (view.kind === "web view") return;  // the frame shows the page; its scroll view is inside it
  if (view.kind === "switch") return;  // its track and its one knob are drawn with it
  const row = inRow || (view.kind === "cell" && element.getAttribute("aria-label"));
  for (const child of view.children || []) drawView(child, layer, row, element);
  // What lies over the view's own subviews (a row's accessory) comes after them.
  if (element.foreground) layer.push(element.foreground);
}

// The elements of the last drawing by what they were drawn from: a view that
// has not changed keeps its element, so that what the person (or a test, or
// a screen reader) holds stays on the page, and its pictures are not loaded again.
let drawnViews = new Map();
let drawingViews = new Map();

function signatureOf(view, inRow) {
  const { children, ...own } = view;
  const asked = view.kind === "cell" ? deleteQuestion() : "";
  return JSON.stringify(own) + "\n" + inRow + "\n" + asked;
}

function drawnBefore(view, inRow) {
  const signature = signatureOf(view, inRow);
  const elements = drawnViews.get(signature);
  const element = elements && elements.shift();
  (drawingViews.get(signature) || drawingViews.set(signature, []).get(signature)).push(element || null);
  return element;
}

function newView(view, inRow) {
  const element = document.createElement("div");
  element.className = "view " + view.kind.replace(/\s+/g, "-");
  element.dataset.kind = view.kind;
  if (view.text !== undefined) element.dataset.text = view.text;
  if (view.tag) element.dataset.tag = view.tag;
  const [x, y] = view.frame;
  place(element, view.frame);
  const content = document.createElement("div");
  content.className = "content";
  place(content, [view.fullFrame[0] - x, view.fullFrame[1] - y, view.fullFrame[2], view.fullFrame[3]]);
  element.appendChild(content);
  if (view.backgroundColor) content.style.background = colour(view.backgroundColor);
  if (view.alpha !== undefined) element.style.opacity = view.alpha;
  if (view.cornerRadius) content.style.borderRadius = view.cornerRadius + "px";
  const local = (frame) => [frame[0] - view.fullFrame[0], frame[1] - view.fullFrame[1], frame[2], frame[3]];
  for (const drawn of view.drawnImages || []) {
    content.appendChild(picture(bundleAddress(drawn.image), local(drawn.frame), drawn.image));
  }
  drawKind(view, content, local, element);
  // A row is read as one thing (its title and subtitle); what it holds is not read again,
  // but for its controls, which are named after it (a switch reads as its row).
  if (inRow && view.kind !== "cell" && !element.getAttribute("role")) element.setAttribute("aria-hidden", "true");
  if (inRow && view.kind === "switch") element.setAttribute("aria-label", inRow);
  const made = drawingViews.get(signatureOf(view, inRow));
  made[made.lastIndexOf(null)] = element;
  return element;
}

// The web view's document in a sandboxed frame: no script of the page runs,
// its pictures and style sheets come through the program, and a click on a
// link goes to the application as a tap on that link.
function webFrame(view) {
  const key = view.URL + "\n" + view.html;
  let frame = webFrames.get(key);
  if (!frame) {
    frame = document.createElement("iframe");
    frame.className = "web";
    frame.setAttribute("sandbox", "allow-same-origin");
    frame.srcdoc = relayedDocument(view.html || "", view.URL || "");
    frame.addEventListener("load", () => {
      const document = frame.contentDocument;
      if (!document) return;
      document.addEventListener("click", (event) => {
        const link = event.target.closest && event.target.closest("a[href]");
        event.preventDefault();
        if (link) act({ action: "link", href: link.getAttribute("href") });
      }, true);
      document.addEventListener("submit", (event) => event.preventDefault(), true);
      frame.dataset.loaded = "true";
    });
    webFrames.set(key, frame);
  }
  frame.dataset.url = view.URL || "";
  place(frame, view.frame);
  return frame;
}

// The frames stay in their own layer over the screen, so that a document is
// loaded once and not again each time something else on screen changes.
function drawWebViews() {
  const frames = shownWebViews.map(webFrame);
  for (const [key, frame] of webFrames) {
    if (!frames.includes(frame)) {
      frame.remove();
      webFrames.delete(key);
    }
  }
  for (const frame of frames) if (frame.parentElement !== webLayer) webLayer.appendChild(frame);
  webLayer.style.width = screenElement.style.width;
  // The tab bar stays over the pages, as it is drawn above them on the phone.
  const tabBar = snapshot && snapshot.screen.views.map(findTabBar).find(Boolean);
  webLayer.style.height = tabBar ? tabBar.frame[1] + "px" : screenElement.style.height;
}

function findTabBar(view) {
  if (view.kind === "tab bar") return view;
  for (const child of view.children || []) {
    const found = findTabBar(child);
    if (found) return found;
  }
  return null;
}

function relayedDocument(html, baseURL) {
  const parsed = new DOMParser().parseFromString(html, "text/html");
  for (const script of parsed.querySelectorAll("script, iframe, object, embed, base")) script.remove();
  for (const element of parsed.querySelectorAll("*")) {
    for (const attribute of [...element.attributes]) {
      if (/^on/i.test(attribute.name)) element.removeAttribute(attribute.name);
    }
  }
  const relay = (address) => {
    try { return "/web-resource?url=" + encodeURIComponent(new URL(address, baseURL).href); } catch { return ""; }
  };
  for (const image of parsed.querySelectorAll("img[src]")) image.setAttribute("src", relay(image.getAttribute("src")));
  for (const sheet of parsed.querySelectorAll("link[href]")) {
    if (/stylesheet/i.test(sheet.getAttribute("rel") || "")) sheet.setAttribute("href", relay(sheet.getAttribute("href")));
    else sheet.remove();
  }
  return "<!DOCTYPE html>" + parsed.documentElement.outerHTML;
}

function drawAlerts(alerts) {
  alertsElement.replaceChildren();
  for (const shown of alerts) {
    const overlay = document.createElement("div");
    overlay.className = "overlay" + (shown.kind === "action sheet" ? " sheet" : "");
    const box = document.createElement("div");
    box.className = "alert";
    box.dataset.kind = shown.kind;
    box.setAttribute("role", "alertdialog");
    box.setAttribute("aria-modal", "true");
    box.setAttribute("aria-label", shown.title || shown.message || shown.kind);
    if (shown.title) {
      const title = document.createElement("h3");
      title.textContent = shown.title;
      box.appendChild(title);
    }
    if (shown.message) {
      const body = document.createElement("p");
      body.textContent = shown.message;
      box.appendChild(body);
    }
    shown.buttons.forEach((button, index) => {
      const element = document.createElement("button");
      element.type = "button";
      element.textContent = button;
      if (index === shown.cancelButtonIndex) element.classList.add("cancel");
      if (index === shown.destructiveButtonIndex) element.classList.add("destructive");
      element.addEventListener("click", () => act({ action: "alert", button }));
      box.appendChild(element);
    });
    overlay.appendChild(box);
    alertsElement.appendChild(overlay);
  }
}

function draw(state) {
  const screen = state.screen;
  // The screen is laid out wide only when the application turned with the
  // device; otherwise a turned device shows the portrait screen sideways.
  const landscape = screen.interfaceOrientation === "landscape";
  phone.dataset.turned = screen.orientation === "landscape" && !landscape ? "true" : "false";
  // A phone lying on its side is as wide as it is long: its margins make that room.
  const lying = phone.dataset.turned === "true" ? (screen.screen.height - screen.screen.width) / 2 + 44 : 0;
  phone.style.margin = lying ? `${-lying}px ${lying}px` : "";
  const width = landscape ? screen.screen.height : screen.screen.width;
  const height = landscape ? screen.screen.width : screen.screen.height;
  phone.dataset.orientation = screen.orientation;
  phone.dataset.network = state.network ? "on" : "off";
  phone.dataset.busy = state.busy ? "true" : "false";
  for (const element of [screenElement, alertsElement]) {
    element.style.width = width + "px";
    element.style.height = height + "px";
  }
  const bar = document.getElementById("statusbar");
  bar.hidden = screen.statusBar.hidden;
  bar.style.width = width + "px";
  bar.dataset.style = screen.statusBar.style;
  document.getElementById("activity").hidden = !screen.statusBar.networkActivity;
  document.getElementById("clock").textContent = new Date().toTimeString().slice(0, 5);
  screenElement.style.background = colour(screen.backgroundColor) || "#000";
  const layer = [];
  shownWebViews = [];
  drawingViews = new Map();
  for (const view of screen.views) drawView(view, layer);
  drawnViews = drawingViews;
  const shown = [...screenElement.children].filter((element) => element.classList.contains("view"));
  if (shown.length !== layer.length || shown.some((element, index) => element !== layer[index])) {
    screenElement.replaceChildren(...layer);
  }
  drawWebViews();
  drawAlerts(screen.alerts);
  screenDrawn(screen);
  screenElement.dataset.version = String((Number(screenElement.dataset.version) || 0) + 1);
  window.dispatchEvent(new CustomEvent("phone-drawn", { detail: state }));
}

installDrawings({
  act,
  redraw: () => { if (snapshot) draw(snapshot); },
});
installInput({
  act,
  snapshot: () => snapshot,
  snapshotText: () => lastSnapshotText,
  takeBackDeleteQuestion,
});
watch();
