// How the page draws what the phone draws by itself: the system's bar button
// and tab glyphs, views stacked over others, and the movie player. Each test
// starts its own vela-morvik --browser with a fresh home and waits for states
// of the drawn page (never for time).
import { beforeEach, test } from "node:test";
import assert from "node:assert/strict";
import { onScreen, phoneForEachTest, restartPhone } from "./simulator.js";

const limit = { timeout: 240_000 };

const phone = phoneForEachTest();
let { page } = phone;
beforeEach(() => ({ page } = phone));
const { view, tab } = onScreen(phone);

async function act(action) {
  const reply = await page.evaluate((sent) => window.simulatorAct(sent), action);
  assert.ok(reply && reply.done !== false, `${JSON.stringify(action)}: ${reply && (reply.error || reply.message)}`);
}

async function command(text) { await act({ action: "command", text }); }

async function restartWith(extraArguments) {
  await restartPhone(phone, extraArguments);
  ({ page } = phone);
  await page.locator("#screen .tab-bar").waitFor();
}

// The system items that show a glyph, where they are, and what a tap on them
// brings: with the network off a refresh fails with an alert; the share item
// opens the share sheet.
const glyphItems = [
  { name: "Refresh", where: "the Video tab's navigation bar", commands: ["tab Video"],
    selector: ".navigation-bar .bar-item.right", networkOff: true, answer: "alert" },
  { name: "Refresh", where: "the Blog's navigation bar", commands: ["tab Blog"],
    selector: ".navigation-bar .bar-item.right", networkOff: true, answer: "alert" },
  { name: "Action", where: "a News article's toolbar", commands: ["link Flere tar bussen til Morvik"],
    selector: ".toolbar .toolbar-item", networkOff: false, answer: "action sheet" },
];

test("system bar items show their glyphs inside the screen, keep their names and still tap; text items stay words", limit, async () => {
  const more = tab("More");
  assert.equal(await more.getAttribute("aria-label"), "More");
  assert.equal(await more.locator(".tab-glyph svg circle").count(), 3, "the More tab shows three dots");

  await more.click();
  const edit = page.locator('#screen .navigation-bar .bar-item.right[aria-label="Edit"]');
  assert.equal(await edit.textContent(), "Edit", "a text item shows its word");
  assert.equal(await edit.locator("svg").count(), 0);

  for (const item of glyphItems) {
    await act({ action: "reset" });
    for (const text of item.commands) await command(text);
    const button = page.locator(`#screen ${item.selector}[aria-label="${item.name}"]`);
    await button.waitFor();
    assert.equal(await button.locator("svg").count(), 1, `${item.name} in ${item.where} is a glyph`);
    assert.equal((await button.textContent()).trim(), "", `${item.name} in ${item.where} shows no word`);
    const [box, screenBox] = [await button.boundingBox(), await page.locator("#screen").boundingBox()];
    assert.ok(box.x >= screenBox.x && box.x + box.width <= screenBox.x + screenBox.width,
              `${item.name} in ${item.where} lies inside the screen`);

    if (item.networkOff) {
      await page.locator("#network").uncheck();
      await page.locator('#phone[data-network="off"]').waitFor();
    }
    await button.click();
    const answer = page.locator(`#alerts .alert[data-kind="${item.answer}"]`);
    await answer.waitFor();
    await answer.locator("button").last().click();
    await answer.waitFor({ state: "detached" });
    if (item.networkOff) {
      await page.locator("#network").check();
      await page.locator('#phone[data-network="on"]').waitFor();
    }
  }

});

// What the mouse would find at the middle of each of the More list's
// accessories, were they not transparent to it: whether it is the accessory.
async function accessoriesOnTop() {
  return page.evaluate(() => {
    const accessories = [...document.querySelectorAll("#screen .accessory")];
    return accessories.map((accessory) => {
      const box = accessory.getBoundingClientRect();
      return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === accessory;
    });
  });
}

test("the sheet for arranging the tabs covers the More list whole, its rows' accessories too", limit, async () => {
  await page.addStyleTag({ content: "#screen .row-foreground, #screen .accessory { pointer-events: auto !important; }" });
  await command("tab More");
  await view("label", "Blog").waitFor();
  const uncovered = await accessoriesOnTop();
  assert.ok(uncovered.length >= 3 && uncovered.every(Boolean), `the list's accessories show: ${uncovered}`);

  await command("customize");
  await view("label", "Drag the icons to organize tabs.").waitFor();
  const covered = await accessoriesOnTop();
  assert.equal(covered.length, uncovered.length, "the list is still drawn under the sheet");
  assert.ok(covered.every((onTop) => !onTop), `no accessory shows through the sheet: ${covered}`);
});

// The player's texts as a person sees them, and its accessible description.
async function playerShown() {
  const player = page.locator('#screen [data-kind="movie player"]');
  await player.waitFor();
  return {
    seen: await page.locator("#screen").innerText(),
    description: await player.getAttribute("aria-description"),
    transport: await player.locator(".player-transport").innerText(),
    signs: await player.locator(".player-sign svg").count(),
  };
}

test("a playing clip shows the player's picture, sign and transport bar, not its address, and Done still leaves", limit, async () => {
  await command("tab Video");
  await command("row 0 0");
  await page.locator("#screen .player button.player-done").waitFor();
  const shown = await playerShown();
  assert.doesNotMatch(shown.seen, /stream\.vela\.test|movie player/, "no address across the picture");
  assert.match(shown.description, /^http:\/\/stream\.vela\.test\/\S+ \(playing\)$/);
  assert.equal(shown.signs, 1, "the big sign over the picture");
  assert.match(shown.transport, /^0:00\s+\d+:\d\d$/, "the track from the start to the clip's length");

  await page.locator("#screen .player button.player-done").click();
  await page.locator('#screen [data-kind="movie player"]').waitFor({ state: "detached" });
  await page.locator("#screen .tab-bar").waitFor();
});

test("while a clip loads, the application's Tap to cancel lies over the player's drawing", limit, async () => {
  await restartWith(["--fault", "stream.vela.test/*=held"]);
  await command("tab Video");
  // The tap waits for a stream that does not come; the screen is drawn meanwhile.
  await page.locator("#command").fill("row 0 0");
  await page.locator("#run-command").click();
  const cancel = view("button", "Tap to cancel");
  await cancel.waitFor();
  const shown = await playerShown();
  assert.match(shown.description, /\(loading\)$/);
  assert.doesNotMatch(shown.seen, /stream\.vela\.test/);
  assert.match(shown.seen, /Tap to cancel/);
  const onTop = await cancel.evaluate((button) => {
    const box = button.getBoundingClientRect();
    const found = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return found && found.closest("[data-kind]")?.dataset.text;
  });
  assert.equal(onTop, "Tap to cancel", "a click there lands on the application's button");
});
