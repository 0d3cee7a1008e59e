// The phone with the keyboard alone and through a screen reader's eyes, in
// Debian's chromium: the focus on the screen, the arrow keys, Enter and
// Escape, and the roles and names the page gives what it draws. Each test
// starts its own vela-morvik --browser with a fresh home and waits for states
// of the page (never for time).
import { beforeEach, test } from "node:test";
import assert from "node:assert/strict";
import { onScreen, phoneForEachTest, restartPhone } from "./simulator.js";

const limit = { timeout: 240_000 };

const phone = phoneForEachTest();
let { page } = phone;
beforeEach(() => ({ page } = phone));
const { screen, view, tab } = onScreen(phone);

async function openBlog() {
  await tab("More").click();
  await view("label", "Blog").click();
  await view("label", "Siste fra bloggen").waitFor();
}

async function restartWith(extraArguments) {
  await restartPhone(phone, extraArguments);
  ({ page } = phone);
}

// Presses the arrow key until the screen's focus is on the element the
// predicate picks (given the focused element), as many times as there are
// rows and controls at most.
async function arrowTo(description, predicate, key = "ArrowDown") {
  const count = await page.evaluate(() => document.querySelectorAll("#screen [role], #screen button").length);
  for (let press = 0; press <= count; press++) {
    if (await page.evaluate(predicate)) return;
    await page.keyboard.press(key);
  }
  assert.fail(`the arrow keys never reached ${description}`);
}

const focusedLabel = () => page.locator("#screen .focused").getAttribute("aria-label");
const focusedNow = () => page.evaluate(() => document.querySelector("#screen .focused")?.getAttribute("aria-label"));
// The focused view is drawn whole: its element (the part of it in sight) as large as what it draws.
const focusedShowsWhole = () => page.evaluate(() => {
  const element = document.querySelector("#screen .focused");
  const content = element?.querySelector(":scope > .content");
  return !!content && element.offsetWidth === content.offsetWidth && element.offsetHeight === content.offsetHeight;
});

test("with the keyboard alone: Blog, a category, an article, the share sheet, and back", limit, async () => {
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "the phone's screen takes the focus");
  await arrowTo("the More tab", () => document.querySelector("#screen .focused")?.dataset.title === "More");
  assert.equal(await page.locator("#screen").getAttribute("aria-activedescendant"),
               await page.locator("#screen .focused").getAttribute("id"), "a screen reader is told what has the focus");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector("#screen .tab.selected")?.dataset.title === "More");
  await view("label", "Blog").waitFor();
  await arrowTo("the Blog row", () => document.querySelector("#screen .focused")?.getAttribute("aria-label") === "Blog", "ArrowUp");
  await page.keyboard.press("Enter");
  await view("label", "Politikk").waitFor();
  await arrowTo("the Politikk row", () => /^Politikk/.test(document.querySelector("#screen .focused")?.getAttribute("aria-label") || ""));
  await page.keyboard.press("Enter");
  const firstRow = page.locator('#screen [data-kind="cell"][data-index-path="0 0"]');
  await firstRow.waitFor();
  await page.waitForFunction(() => !document.body.dataset.acting);
  await arrowTo("the first story", () => document.querySelector("#screen .focused")?.dataset.indexPath === "0 0");
  const story = await focusedLabel();
  assert.ok(story && !/\.png|gradient|background/.test(story), `the row reads as its title and subtitle: ${story}`);
  await page.keyboard.press("Enter");
  await page.locator("#web-layer iframe.web[data-loaded='true']").waitFor();
  await arrowTo("the Action button", () => document.querySelector("#screen .focused")?.getAttribute("aria-label") === "Action");
  await page.keyboard.press("Enter");
  const sheet = page.locator('#alerts .alert[data-kind="action sheet"]');
  await sheet.waitFor();
  await page.waitForFunction(() => document.activeElement?.closest("#alerts .alert"));
  assert.match(await sheet.ariaSnapshot(), /- alertdialog[\s\S]*- button "E-mail"/, "the sheet reads as a dialog of buttons");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Escape");
  await sheet.waitFor({ state: "detached" });
  await page.waitForFunction(() => document.activeElement?.id === "screen");
  await page.keyboard.press("Escape");
  await firstRow.waitFor();
  assert.equal(await page.locator("#web-layer iframe").count(), 0, "back at the list");
});

test("the arrow keys bring a category or row that shows only in part into view, whole", limit, async () => {
  await screen().focus();
  // The News tab's category bar is wider than the screen: its last category starts out of sight.
  for (let press = 0; press < 12; press++) {
    if (await focusedNow() === "Økonomi") break;
    await page.keyboard.press("ArrowRight");
    await page.waitForFunction(() => !document.body.dataset.acting);
  }
  assert.equal(await focusedNow(), "Økonomi", "the focus reaches the last category");
  assert.ok(await focusedShowsWhole(), "the focused category shows whole");
  const bar = await page.evaluate(async () => {
    const find = (view) => view.kind === "scroll view" ? view : (view.children || []).map(find).find(Boolean);
    return (await (await fetch("/api/screen")).json()).screen.views.map(find).find(Boolean);
  });
  assert.ok(bar.contentOffset[0] > 0, `the bar scrolled along: ${bar.contentOffset}`);

  // Down the blog's front page to its last category, every row on the way shown whole once focused.
  await tab("More").click();
  await view("label", "Blog").click();
  await view("label", "Politikk").waitFor();
  await screen().focus();
  for (let press = 0; press < 20 && await focusedNow() !== "Næringsliv"; press++) {
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction(() => !document.body.dataset.acting);
    if (await page.evaluate(() => !!document.querySelector("#screen .focused[data-index-path]"))) {
      assert.ok(await focusedShowsWhole(), `${await focusedNow()} shows whole`);
    }
  }
  assert.equal(await focusedNow(), "Næringsliv");
});

test("the screen reads as rows, buttons and tabs by their names, and every input of the panel has one", limit, async () => {
  await openBlog();
  await page.locator('#screen [data-kind="cell"][data-index-path="0 0"]').first().waitFor();
  const tree = await screen().ariaSnapshot();
  assert.match(tree, /- tab "More" \[selected\]/, tree);
  assert.match(tree, /- button "More"/, "the back button: " + tree);
  assert.match(tree, /- button "Politikk/, "a category's row: " + tree);
  assert.doesNotMatch(tree, /\.png|_background|gradient/, "no picture's file name is read");
  for (const line of tree.split("\n").filter((line) => /- (button|tab|switch|textbox)\b/.test(line))) {
    assert.match(line, /- \w+ "[^"]+"/, "every control has a name: " + line);
  }
  const unnamed = await page.locator("#controls input, #controls select, #controls textarea").evaluateAll(
    (inputs) => inputs.filter((input) => !input.labels?.length && !input.getAttribute("aria-label")).map((input) => input.id));
  assert.deepEqual(unnamed, [], "every input of the panel is labelled");
});

test("a switch reads as its row, and Enter on it throws it", limit, async () => {
  await restartWith(["-e", "tab Push-notifications"]);
  const toggle = page.locator('#screen [role="switch"][aria-label="Siste nytt"]');
  await toggle.waitFor();
  assert.match(await screen().ariaSnapshot(), /- switch "Siste nytt"/);
  const before = await toggle.getAttribute("aria-checked");
  assert.match(before, /^(true|false)$/);
  await screen().focus();
  await arrowTo("the first switch", () => document.querySelector('#screen .focused[role="switch"]')?.getAttribute("aria-label") === "Siste nytt");
  await page.keyboard.press("Enter");
  const after = before === "true" ? "false" : "true";
  await page.locator(`#screen [role="switch"][aria-label="Siste nytt"][aria-checked="${after}"]`).waitFor();
});

test("rows hidden under the sheet for arranging the tabs are neither reached by the keys nor lit by the mouse", limit, async () => {
  await tab("More").click();
  await view("label", "Blog").waitFor();
  const blogRow = page.locator('#screen [data-kind="cell"][aria-label="Blog"]');
  const rowBox = await blogRow.boundingBox();
  await page.evaluate(() => window.simulatorAct({ action: "command", text: "customize" }));
  await view("label", "Drag the icons to organize tabs.").waitFor();
  await screen().focus();
  const ringed = [];
  for (let press = 0; press < 12; press++) {
    await page.keyboard.press("ArrowDown");
    ringed.push(await page.evaluate(() => {
      const element = document.querySelector("#screen .focused");
      return element ? `${element.dataset.kind || element.className}: ${element.getAttribute("aria-label")}` : "";
    }));
  }
  assert.ok(ringed.some((name) => /Done/.test(name)), `the sheet's Done button is reached: ${ringed.join(" | ")}`);
  assert.ok(!ringed.some((name) => name.startsWith("cell") || /Edit|navlogo/.test(name)),
            `nothing of the More list or its bar is ringed: ${ringed.join(" | ")}`);

  await page.mouse.move(rowBox.x + rowBox.width / 2, rowBox.y + rowBox.height / 2);
  await page.mouse.down();
  assert.equal(await page.locator("#screen .pressed").count(), 0, "no row under the sheet lights up");
  await page.mouse.up();
});
