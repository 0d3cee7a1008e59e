// The phone drawn from the application's screen snapshot (/api/screen), and
// the person's mouse, keyboard and side panel sent back as actions
// (/api/action). The page never changes the phone by itself: it draws what
// the application answers.

import { installInput, screenDrawn } from "./input.js";

const screenElement = document.getElementById("screen");
const alertsElement = document.getElementById("alerts");
const phone = document.getElementById("phone");
const message = document.getElementById("message");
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
    try {
      const response = await fetch("/api/action", {
        method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(action),
      });
      const reply = await response.json();
      message.textContent = response.ok ? (reply.done ? "" : reply.message) : "Refused: " + reply.error;
      await refresh();
      return reply;
    } catch (failure) {
      message.textContent = "The program does not answer: " + failure;
    } finally {
      delete document.body.dataset.acting;
    }
  });
  return actionChain;
}
window.simulatorAct = act;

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

async function poll() {
  try { await refresh(); } catch (failure) { message.textContent = "The program does not answer."; }
  setTimeout(poll, pollMilliseconds);
}

// ---- drawing ---------------------------------------------------------------

function colour(text) {
  if (!text || text[0] !== "#") return text || "";
  return text.length === 9 ? "#" + text.slice(1, 7) + text.slice(7) : text;
}

function font(description) {
  // "Helvetica-Bold 16"
  const match = /^(\S+)\s+([\d.]+)$/.exec(description || "");
  if (!match) return "15px Phone";
  const bold = /bold/i.test(match[1]);
  return `${bold ? "bold " : ""}${match[2]}px Phone`;
}

function place(element, frame) {
  element.style.left = frame[0] + "px";
  element.style.top = frame[1] + "px";
  element.style.width = frame[2] + "px";
  element.style.height = frame[3] + "px";
}

function picture(address, frame, name) {
  const image = document.createElement("img");
  image.className = "picture";
  image.alt = "";
  if (name) image.dataset.name = name;
  image.draggable = false;
  if (address) image.src = address; else image.classList.add("missing");
  place(image, frame);
  return image;
}

function bundleAddress(name) { return name ? "/bundle/" + encodeURIComponent(name) : ""; }

// A view: an element at its visible frame, clipping what it draws at its full frame.
// `inRow`: the name of the row the view is part of.
function drawView(view, layer, inRow = "") {
  const element = drawnBefore(view, inRow) || newView(view, inRow);
  layer.push(element);
  if (view.kind === "web view") shownWebViews.push(view);
  if (view.kind === "web view") return;  // the frame shows the page; its scroll view is inside it
  if (view.kind === "switch") return;  // its track and its one knob are drawn with it
  const row = inRow || (view.kind === "cell" && element.getAttribute("aria-label"));
  for (const child of view.children || []) drawView(child, layer, row);
}

// The elements of the last drawing by what they were drawn from: a view that
// has not changed keeps its element, so that what the person (or a test, or
// a screen reader) holds stays on the page, and its pictures are not loaded again.
let drawnViews = new Map();
let drawingViews = new Map();

function signatureOf(view, inRow) {
  const { children, ...own } = view;
  const asked = view.kind === "cell" ? deleteAsked : "";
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
  const kindDrawing = drawings[view.kind];
  if (kindDrawing) kindDrawing(view, content, local, element);
  else if (!view.children && view.description && !["view", "image", "scroll view"].includes(view.kind)) {
    text(content, view.description, "12px Phone", "#888", "left");
  }
  // A row is read as one thing (its title and subtitle); what it holds is not read again,
  // but for its controls, which are named after it (a switch reads as its row).
  if (inRow && view.kind !== "cell" && !element.getAttribute("role")) element.setAttribute("aria-hidden", "true");
  if (inRow && view.kind === "switch") element.setAttribute("aria-label", inRow);
  const made = drawingViews.get(signatureOf(view, inRow));
  made[made.lastIndexOf(null)] = element;
  return element;
}

// The texts a view shows, its own and its subviews', in drawing order.
function textsOf(view) {
  const own = view.kind === "label" && view.text ? [view.text] : [];
  return own.concat(...(view.children || []).map(textsOf));
}

function caret() {
  const element = document.createElement("span");
  element.className = "caret";
  return element;
}

// A control drawn by the page itself (the player's buttons, the delete
// controls); it takes the click instead of the screen under it.
function pageControl(className, label, action) {
  const element = document.createElement("button");
  element.type = "button";
  element.className = className;
  element.dataset.pageControl = "true";
  element.setAttribute("aria-label", label);
  element.addEventListener("click", (event) => {
    event.stopPropagation();
    action();
  });
  return element;
}

function text(content, value, fontText, colourText, alignment) {
  const span = document.createElement("div");
  span.className = "text";
  span.textContent = value;
  Object.assign(span.style, { position: "absolute", inset: "0", font: fontText, color: colourText, textAlign: alignment });
  content.appendChild(span);
  return span;
}

const drawings = {
  "label"(view, content) {
    const lines = view.lines && view.lines.length ? view.lines.join("\n") : view.text;
    const span = text(content, lines, font(view.font), colour(view.textColor), view.alignment);
    const lineCount = (lines.match(/\n/g) || []).length + 1;
    const size = parseFloat(/([\d.]+)px/.exec(font(view.font))[1]);
    // Lines centred vertically, as a label sets them.
    span.style.lineHeight = (size * 1.15) + "px";
    span.style.top = Math.max(0, (view.fullFrame[3] - lineCount * size * 1.15) / 2) + "px";
    span.style.bottom = "auto";
    if (view.shadowColor) {
      span.style.textShadow = `${view.shadowOffset[0]}px ${view.shadowOffset[1]}px 0 ${colour(view.shadowColor)}`;
    }
  },
  "button"(view, content, local) {
    if (view.backgroundImage) {
      content.appendChild(picture(view.backgroundImageURL || bundleAddress(view.backgroundImage),
                                  [0, 0, view.fullFrame[2], view.fullFrame[3]], view.backgroundImage));
    }
    if (view.image) {
      const frame = local(view.imageFrame);
      // A picture wider than its button (a logo in a bar) shows whole from
      // the button's left edge, as a bar's button grows to its picture.
      if (frame[2] > view.fullFrame[2]) {
        frame[0] = 0;
        content.parentElement.style.width = content.style.width = frame[2] + "px";
      }
      content.appendChild(picture(view.imageURL || bundleAddress(view.image), frame, view.image));
    }
    const hasLabel = (view.children || []).some((child) => child.kind === "label");
    if (view.text && !hasLabel) {
      const title = document.createElement("div");
      title.className = "button-title";
      title.textContent = view.text;
      if (view.textColor) title.style.color = colour(view.textColor);
      content.appendChild(title);
    }
    if (!view.enabled) content.style.opacity = 0.5;
    const element = content.parentElement;
    const name = view.text || textsOf(view).join(" ") || (view.image || view.backgroundImage || "").replace(/\.png$/, "").replace(/[_-]/g, " ");
    if (name) {
      element.setAttribute("role", "button");
      element.setAttribute("aria-label", name);
      if (!view.enabled) element.setAttribute("aria-disabled", "true");
    }
  },
  "image"(view, content) {
    if (view.image !== undefined) {
      content.appendChild(picture(view.imageURL || bundleAddress(view.image), [0, 0, view.fullFrame[2], view.fullFrame[3]], view.image));
    }
  },
  "text field"(view, content) {
    content.classList.add("field");
    if (view.editing) content.classList.add("editing");
    content.style.font = font(view.font);
    const span = document.createElement("span");
    span.className = view.text ? "value" : "placeholder";
    span.textContent = view.text || view.placeholder;
    if (view.editing) content.insertBefore(caret(), view.text ? null : content.firstChild);
    content.insertBefore(span, view.editing && !view.text ? content.firstChild.nextSibling : content.firstChild);
    const element = content.parentElement;
    element.setAttribute("role", "textbox");
    element.setAttribute("aria-label", view.placeholder || "text field");
    if (view.text) element.setAttribute("aria-valuetext", view.text);
  },
  "text view"(view, content) {
    const span = text(content, view.text, font(view.font), "#000", "left");
    span.style.whiteSpace = "pre-wrap";
    span.style.overflowWrap = "anywhere";
    span.style.padding = "8px";
    if (view.editing) {
      content.classList.add("editing");
      span.appendChild(caret());
    }
    const element = content.parentElement;
    if (view.editable) {
      element.setAttribute("role", "textbox");
      element.setAttribute("aria-multiline", "true");
      element.setAttribute("aria-label", view.text || "text");
    }
  },
  "spinner"(view, content) {
    if (view.animating) content.classList.add("spinner");
    content.parentElement.setAttribute("role", "progressbar");
    content.parentElement.setAttribute("aria-label", view.animating ? "busy" : "idle");
  },
  "switch"(view, content) {
    content.classList.add("switch");
    if (view.on) content.classList.add("on");
    content.replaceChildren();  // the knob is drawn once, by the style
    content.parentElement.setAttribute("role", "switch");
    content.parentElement.setAttribute("aria-label", "switch");  // named after its row, when in one
    content.parentElement.setAttribute("aria-checked", String(Boolean(view.on)));
  },
  "page control"(view, content) {
    // "page dots 2/8": the page shown and how many there are.
    const counted = /(\d+)\s*\/\s*(\d+)/.exec(view.description || "");
    content.classList.add("page-dots");
    if (!counted) return;
    const [current, count] = [Number(counted[1]), Number(counted[2])];
    for (let index = 1; index <= Math.min(count, 40); index++) {
      const dot = document.createElement("span");
      if (index === current) dot.className = "current";
      content.appendChild(dot);
    }
    content.parentElement.setAttribute("role", "img");
    content.parentElement.setAttribute("aria-label", `page ${current} of ${count}`);
  },
  "segmented control"(view, content) {
    content.classList.add("segments");
    view.segments.forEach((title, index) => {
      const segment = document.createElement("span");
      if (title.startsWith("image:")) {
        const icon = document.createElement("img");
        icon.src = bundleAddress(title.slice(6));
        icon.draggable = false;
        segment.appendChild(icon);
      } else segment.textContent = title;
      if (index === view.selected) segment.classList.add("selected");
      content.appendChild(segment);
    });
  },
  "navigation bar"(view, content) {
    if (!view.backgroundImage && !(view.drawnImages || []).length) {
      content.classList.add("navbar");
      if (view.tintColor) content.style.background = `linear-gradient(#ffffff40, #00000040), ${colour(view.tintColor)}`;
    }
    const occupied = (side) => (view.children || []).some((child) =>
      child.kind !== "label" && (side === "left" ? child.frame[0] < view.frame[0] + view.frame[2] / 3
                                                : child.frame[0] >= view.frame[0] + 2 * view.frame[2] / 3));
    const item = (title, side, enabled = true) => {
      const button = document.createElement("div");
      button.className = "bar-item " + side + (enabled ? "" : " disabled");
      button.textContent = title;
      button.setAttribute("role", "button");
      button.setAttribute("aria-label", title);
      content.appendChild(button);
    };
    const titled = (view.children || []).some((child) => child.kind === "label" ||
      (child.kind !== "button" && child.frame[0] > view.frame[0] + view.frame[2] / 4 &&
       child.frame[0] + child.frame[2] < view.frame[0] + 3 * view.frame[2] / 4));
    if (view.title && !titled) {
      const title = document.createElement("div");
      title.className = "bar-title" + (view.title.length > 14 ? " long" : "");
      title.textContent = view.title;
      title.setAttribute("role", "heading");
      title.setAttribute("aria-level", "1");
      content.appendChild(title);
    }
    if (view.back !== undefined && !occupied("left")) item(view.back, "back");
    else if (view.left && !view.left.title.startsWith("image:") && !occupied("left")) item(view.left.title, "left", view.left.enabled);
    if (view.right && !view.right.title.startsWith("image:") && !occupied("right")) item(view.right.title, "right", view.right.enabled);
  },
  "tab bar"(view, content) {
    content.classList.add("tabbar");
    content.setAttribute("role", "tablist");
    view.items.forEach((item, index) => {
      const tab = document.createElement("div");
      tab.className = "tab" + (item.selected ? " selected" : "");
      tab.setAttribute("role", "tab");
      tab.setAttribute("aria-selected", String(Boolean(item.selected)));
      tab.setAttribute("aria-label", item.title + (item.badge ? `, ${item.badge} new` : ""));
      tab.dataset.index = index;
      tab.dataset.title = item.title;
      if (item.image) {
        const icon = document.createElement("img");
        icon.src = item.imageURL || bundleAddress(item.image);
        icon.draggable = false;
        icon.alt = "";
        tab.appendChild(icon);
      }
      tab.appendChild(document.createTextNode(item.title));
      if (item.badge) {
        const badge = document.createElement("span");
        badge.className = "badge";
        badge.textContent = item.badge;
        tab.appendChild(badge);
      }
      content.appendChild(tab);
    });
  },
  "toolbar"(view, content, local) {
    content.classList.add("toolbar");
    for (const item of view.items) {
      if (/^(flexible|fixed) space$/.test(item.title) && !item.image) continue;
      const element = document.createElement("div");
      element.className = "toolbar-item" + (item.enabled === false ? " disabled" : "");
      place(element, local(item.frame));
      if (item.image) element.appendChild(picture(item.imageURL || bundleAddress(item.image), [0, 0, item.frame[2], item.frame[3]], item.image));
      else element.textContent = item.title;
      element.setAttribute("role", "button");
      element.setAttribute("aria-label", item.title.replace(/^image:/, "").replace(/\.png$/, "").replace(/[_-]/g, " "));
      if (item.enabled === false) element.setAttribute("aria-disabled", "true");
      content.appendChild(element);
    }
  },
  "cell"(view, content) {
    const signs = { "disclosure indicator": "›", "checkmark": "✓" };
    if (view.accessory && view.accessory !== "none") {
      const accessory = document.createElement("div");
      accessory.className = "accessory" + (view.accessory === "detail disclosure button" ? " detail" : "");
      if (view.accessory === "detail disclosure button") accessory.innerHTML = detailDisclosure;
      else accessory.textContent = signs[view.accessory];
      accessory.style.zIndex = 1;
      content.appendChild(accessory);
      accessory.dataset.accessory = view.accessory;
      accessory.setAttribute("aria-hidden", "true");
    }
    const element = content.parentElement;
    if (view.indexPath) element.dataset.indexPath = view.indexPath.join(" ");
    element.setAttribute("role", "button");
    element.setAttribute("aria-label", textsOf(view).join(", ") || "row");
    if (view.editing && view.indexPath) deleteControls(view, content);
  },
  "web view"() {},  // drawn in its own layer (drawWebViews)
  "movie player"(view, content) { player(view, content); },
  "movie player view"(view, content) { player(view, content); },
};

// The detail-disclosure button: a blue disc with a white chevron, drawn, as
// no installed font is sure to have the sign.
const detailDisclosure = '<svg viewBox="0 0 22 22" width="22" height="22" aria-hidden="true">' +
  '<circle cx="11" cy="11" r="10" fill="#2a72d8" stroke="#fff" stroke-width="1.5"/>' +
  '<path d="M9 6.5 L13.5 11 L9 15.5" fill="none" stroke="#fff" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/></svg>';

// The row whose delete control was pressed shows its Delete button until
// that is pressed or another row's control is.
let deleteAsked = "";

function deleteControls(view, content) {
  const [section, row] = view.indexPath;
  const key = `${section} ${row}`;
  const ask = pageControl("delete-control" + (deleteAsked === key ? " asked" : ""), "Delete " + (textsOf(view)[0] || "row") + "?", () => {
    deleteAsked = deleteAsked === key ? "" : key;
    if (snapshot) draw(snapshot);
  });
  content.appendChild(ask);
  if (deleteAsked === key) {
    const confirm = pageControl("delete-confirm", "Delete", () => {
      deleteAsked = "";
      act({ action: "delete-row", section, row });
    });
    confirm.textContent = "Delete";
    content.appendChild(confirm);
  }
}

// The player's own controls over the picture: Done at the top while a clip
// plays, "Tap to cancel" under the spinner while it loads.
function player(view, content) {
  content.classList.add("player");
  content.innerHTML = "";
  const loading = /\(loading\)$/.test(view.description || "");
  const playing = /\(playing\)$/.test(view.description || "");
  const play = document.createElement("div");
  play.className = "play";
  play.textContent = playing ? "❚❚" : "▶";
  const description = document.createElement("div");
  description.className = "player-description";
  description.textContent = view.description || view.kind;
  content.append(play, description);
  if (playing || loading) {
    const bar = document.createElement("div");
    bar.className = "player-bar";
    const done = pageControl("player-done", "Done", () => act({ action: "player-done" }));
    done.textContent = "Done";
    bar.appendChild(done);
    content.appendChild(bar);
  }
  content.parentElement.setAttribute("role", "region");
  content.parentElement.setAttribute("aria-label", "movie player");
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

// A delete control's question is taken back (by Escape): answers whether one was asked.
function takeBackDeleteQuestion() {
  if (!deleteAsked) return false;
  deleteAsked = "";
  if (snapshot) draw(snapshot);
  return true;
}

installInput({
  act,
  snapshot: () => snapshot,
  snapshotText: () => lastSnapshotText,
  takeBackDeleteQuestion,
});
poll();
