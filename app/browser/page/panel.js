// The side panel: the device's switches and the program's own tools, sent to
// the program as actions like the phone's touches.
import { act, currentSnapshot } from "./simulator.js";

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
