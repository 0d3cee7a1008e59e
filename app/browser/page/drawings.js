// How each kind of view is drawn from its part of the screen snapshot: the
// drawing functions by kind and their small helpers. The drawing and its
// order (simulator.js) place each view's element; the functions here fill its
// content.

import { barGlyph, detailDisclosure, playerSign, tabGlyph } from "./glyphs.js";

// From the page: act(action) sends an action, redraw() draws the last screen again.
let page = { act: () => {}, redraw: () => {} };

export function installDrawings(hooks) { page = hooks; }

export function colour(text) {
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

export function place(element, frame) {
  element.style.left = frame[0] + "px";
  element.style.top = frame[1] + "px";
  element.style.width = frame[2] + "px";
  element.style.height = frame[3] + "px";
}

export function picture(address, frame, name) {
  const image = document.createElement("img");
  image.className = "picture";
  image.alt = "";
  if (name) image.dataset.name = name;
  image.draggable = false;
  if (address) image.src = address; else image.classList.add("missing");
  place(image, frame);
  return image;
}

export function bundleAddress(name) { return name ? "/bundle/" + encodeURIComponent(name) : ""; }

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
    const item = (title, side, enabled = true, systemItem = "") => {
      const button = document.createElement("div");
      button.className = "bar-item " + side + (enabled ? "" : " disabled");
      // A system item's glyph in a bordered button; its title stays its name.
      const glyph = barGlyph(systemItem);
      if (glyph) {
        button.classList.add("glyph");
        button.innerHTML = glyph;
      } else button.textContent = title;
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
    else if (view.left && !view.left.title.startsWith("image:") && !occupied("left")) item(view.left.title, "left", view.left.enabled, view.left.systemItem);
    if (view.right && !view.right.title.startsWith("image:") && !occupied("right")) item(view.right.title, "right", view.right.enabled, view.right.systemItem);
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
      const glyph = !item.image && tabGlyph(item.systemItem);
      if (glyph) {
        const icon = document.createElement("span");
        icon.className = "tab-glyph";
        icon.innerHTML = glyph;
        tab.appendChild(icon);
      } else if (item.image) {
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
      const glyph = barGlyph(item.systemItem);
      if (item.image) element.appendChild(picture(item.imageURL || bundleAddress(item.image), [0, 0, item.frame[2], item.frame[3]], item.image));
      else if (glyph) element.innerHTML = glyph;
      else element.textContent = item.title;
      element.setAttribute("role", "button");
      element.setAttribute("aria-label", item.title.replace(/^image:/, "").replace(/\.png$/, "").replace(/[_-]/g, " "));
      if (item.enabled === false) element.setAttribute("aria-disabled", "true");
      content.appendChild(element);
    }
  },
  "cell"(view, content, local, element) {
    const signs = { "disclosure indicator": "›", "checkmark": "✓" };
    const shown = view.accessory && view.accessory !== "none";
    const editing = view.editing && view.indexPath;
    if (view.indexPath) element.dataset.indexPath = view.indexPath.join(" ");
    element.setAttribute("role", "button");
    element.setAttribute("aria-label", textsOf(view).join(", ") || "row");
    if (!shown && !editing) return;
    // The accessory and the delete controls lie over what the row holds (its
    // background pictures, its labels), and under whatever is drawn after the
    // row: they are drawn in a layer of their own, put after the row's subviews.
    const foreground = document.createElement("div");
    foreground.className = "view row-foreground";
    if (view.indexPath) foreground.dataset.indexPath = element.dataset.indexPath;
    place(foreground, view.frame);
    const front = document.createElement("div");
    front.className = "content";
    front.style.cssText = content.style.cssText;
    front.style.background = front.style.borderRadius = "";
    foreground.appendChild(front);
    foreground.style.opacity = element.style.opacity;
    element.foreground = foreground;
    if (shown) {
      const accessory = document.createElement("div");
      accessory.className = "accessory" + (view.accessory === "detail disclosure button" ? " detail" : "");
      if (view.accessory === "detail disclosure button") accessory.innerHTML = detailDisclosure;
      else accessory.textContent = signs[view.accessory];
      front.appendChild(accessory);
      accessory.dataset.accessory = view.accessory;
      accessory.setAttribute("aria-hidden", "true");
    }
    if (editing) deleteControls(view, front);
  },
  "web view"() {},  // drawn in its own layer (drawWebViews)
  "movie player": player,
};

// A view's content as its kind draws it; a kind without a drawing of its own
// that holds nothing else shows what the screen dump says of it.
export function drawKind(view, content, local, element) {
  const kindDrawing = drawings[view.kind];
  if (kindDrawing) kindDrawing(view, content, local, element);
  else if (!view.children && view.description && !["view", "image", "scroll view"].includes(view.kind)) {
    text(content, view.description, "12px Phone", "#888", "left");
  }
}

// The row whose delete control was pressed shows its Delete button until
// that is pressed or another row's control is.
let deleteAsked = "";

// The row asked about ("SECTION ROW"), or "".
export function deleteQuestion() { return deleteAsked; }

// Escape takes the question back: answers whether one was asked.
export function takeBackDeleteQuestion() {
  if (!deleteAsked) return false;
  deleteAsked = "";
  page.redraw();
  return true;
}

function deleteControls(view, content) {
  const [section, row] = view.indexPath;
  const key = `${section} ${row}`;
  const ask = pageControl("delete-control" + (deleteAsked === key ? " asked" : ""), "Delete " + (textsOf(view)[0] || "row") + "?", () => {
    deleteAsked = deleteAsked === key ? "" : key;
    page.redraw();
  });
  content.appendChild(ask);
  if (deleteAsked === key) {
    const confirm = pageControl("delete-confirm", "Delete", () => {
      deleteAsked = "";
      page.act({ action: "delete-row", section, row });
    });
    confirm.textContent = "Delete";
    content.appendChild(confirm);
  }
}


// "3:33", "1:00:00".
function clock(seconds) {
  const whole = Math.round(seconds);
  const [hours, minutes, rest] = [Math.floor(whole / 3600), Math.floor(whole / 60) % 60, whole % 60];
  const two = (value) => String(value).padStart(2, "0");
  return hours ? `${hours}:${two(minutes)}:${two(rest)}` : `${minutes}:${two(rest)}`;
}

// The full-screen player over its black picture: the big play or pause sign
// in the middle, the transport bar at the foot (its sign, then the clip's
// track and length, "Live" for a stream without an end, or "Loading…"), and
// the Done button at the top while a clip loads or plays. The application's
// own views laid on the player (the loading overlay) are drawn after it, over
// all of this. The stream's address is only the element's description.
function player(view, content, local, element) {
  content.classList.add("player");
  content.replaceChildren();
  const state = view.state || "stopped";
  const playing = state === "playing";
  const sign = document.createElement("div");
  sign.className = "player-sign" + (playing ? " playing" : "");
  sign.innerHTML = playerSign(playing, 64);
  const transport = document.createElement("div");
  transport.className = "player-transport";
  const small = document.createElement("span");
  small.className = "player-transport-sign";
  small.innerHTML = playerSign(playing, 20);
  transport.appendChild(small);
  const words = (className, value) => {
    const span = document.createElement("span");
    span.className = className;
    span.textContent = value;
    transport.appendChild(span);
  };
  if (state === "loading") words("player-status", "Loading…");
  else if (playing && !view.duration) words("player-status", "Live");
  else {
    words("player-time", clock(0));
    const track = document.createElement("span");
    track.className = "player-track";
    track.appendChild(document.createElement("span")).className = "player-knob";
    transport.appendChild(track);
    words("player-time", view.duration ? clock(view.duration) : "--:--");
  }
  // The controls lie on the part of the picture that shows on the screen.
  const face = document.createElement("div");
  face.className = "player-face";
  place(face, local(view.frame));
  face.append(sign, transport);
  content.appendChild(face);
  if (playing || state === "loading") {
    const bar = document.createElement("div");
    bar.className = "player-bar";
    const done = pageControl("player-done", "Done", () => page.act({ action: "player-done" }));
    done.textContent = "Done";
    bar.appendChild(done);
    face.appendChild(bar);
  }
  element.setAttribute("role", "region");
  element.setAttribute("aria-label", "movie player");
  if (view.contentURL) element.setAttribute("aria-description", `${view.contentURL} (${state})`);
}
