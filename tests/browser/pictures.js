// The picture test's screens: one per tab and the main second levels, upright
// and turned, each reached by journey commands from a fresh launch, and each
// taken as a picture of the phone alone. Run as a program it writes the
// reference pictures, deliberately:
//
//   node pictures.js --update            every screen
//   node pictures.js --update blog video  only those (by name)
//
// The test (pictures.test.js) only ever compares with them.
import { mkdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { openBrowser, startSimulator, stateTimeout } from "./simulator.js";

export const referenceFolder = new URL("./references/", import.meta.url);
export const differenceFolder = new URL("../../build/pictures/", import.meta.url);

// The page's own clock (the status bar's time) stands still at this moment.
const fixedTime = new Date("2012-09-04T12:00:00");

const upright = [
  { name: "news", commands: [] },
  { name: "video", commands: ["tab Video"] },
  { name: "video-archive", commands: ["tab Video", "row 1 5"] },
  { name: "programs", commands: ["tab Programs"] },
  { name: "programs-program", commands: ["tab Programs", "row 1 0"] },
  { name: "live", commands: ["tab Live"] },
  { name: "more", commands: ["tab More"] },
  { name: "blog", commands: ["tab Blog"] },
  { name: "blog-category", commands: ["tab Blog", "row 1 0"] },
  { name: "tip-us", commands: ["tab Tip us"] },
  { name: "weather", commands: ["tab Weather"] },
];

export const screens = [
  ...upright,
  ...upright.map((screen) => ({ name: screen.name + "-landscape", commands: ["rotate landscape", ...screen.commands] })),
];

export async function openPicturePage(browser, simulator) {
  const page = await browser.newPage({ viewport: { width: 900, height: 760 } });
  page.setDefaultTimeout(stateTimeout);
  await page.clock.setFixedTime(fixedTime);
  await page.goto(simulator.address);
  await page.locator("#screen .tab-bar").waitFor();
  return page;
}

async function act(page, action) {
  const reply = await page.evaluate((sent) => window.simulatorAct(sent), action);
  if (!reply || reply.done === false && reply.error) throw new Error(`${JSON.stringify(action)}: ${reply && reply.error}`);
}

// The screen after a fresh launch and the screen's commands, once nothing is
// under way, every picture is drawn and every web page is loaded.
export async function showScreen(page, screen) {
  await act(page, { action: "reset" });
  for (const command of screen.commands) await act(page, { action: "command", text: command });
  await settleScreen(page);
}

// Once the program is idle, the page reads the screen again and draws it:
// pictures that a drawing asked for (a page of the landscape clips laid out)
// may have come after the last reading.
export async function readScreenAgain(page) {
  await act(page, { action: "command", text: "wait 0" });
  await settleScreen(page);
}

async function settleScreen(page) {
  await page.waitForFunction(() => !document.body.dataset.acting && document.querySelector("#phone").dataset.busy === "false");
  await page.waitForFunction(() => [...document.querySelectorAll("#web-layer iframe")].every((frame) => frame.dataset.loaded));
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => {}))));
  // The mouse away from the phone, so that nothing is hovered.
  await page.mouse.move(0, 0);
}

// The phone alone, without the page around it, without blinking or moving parts.
export async function pictureOf(page) {
  return page.locator("#phone").screenshot({ animations: "disabled", caret: "hide" });
}

async function update(names) {
  mkdirSync(referenceFolder, { recursive: true });
  const chosen = names.length ? screens.filter((screen) => names.includes(screen.name)) : screens;
  const simulator = await startSimulator();
  const browser = await openBrowser();
  try {
    const page = await openPicturePage(browser, simulator);
    for (const screen of chosen) {
      await showScreen(page, screen);
      writeFileSync(new URL(screen.name + ".png", referenceFolder), await pictureOf(page));
      console.log("wrote references/" + screen.name + ".png");
    }
  } finally {
    await browser.close();
    await simulator.stop();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [flag, ...names] = process.argv.slice(2);
  if (flag !== "--update") {
    console.error("usage: node pictures.js --update [SCREEN...]  (writes tests/browser/references/*.png)");
    process.exit(2);
  }
  await update(names);
}
