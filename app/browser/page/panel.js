// The side panel: the device's switches and the program's own tools, sent to
// the program as actions like the phone's touches.
import { act, currentSnapshot, onPhoneChange } from "./simulator.js";

const value = (id) => document.getElementById(id).value;
// A number box's number; null for an empty box or one that is no number,
// which the program refuses with its reason instead of taking it as 0.
const numberIn = (id) => {
  const text = value(id).trim();
  const number = Number(text);
  return text === "" || !Number.isFinite(number) ? null : number;
};
const on = (id, handler) => document.getElementById(id).addEventListener("click", handler);

on("rotate", () => act({ action: "rotate", orientation: currentSnapshot() && currentSnapshot().screen.orientation === "landscape" ? "portrait" : "landscape" }));
document.getElementById("model").addEventListener("change", () => act({ action: "model", height: Number(value("model")) }));
on("home", () => act({ action: "background", seconds: numberIn("home-seconds") }));
on("wait", () => act({ action: "wait", seconds: numberIn("wait-seconds") }));
document.getElementById("network").addEventListener("change", (event) => act({ action: "network", on: event.target.checked }));
on("push", () => act({ action: "push", json: value("push-json") }));
on("token", () => act({ action: "token", hex: value("token-hex") }));
on("locate", () => act({ action: "location", lat: numberIn("latitude"), lon: numberIn("longitude") }));
on("deny", () => act({ action: "location", denied: true }));
on("run-command", () => act({ action: "command", text: value("command") }));

// The panel shows the device as the application last answered.
window.addEventListener("phone-drawn", (event) => {
  const state = event.detail;
  const screen = state.screen;
  document.getElementById("rotate").textContent =
    screen.orientation === "landscape" ? "Rotate to portrait" : "Rotate to landscape";
  document.getElementById("network").checked = state.network;
  document.getElementById("model").value = String(screen.screen.height);
});

// ---- events: what the phone did beyond its screen ---------------------------

const eventList = document.getElementById("events");
const journeyBox = document.getElementById("journey");
const mostEventsShown = 200;
let lastEvent = 0;

function showEvent(event) {
  const item = document.createElement("li");
  item.dataset.kind = event.kind;
  const kind = document.createElement("span");
  kind.className = "kind";
  kind.textContent = event.kind;
  item.append(kind, event.detail);
  eventList.appendChild(item);
  while (eventList.children.length > mostEventsShown) eventList.firstElementChild.remove();
  eventList.scrollTop = eventList.scrollHeight;
}

// Read when the phone changed: a new event is a change.
let readingEvents = false;
async function readEvents() {
  if (readingEvents) return;
  readingEvents = true;
  try {
    const response = await fetch("/api/events?after=" + lastEvent);
    if (response.ok) {
      const reply = await response.json();
      for (const event of reply.events) showEvent(event);
      lastEvent = reply.last;
      if (journeyBox.value !== reply.journey) journeyBox.value = reply.journey;
    }
  } catch { /* the screen's reading tells that the program does not answer */ }
  readingEvents = false;
}

// ---- copy as a journey ------------------------------------------------------

on("copy-journey", async () => {
  journeyBox.focus();
  journeyBox.select();
  try {
    await navigator.clipboard.writeText(journeyBox.value);
    document.getElementById("message").textContent = "The journey is copied.";
  } catch {
    document.getElementById("message").textContent = "The journey is selected: copy it with Ctrl-C.";
  }
});

// ---- relaunch -----------------------------------------------------------------

on("reset", async () => {
  await act({ action: "reset" });
  const item = document.createElement("li");
  item.className = "relaunched";
  item.textContent = "— the application launched again on a fresh home —";
  eventList.appendChild(item);
});

// ---- the newsroom's faults -------------------------------------------------------

function fillList(id, values) {
  const list = document.getElementById(id);
  list.replaceChildren(...values.map((text) => {
    const option = document.createElement("option");
    option.value = text;
    return option;
  }));
}

async function loadFaults() {
  try {
    const response = await fetch("/api/faults");
    if (!response.ok) return;
    const reply = await response.json();
    fillList("fault-routes", reply.routes);
    fillList("fault-kinds", reply.kinds);
    document.getElementById("faults").replaceChildren(...reply.set.map((fault) => {
      const item = document.createElement("li");
      item.textContent = fault;
      return item;
    }));
  } catch { /* shown by the screen's poll */ }
}

on("set-fault", async () => {
  await act({ action: "fault", route: value("fault-route").trim(), fault: value("fault-kind").trim() });
  await loadFaults();
});
on("clear-faults", async () => {
  await act({ action: "clear-faults" });
  await loadFaults();
});
// The routes the application asked for grow as it runs: offered afresh each time.
document.getElementById("fault-route").addEventListener("focus", loadFaults);

// ---- screenshot -----------------------------------------------------------------

// The phone as drawn, as a PNG: the phone's elements and the page's style
// drawn into a canvas through an SVG picture, with the pictures and fonts they
// use carried inside it (a picture drawn into a canvas may load nothing
// itself). A web page on screen is drawn from its document, without its
// style sheets.
async function asDataAddress(address) {
  const response = await fetch(address);
  const blob = await response.blob();
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve("");
    reader.readAsDataURL(blob);
  });
}

async function styleWithFonts() {
  let style = await (await fetch("/page/simulator.css")).text();
  for (const [whole, address] of [...style.matchAll(/url\("?([^")]+)"?\)/g)]) {
    style = style.replace(whole, `url("${await asDataAddress(address)}")`);
  }
  return style;
}

async function inlinePictures(root) {
  for (const image of root.querySelectorAll("img[src]")) {
    const address = image.getAttribute("src");
    if (!address.startsWith("data:")) image.setAttribute("src", await asDataAddress(address));
  }
}

// The web views' frames as their documents' bodies.
function framesAsDocuments(original, copy) {
  const frames = original.querySelectorAll("iframe");
  copy.querySelectorAll("iframe").forEach((frame, index) => {
    const page = document.createElement("div");
    page.style.cssText = frame.style.cssText + ";position:absolute;overflow:hidden;background:#fff;color:#000;font:16px serif";
    const body = frames[index] && frames[index].contentDocument && frames[index].contentDocument.body;
    if (body) page.innerHTML = body.innerHTML;
    frame.replaceWith(page);
  });
}

export async function phonePicture() {
  const phone = document.getElementById("phone");
  const bounds = phone.getBoundingClientRect();
  const width = Math.ceil(bounds.width);
  const height = Math.ceil(bounds.height);
  const copy = phone.cloneNode(true);
  copy.querySelector("#keyboard")?.remove();
  framesAsDocuments(phone, copy);
  await inlinePictures(copy);
  copy.style.margin = "0";
  copy.style.position = "absolute";
  copy.style.left = (phone.offsetLeft - window.scrollX - bounds.left) + "px";
  copy.style.top = (phone.offsetTop - window.scrollY - bounds.top) + "px";
  const body = getComputedStyle(document.body);
  const frame = document.createElement("div");
  frame.setAttribute("xmlns", "http://www.w3.org/1999/xhtml");
  frame.style.cssText = `position:relative;width:${width}px;height:${height}px;font:${body.font};color:${body.color}`;
  const style = document.createElement("style");
  style.textContent = await styleWithFonts();
  frame.append(style, copy);
  const markup = new XMLSerializer().serializeToString(frame);
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">` +
              `<foreignObject width="100%" height="100%">${markup}</foreignObject></svg>`;
  const picture = new Image();
  picture.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svg);
  await picture.decode();
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.getContext("2d").drawImage(picture, 0, 0);
  return new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
}

on("screenshot", async () => {
  try {
    const png = await phonePicture();
    const link = document.createElement("a");
    link.href = URL.createObjectURL(png);
    link.download = "vela-morvik-" + new Date().toISOString().replace(/[:.]/g, "-") + ".png";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10_000);
  } catch (failure) {
    document.getElementById("message").textContent = "No screenshot: " + failure;
  }
});

onPhoneChange(readEvents);
loadFaults();
