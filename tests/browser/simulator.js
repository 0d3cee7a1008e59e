// Starts vela-morvik --browser in a temporary home and opens its page in
// Debian's chromium, headless, through playwright-core.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach } from "node:test";
import { chromium } from "playwright-core";

export const program = process.env.VELA_MORVIK || new URL("../../build/debug/app/vela-morvik", import.meta.url).pathname;
export const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
// Long enough for the sanitizer build on a busy machine: every wait is for a
// state, and this only bounds how long a state may take to come.
export const stateTimeout = 60_000;

export async function startSimulator(extraArguments = []) {
  const home = mkdtempSync(join(tmpdir(), "morvik-browser-"));
  const child = spawn(program, ["--browser", "--home", home, ...extraArguments], { stdio: ["ignore", "pipe", "pipe"] });
  let errors = "";
  child.stderr.on("data", (chunk) => { errors += chunk; });
  const address = await new Promise((resolve, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const found = /The phone is at (http:\/\/\S+)/.exec(output);
      if (found) resolve(found[1]);
    });
    child.on("exit", (code) => reject(new Error(`vela-morvik left with ${code} before serving: ${errors}`)));
  });
  return {
    address,
    home,
    errors: () => errors,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.on("exit", resolve));
        child.kill("SIGTERM");
        await exited;
      }
      rmSync(home, { recursive: true, force: true });
      return child.exitCode;
    },
  };
}

export async function openBrowser() {
  return chromium.launch({ executablePath: browserPath, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
}

// A page showing the simulator, once the phone is drawn.
export async function openPhone(browser, simulator) {
  const page = await browser.newPage({ viewport: { width: 900, height: 760 } });
  page.setDefaultTimeout(stateTimeout);
  await page.goto(simulator.address);
  await page.locator("#screen .tab-bar").waitFor();
  return page;
}

// One browser for a test file, and for each of its tests a fresh
// vela-morvik --browser (a fresh home) with the phone's page open on it; after
// the test the program must leave cleanly. The returned object holds the
// browser, simulator and page of the test under way.
export function phoneForEachTest() {
  const phone = { browser: null, simulator: null, page: null };
  before(async () => { phone.browser = await openBrowser(); });
  after(async () => { await phone.browser?.close(); });
  beforeEach(async () => {
    phone.simulator = await startSimulator();
    phone.page = await openPhone(phone.browser, phone.simulator);
  });
  afterEach(async () => {
    await phone.page?.close();
    const exitStatus = await phone.simulator.stop();
    assert.equal(exitStatus, 0, "vela-morvik leaves cleanly when interrupted: " + phone.simulator.errors());
  });
  return phone;
}

// Starts the test's phone again with these arguments (a fresh home) and opens
// a fresh page on it; the program before must have left cleanly.
export async function restartPhone(phone, extraArguments) {
  await phone.page.close();
  assert.equal(await phone.simulator.stop(), 0, "vela-morvik leaves cleanly when interrupted: " + phone.simulator.errors());
  phone.simulator = await startSimulator(extraArguments);
  phone.page = await phone.browser.newPage({ viewport: { width: 900, height: 760 } });
  phone.page.setDefaultTimeout(stateTimeout);
  await phone.page.goto(phone.simulator.address);
  await phone.page.locator("#screen .view").first().waitFor();
}

// Finders for what the test's phone shows, on the page of the test under way:
// the screen, a view by kind and text, a tab of the tab bar by title.
export function onScreen(phone) {
  return {
    screen: () => phone.page.locator("#screen"),
    view: (kind, text) => phone.page.locator(`#screen [data-kind="${kind}"][data-text="${text}"]`).last(),
    tab: (title) => phone.page.locator(`#screen .tab[data-title="${title}"]`),
  };
}
