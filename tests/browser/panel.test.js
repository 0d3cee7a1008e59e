// The side panel's tools in Debian's chromium: the event log, the newsroom's
// faults, the relaunch, the screenshot and the journey of what was done by
// hand. Each test starts its own vela-morvik --browser with a fresh home and
// waits for states of the page (never for time).
import { beforeEach, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { onScreen, phoneForEachTest, startSimulator, stateTimeout } from "./simulator.js";
import { comparePictures, decodePNG } from "./png.js";

const limit = { timeout: 240_000 };

const phone = phoneForEachTest();
let { browser, simulator, page } = phone;
beforeEach(() => ({ browser, simulator, page } = phone));
const { view, tab } = onScreen(phone);

const event = (kind, detail) => page.locator(`#events li[data-kind="${kind}"]`, { hasText: detail });
const message = () => page.locator("#message");

async function idle() {
  await page.waitForFunction(() => !document.body.dataset.acting);
}

async function dragOnScreen(from, to) {
  const screenBox = await page.locator("#screen").boundingBox();
  await page.mouse.move(screenBox.x + from.x, screenBox.y + from.y);
  await page.mouse.down();
  await page.mouse.move(screenBox.x + to.x, screenBox.y + to.y, { steps: 8 });
  await page.mouse.up();
}

async function openBlog() {
  await tab("More").click();
  await view("label", "Blog").click();
}

// The texts on screen and the screen's frame, as the application's snapshot has them.
async function screenTexts(onPage) {
  return onPage.evaluate(async () => {
    const snapshot = await (await fetch("/api/screen")).json();
    const texts = [];
    const walk = (view) => {
      if (view.text) texts.push(view.kind + ": " + view.text);
      for (const child of view.children || []) walk(child);
    };
    snapshot.screen.views.forEach(walk);
    return { orientation: snapshot.screen.orientation, alerts: snapshot.screen.alerts.map((alert) => alert.title), texts };
  });
}

test("every input of the panel is labelled", limit, async () => {
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll("#controls :is(input, select, textarea)")]
    .filter((input) => input.labels.length === 0 && !input.getAttribute("aria-label"))
    .map((input) => input.id));
  assert.deepEqual(unlabelled, []);
});

test("a fault set from the panel is met by the application, shown in the event log, and cleared", limit, async () => {
  await tab("Video").click();
  await event("page view", "/splash/Video").waitFor();

  // A fault the newsroom does not know is refused with the reason.
  await page.fill("#fault-kind", "sometimes");
  await page.click("#set-fault");
  await page.waitForFunction(() => document.querySelector("#message").textContent.includes("is no fault"));
  assert.equal(await page.locator("#faults li").count(), 0);

  // The routes offered are the newsroom's hosts.
  const offered = await page.locator("#fault-routes option").evaluateAll((options) => options.map((option) => option.value));
  assert.ok(offered.includes("blogg.vela.test/*"), offered.join(" "));
  await page.fill("#fault-route", "blogg.vela.test/*");
  await page.fill("#fault-kind", "500");
  await page.click("#set-fault");
  await page.locator("#faults li", { hasText: "blogg.vela.test/*=500" }).waitFor();

  await openBlog();
  await page.locator("#alerts .alert").waitFor();
  await event("alert", "").waitFor();
  await page.locator("#alerts .alert button").first().click();
  await page.locator("#alerts .alert").waitFor({ state: "detached" });

  await page.click("#clear-faults");
  await page.waitForFunction(() => document.querySelectorAll("#faults li").length === 0);
  // The page still cannot reach the newsroom's own control addresses through the program.
  const relayed = await page.evaluate(async () =>
    (await fetch("/web-resource?url=" + encodeURIComponent("http://blogg.vela.test/_newsroom/fault?route=*&fault=down"))).status);
  assert.notEqual(relayed, 200);
});

test("a relaunch starts the application afresh and the page follows", limit, async () => {
  await openBlog();
  await view("label", "Siste fra bloggen").waitFor();
  await page.waitForFunction(() => document.querySelector("#journey").value.includes("tab More"));
  await page.click("#reset");
  await page.locator("#screen .tab.selected[data-title='News']").waitFor();
  await page.locator("#events li.relaunched").waitFor();
  await page.waitForFunction(() => document.querySelector("#journey").value === "");
  // The fresh application works as at any launch.
  await tab("Video").click();
  await page.locator("#screen .tab.selected[data-title='Video']").waitFor();
});

test("the screenshot is a PNG of the phone as drawn", limit, async () => {
  await tab("Programs").click();
  await page.locator("#screen .tab.selected[data-title='Programs']").waitFor();
  await idle();
  await page.waitForFunction(() => document.querySelector("#phone").dataset.busy === "false");
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => {}))));
  await assertScreenshotShowsThePhone("upright");
  // A turned phone is drawn turned.
  await page.click("#rotate");
  await page.waitForFunction(() => document.querySelector("#phone").dataset.orientation === "landscape");
  await idle();
  await assertScreenshotShowsThePhone("turned");
});

async function assertScreenshotShowsThePhone(how) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#screenshot")]);
  assert.match(download.suggestedFilename(), /^vela-morvik-.*\.png$/);
  const saved = decodePNG(await readFile(await download.path()));
  const shown = decodePNG(await page.locator("#phone").screenshot({ animations: "disabled", caret: "hide" }));
  const compared = comparePictures(saved, shown, 48);
  assert.equal(compared.sizes, undefined, `${how}: the same size as the phone on the page`);
  assert.ok(compared.share < 0.03, `${how}: ${(compared.share * 100).toFixed(2)}% of the pixels differ from the phone on the page`);
}

test("what was done by hand, copied as a journey, gives the same screen when followed", limit, async () => {
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  await openBlog();
  await view("label", "Siste fra bloggen").waitFor();
  // A drag straight down the list is the journey's pull.
  await dragOnScreen({ x: 160, y: 250 }, { x: 160, y: 290 });
  await idle();
  await page.locator("#screen .cell").nth(1).click({ force: true });
  await page.locator("#screen .navigation-bar .bar-item.back").waitFor();
  await idle();
  await page.click("#rotate");
  await page.waitForFunction(() => document.querySelector("#phone").dataset.orientation === "landscape");
  await page.fill("#wait-seconds", "60");
  await page.click("#wait");
  await idle();
  await page.waitForFunction(() => document.querySelector("#journey").value.includes("wait 60"));
  await page.click("#copy-journey");
  const journey = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(journey, await page.inputValue("#journey"));
  assert.match(journey, /^tab More\nrow 0 0\npull 40\nrow \d+ \d+\nrotate landscape\nwait 60\n$/);

  const expressions = journey.trim().split("\n").flatMap((line) => ["-e", line]);
  const replayed = await startSimulator(expressions);
  try {
    // Opened on an article, whose screen may have no tab bar to wait for.
    const replayedPage = await browser.newPage({ viewport: { width: 900, height: 760 } });
    replayedPage.setDefaultTimeout(stateTimeout);
    await replayedPage.goto(replayed.address);
    await replayedPage.locator("#screen .view").first().waitFor();
    assert.deepEqual(await screenTexts(replayedPage), await screenTexts(page));
    await replayedPage.close();
  } finally {
    assert.equal(await replayed.stop(), 0, replayed.errors());
  }
});
