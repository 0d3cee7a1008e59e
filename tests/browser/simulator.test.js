// The simulator in a real browser: Debian's chromium, headless, driven by
// playwright-core. Each test starts its own vela-morvik --browser with a
// fresh home and the newsroom inside the program, and waits for states of
// the drawn page (never for time).
import { beforeEach, test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { onScreen, openPhone, phoneForEachTest, restartPhone, startSimulator } from "./simulator.js";

// Each test's time limit; its waits are for states, this only ends a test that hangs.
const limit = { timeout: 240_000 };

const phone = phoneForEachTest();
let { browser, simulator, page } = phone;
beforeEach(() => ({ browser, simulator, page } = phone));
const { screen, view, tab } = onScreen(phone);

const selectedTab = () => page.locator("#screen .tab.selected");

// The element's box relative to the phone's screen, in points.
// A view drawn anew between finding and measuring it has no box: it is
// found again.
async function frameOf(locator) {
  for (let attempt = 0; attempt < 20; attempt++) {
    const screenBox = await screen().boundingBox();
    const box = await locator.boundingBox();
    if (box && screenBox) return { x: box.x - screenBox.x, y: box.y - screenBox.y, width: box.width, height: box.height };
  }
  throw new Error(`${locator} is never on the screen`);
}

async function dragOnScreen(from, to) {
  const screenBox = await screen().boundingBox();
  await page.mouse.move(screenBox.x + from.x, screenBox.y + from.y);
  await page.mouse.down();
  await page.mouse.move(screenBox.x + to.x, screenBox.y + to.y, { steps: 8 });
  await page.mouse.up();
}

async function idle() {
  await page.waitForFunction(() => !document.body.dataset.acting);
}

// The first story's title, as the application's snapshot has it.
async function firstStoryTitle() {
  return page.evaluate(async () => {
    const snapshot = await (await fetch("/api/screen")).json();
    const texts = [];
    const walk = (view, inFirstRow) => {
      const here = inFirstRow || (view.kind === "cell" && view.indexPath?.join() === "0,0");
      if (here && view.kind === "label" && view.text) texts.push(view.text);
      for (const child of view.children || []) walk(child, here);
    };
    snapshot.screen.views.forEach((view) => walk(view, false));
    return texts.sort((a, b) => b.length - a.length)[0];
  });
}

async function openBlog() {
  await tab("More").click();
  await view("label", "Blog").click();
  await view("label", "Siste fra bloggen").waitFor();
}

test("the Blog tab by clicks: front page, a category, an article's page, and back", limit, async () => {
  await openBlog();
  const frame = await frameOf(view("label", "Siste fra bloggen"));
  assert.ok(frame.y >= 64 && frame.y < 200, `the section header sits below the navigation bar (${frame.y})`);
  assert.equal(await page.locator("#screen .navigation-bar .bar-item.back").textContent(), "More");

  // The thumbnails the application holds in memory are drawn from the program.
  await page.waitForFunction(() => [...document.querySelectorAll('#screen img.picture[src^="/picture/"]')]
    .some((image) => image.complete && image.naturalWidth > 0));

  await view("label", "Politikk").click();
  await page.locator('#screen [data-kind="cell"][data-index-path="0 0"]').waitFor();
  await page.locator('#screen [data-kind="cell"][data-index-path="0 0"]').first().click({ position: { x: 200, y: 30 }, force: true });

  const web = page.locator("#web-layer iframe.web[data-loaded='true']");
  await web.waitFor();
  const article = page.frameLocator("#web-layer iframe.web");
  await article.locator("body").waitFor();
  const text = await article.locator("body").innerText();
  assert.ok(text.trim().length > 40, "the article's text is drawn in the web view: " + text.slice(0, 80));
  assert.equal(await web.getAttribute("sandbox"), "allow-same-origin", "the page is shown without its scripts");
  // Its pictures and style sheets come from the newsroom through the program.
  const relayed = await page.frameLocator("#web-layer iframe.web").locator("img, link[rel=stylesheet]")
    .evaluateAll((elements) => elements.map((element) => element.getAttribute("src") || element.getAttribute("href")));
  assert.ok(relayed.length > 0, "the article has a picture or a style sheet");
  for (const address of relayed) assert.match(address, /^\/web-resource\?url=http%3A%2F%2F/);
  await page.waitForFunction(() => {
    const document = window.document.querySelector("#web-layer iframe.web").contentDocument;
    const pictures = [...document.images].every((image) => image.complete && image.naturalWidth > 0);
    const sheets = [...document.querySelectorAll("link[rel=stylesheet]")].every((link) => link.sheet);
    return pictures && sheets;
  });

  await page.locator("#screen .navigation-bar .bar-item.back").click();
  await page.locator('#screen [data-kind="cell"][data-index-path="0 0"]').waitFor();
  assert.equal(await page.locator("#web-layer iframe.web").count(), 0);
});

test("a link clicked in the News tab's web page is tapped in the application, which opens the article", limit, async () => {
  const frontPage = page.locator("#web-layer iframe.web[data-loaded='true']");
  await frontPage.waitFor();
  const frontURL = await frontPage.getAttribute("data-url");
  const link = page.frameLocator("#web-layer iframe.web").locator("a", { hasText: "Flere tar bussen til Morvik" });
  await link.click();
  await page.waitForFunction((before) => {
    const frame = document.querySelector("#web-layer iframe.web[data-loaded='true']");
    return frame && frame.dataset.url !== before;
  }, frontURL);
  const article = page.frameLocator("#web-layer iframe.web").locator("body");
  // The page may draw the web view once while its document is still coming.
  await article.filter({ hasText: /bussen/i }).waitFor();
  assert.match(await article.innerText(), /bussen/i, "the article's page is shown");
  assert.equal(page.url(), simulator.address, "the browser itself never navigated");
});

test("typing goes to the field that has the keyboard; backspace deletes and Enter searches", limit, async () => {
  await openBlog();
  const field = page.locator('#screen [data-kind="text field"]');
  await field.click();
  await page.locator("#screen .field.editing").waitFor();
  await page.keyboard.type("Morvikx");
  await page.locator('#screen [data-kind="text field"] .value', { hasText: "Morvikx" }).waitFor();
  await page.keyboard.press("Backspace");
  await page.locator('#screen [data-kind="text field"] .value', { hasText: /^Morvik$/ }).waitFor();
  await page.keyboard.press("Enter");
  await idle();
  await page.waitForFunction(() => !document.querySelector("#screen .field.editing"));
});

test("the 568-point tall model draws a taller screen with the tab bar at its foot", limit, async () => {
  await page.locator("#model").selectOption("568");
  await page.waitForFunction(() => document.querySelector("#screen").getBoundingClientRect().height === 568);
  await page.waitForFunction(() => {
    const screen = document.querySelector("#screen").getBoundingClientRect();
    const bar = document.querySelector("#screen .tab-bar").getBoundingClientRect();
    return bar.bottom - screen.top === 568;
  });
});

test("pulling the blog's list down past its top and letting go refreshes it, and the list comes back to rest", limit, async () => {
  await openBlog();
  const before = await frameOf(view("label", "Siste fra bloggen"));
  await dragOnScreen({ x: 160, y: 200 }, { x: 160, y: 320 });
  await idle();
  await page.waitForFunction(() => {
    const table = document.querySelector('#screen [data-kind="table"]');
    return table && !document.querySelector("#phone[data-busy='true']");
  });
  const after = await frameOf(view("label", "Siste fra bloggen"));
  assert.equal(after.y, before.y, "the refreshed list is back at its top");
  // A drag up scrolls the list: the header moves up with it.
  const headerBefore = (await view("label", "Siste fra bloggen").boundingBox()).y;
  await dragOnScreen({ x: 160, y: 380 }, { x: 160, y: 250 });
  await page.waitForFunction((top) => {
    const labels = [...document.querySelectorAll('#screen [data-kind="label"]')];
    const header = labels.find((label) => label.dataset.text === "Siste fra bloggen");
    return !header || header.getBoundingClientRect().top < top;
  }, headerBefore);
});

test("rotating the phone: the portrait-only screen lies on its side and still takes taps, then stands again", limit, async () => {
  await page.locator("#rotate").click();
  await page.locator('#phone[data-orientation="landscape"]').waitFor();
  const state = await page.evaluate(async () => (await (await fetch("/api/screen")).json()).screen);
  assert.equal(state.orientation, "landscape");
  const turned = state.interfaceOrientation === "portrait";
  assert.equal(await page.locator("#phone").getAttribute("data-turned"), String(turned));
  const box = await screen().boundingBox();
  assert.deepEqual([Math.round(box.width), Math.round(box.height)], [480, 320], "the screen is drawn wide");
  // A tap on the sideways tab bar reaches the tab under the mouse.
  await tab("Video").click();
  await page.waitForFunction(() => document.querySelector("#screen .tab.selected")?.dataset.title === "Video");
  await page.locator("#rotate").click();
  await page.locator('#phone[data-orientation="portrait"]').waitFor();
  const back = await screen().boundingBox();
  assert.deepEqual([back.width, back.height], [320, 480]);
  const bar = await frameOf(page.locator("#screen .tab-bar"));
  assert.deepEqual([bar.y, bar.width, bar.height], [431, 320, 49], "the tab bar is at the bottom again");
});

test("the More list, and arranging the tabs by dragging an icon onto the tab bar", limit, async () => {
  await tab("More").click();
  for (const title of ["Blog", "Tip us", "Weather", "About"]) await view("label", title).waitFor();
  await page.locator("#screen .navigation-bar .bar-item.right", { hasText: "Edit" }).click();
  await view("label", "Drag the icons to organize tabs.").waitFor();
  const blog = await frameOf(view("label", "Blog"));
  const firstTab = await frameOf(tab("News"));
  await dragOnScreen({ x: blog.x + blog.width / 2, y: blog.y + blog.height / 2 },
                     { x: firstTab.x + firstTab.width / 2, y: firstTab.y + firstTab.height / 2 });
  await page.waitForFunction(() => document.querySelector("#screen .tab")?.dataset.title === "Blog");
  // Grabbed by its picture rather than its title, Weather takes the second place.
  const weather = await frameOf(page.locator('#screen [data-kind="image"] img[data-name="tab_weather.png"]').last());
  const secondTab = await frameOf(tab("News"));
  await dragOnScreen({ x: weather.x + weather.width / 2, y: weather.y + weather.height / 2 },
                     { x: secondTab.x + secondTab.width / 2, y: secondTab.y + secondTab.height / 2 });
  await page.waitForFunction(() => document.querySelectorAll("#screen .tab")[1]?.dataset.title === "Weather");
  await page.locator("#screen .navigation-bar .bar-item.right", { hasText: "Done" }).click();
  await view("label", "Drag the icons to organize tabs.").waitFor({ state: "detached" });
  const titles = await page.locator("#screen .tab").evaluateAll((tabs) => tabs.map((tab) => tab.dataset.title));
  assert.deepEqual(titles.slice(0, 4), ["Blog", "Weather", "News", "Video"], "Blog and Weather took the first places");
});

test("a push notification for the video tab switches to it, and the selected tab is drawn lit", limit, async () => {
  await page.locator("#push-json").fill('{"d": "v"}');
  await page.locator("#push").click();
  await page.waitForFunction(() => document.querySelector("#screen .tab.selected")?.dataset.title === "Video");
  // The pixels agree with the state: the selected tab is brighter than the others.
  const brightness = async (locator) => {
    const png = await locator.screenshot();
    return await page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: "image/png" }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      let sum = 0;
      for (let index = 0; index < pixels.length; index += 4) sum += pixels[index] + pixels[index + 1] + pixels[index + 2];
      return sum / (pixels.length / 4);
    }, [...png]);
  };
  const lit = await brightness(selectedTab());
  for (const title of ["News", "Programs", "Live"]) {
    const other = await brightness(tab(title));
    assert.ok(lit > other + 5, `the selected tab (${lit}) is brighter than ${title} (${other})`);
  }
});

test("a second tab sees the same phone and follows it without reloading", limit, async () => {
  const second = await openPhone(browser, simulator);
  try {
    await second.evaluate(() => { window.notReloaded = true; });
    await tab("More").click();
    await second.waitForFunction(() => document.querySelector("#screen .tab.selected")?.dataset.title === "More");
    assert.equal(await second.evaluate(() => window.notReloaded), true);
  } finally {
    await second.close();
  }
});

test("a broken push notification is refused with a reason and changes nothing", limit, async () => {
  await page.locator("#push-json").fill('{"d": "v"');
  await page.locator("#push").click();
  await page.locator("#message", { hasText: "Refused" }).waitFor();
  assert.equal(await selectedTab().getAttribute("data-title"), "News");
});

test("sharing an article by e-mail: the share sheet, then the composer with the article's title", limit, async () => {
  await openBlog();
  const title = await firstStoryTitle();
  await page.locator('#screen [data-kind="cell"][data-index-path="0 0"]').first().click({ position: { x: 200, y: 30 }, force: true });
  await page.locator("#web-layer iframe.web[data-loaded='true']").waitFor();
  await page.locator('#screen :is(.toolbar-item, .bar-item)[aria-label="Action"]').first().click();
  const sheet = page.locator('#alerts .alert[data-kind="action sheet"]');
  await sheet.waitFor();
  const channels = await sheet.locator("button").allTextContents();
  assert.ok(channels.includes("E-mail") && channels.includes("Twitter"), "the share channels: " + channels);
  await sheet.locator("button", { hasText: "E-mail" }).click();
  await sheet.waitFor({ state: "detached" });
  await view("label", "Subject:").waitFor();
  await page.locator('#screen [data-kind="text field"] .value', { hasText: title }).waitFor();
  const subject = await frameOf(view("label", "Subject:"));
  const to = await frameOf(view("label", "To:"));
  assert.ok(subject.y > to.y, "the subject line is below the addressee");
  assert.equal(await page.locator("#web-layer iframe").count(), 0, "the composer covers the article");
});

test("with the network off the blog's refresh fails with an alert, and the stored front page stays", limit, async () => {
  await openBlog();
  const storedTitle = await firstStoryTitle();
  assert.ok(storedTitle, "the first row shows a story");
  await page.locator("#network").uncheck();
  await page.locator('#phone[data-network="off"]').waitFor();
  await page.locator('#screen .navigation-bar .bar-item.right[aria-label="Refresh"]').click();
  const alert = page.locator('#alerts .alert[data-kind="alert"]');
  await alert.waitFor();
  await alert.locator("button").first().click();
  await alert.waitFor({ state: "detached" });
  await view("label", storedTitle).waitFor();
  await page.locator("#network").check();
  await page.locator('#phone[data-network="on"]').waitFor();
  await page.locator('#screen .navigation-bar .bar-item.right[aria-label="Refresh"]').click();
  await idle();
  assert.equal(await page.locator("#alerts .alert").count(), 0, "with the network on again the refresh succeeds");
  await view("label", storedTitle).waitFor();
});

test("requests from another origin or host are refused; bad actions get 400 with a reason", limit, async () => {
  const port = new URL(simulator.address).port;
  const foreign = await page.evaluate(async () => (await fetch("/api/screen")).status);
  assert.equal(foreign, 200, "the page's own requests are served");
  const request = async (path, init = {}) => {
    const response = await fetch(simulator.address.replace(/\/$/, "") + path, init);
    return { status: response.status, body: await response.text() };
  };
  const fromElsewhere = await request("/api/action", {
    method: "POST", headers: { Origin: "http://evil.example" }, body: JSON.stringify({ action: "back" }),
  });
  assert.equal(fromElsewhere.status, 403);
  assert.match(fromElsewhere.body, /evil\.example/);
  const otherHost = await new Promise((resolve, reject) => {
    http.get({ host: "127.0.0.1", port, path: "/api/screen", headers: { Host: `rebound.example:${port}` } },
             (response) => { response.resume(); resolve(response.statusCode); }).on("error", reject);
  });
  assert.equal(otherHost, 403, "a page reaching the simulator by another host name (DNS rebinding) is refused");
  const cases = [
    [{ action: "fly" }, /unknown action/],
    [{ action: "tap", x: 5000, y: 10 }, /outside the screen/],
    [{ action: "tap", x: "a", y: 1 }, /numbers/],
    [{ action: "push", json: "{\"d\": " }, /no valid JSON/],
    [{ action: "location", lat: 200, lon: 0 }, /lat/],
    [{ action: "command", text: "quit" }, /not quit/],
  ];
  for (const [action, reason] of cases) {
    const answer = await request("/api/action", { method: "POST", body: JSON.stringify(action) });
    assert.equal(answer.status, 400, JSON.stringify(action));
    assert.match(answer.body, reason);
  }
  const notJSON = await request("/api/action", { method: "POST", body: "{tap" });
  assert.equal(notJSON.status, 400);
  for (const path of ["/bundle/..%2F..%2Fhosts.plist", "/bundle/hosts.plist", "/page/..%2Fpage%2Findex.html",
                      "/fonts/..%2F..%2Fpasswd", "/picture/999999.png", "/web-resource?url=http%3A%2F%2F127.0.0.1%3A1%2F"]) {
    const answer = await request(path);
    assert.ok(answer.status === 404 || answer.status === 400, `${path} is not served (${answer.status})`);
  }
  assert.equal((await request("/bundle/tab_blog.png")).status, 200, "pictures of the package are served");
});

// A fresh program with these arguments in place of the one the test started with.
async function restartWith(extraArguments) {
  await restartPhone(phone, extraArguments);
  ({ simulator, page } = phone);
}

// Pastes text into whatever has the page's focus, as the browser's paste does.
async function paste(text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData("text/plain", pasted);
    document.activeElement.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

test("a click gives each text input of the tip form the keyboard; typed, composed and pasted text lands in it", limit, async () => {
  await tab("More").click();
  await view("label", "Tip us").click();
  const inputs = '#screen [data-kind="text view"], #screen [data-kind="text field"]';
  const holding = (kind, text) => page.locator(`#screen [data-kind="${kind}"]`).filter({ hasText: new RegExp(`^${text}$`) });
  await page.locator('#screen [data-kind="text view"]').waitFor();
  // Each input in turn, clicked, typed into (with letters no key of the
  // layout has, which arrive as composed text) and pasted into. The form
  // scrolls as the keyboard comes, so each is found again by its place.
  const cases = [
    { name: "the message", kind: "text view", find: () => page.locator('#screen [data-kind="text view"]'),
      typed: "Ferja står fast", pasted: " i Øyfjord — smør" },
    { name: "the name", kind: "text field", find: () => page.locator('#screen [data-kind="text field"]').first(),
      typed: "Kari Smørdal", pasted: "-Ås" },
    { name: "the phone", kind: "text field", find: () => page.locator('#screen [data-kind="text field"]').last(),
      typed: "998", pasted: "87766" },
  ];
  for (const { name, kind, find, typed, pasted } of cases) {
    await find().click();
    await find().locator(".caret").waitFor();
    await page.locator('#phone[data-keyboard="shown"]').waitFor();
    assert.equal(await page.locator("#screen .caret").count(), 1, `only ${name} shows a caret`);
    await page.keyboard.type(typed);
    await paste(pasted);
    await holding(kind, typed + pasted).waitFor();
    await idle();
    const others = await page.locator(inputs).evaluateAll((shown, own) => shown.map((input) => input.textContent)
      .filter((text) => text !== own), typed + pasted);
    assert.ok(others.every((text) => !text.includes(typed)), `nothing typed into ${name} landed elsewhere: ${others}`);
    if (kind === "text view") {
      // The form's message takes a return as the end of editing: the keyboard goes.
      await page.keyboard.press("Enter");
      await page.locator('#phone[data-keyboard="hidden"]').waitFor();
      await holding(kind, typed + pasted).waitFor();
    }
  }
  await holding("text field", "Kari Smørdal-Ås").waitFor();
  await holding("text field", "99887766").waitFor();
});

test("the playing clip is left with the player's Done button, back to the clip list", limit, async () => {
  await restartWith(["-e", "tab Video; row 1 6; row 0 0"]);
  const done = page.locator("#screen .player button.player-done");
  await done.waitFor();
  assert.equal(await done.textContent(), "Done");
  await done.click();
  await page.locator("#screen .player").waitFor({ state: "detached" });
  await page.locator("#screen .tab-bar").waitFor();
  await page.locator("#screen .navigation-bar .bar-item.back").waitFor();
  // Played again, it is left with Escape as well.
  await page.locator("#command").fill("row 0 0");
  await page.locator("#run-command").click();
  await done.waitFor();
  await screen().focus();
  await page.keyboard.press("Escape");
  await page.locator("#screen .player").waitFor({ state: "detached" });
  await page.locator("#screen .navigation-bar .bar-item.back").waitFor();
});

test("a favourite is deleted in edit mode with its delete control and the Delete button", limit, async () => {
  await restartWith(["--statistics-tabs", "-e",
    "tab Statistics; link Morvik-serien; link FC Morvik; link Legg til i favoritter; alert Yes; tab Favourites; segment 1"]);
  const row = page.locator('#screen [data-kind="cell"][data-index-path="0 0"]');
  await row.waitFor();
  assert.equal(await row.getAttribute("aria-label"), "FC Morvik", "the row reads as its title");
  assert.equal(await page.locator("#screen .delete-control").count(), 0, "no delete controls outside edit mode");
  await page.locator("#screen .navigation-bar .bar-item.right", { hasText: "Edit" }).click();
  // The row's controls lie over it, in its foreground.
  const control = page.locator('#screen .row-foreground[data-index-path="0 0"] .delete-control');
  await control.waitFor();
  // The control only asks; the row goes when Delete is pressed.
  await control.click();
  const confirm = page.locator('#screen .row-foreground[data-index-path="0 0"] .delete-confirm');
  await confirm.waitFor();
  assert.equal(await row.count(), 1);
  await confirm.click();
  await row.waitFor({ state: "detached" });
  await idle();
  const left = await page.evaluate(async () => (await (await fetch("/api/screen")).text()).includes("FC Morvik"));
  assert.equal(left, false, "the favourite is gone from the application's screen");
});

// The label of the first story row's header, as drawn; its top in points.
async function headerTop() {
  return (await frameOf(view("label", "Siste fra bloggen"))).y;
}

test("the wheel scrolls the blog's list; a drag holds it and moves it with the mouse, showing the pull before letting go", limit, async () => {
  await openBlog();
  const resting = await headerTop();
  const screenBox = await screen().boundingBox();
  await page.mouse.move(screenBox.x + 160, screenBox.y + 300);
  await page.mouse.wheel(0, 150);
  await page.waitForFunction((top) => {
    const header = document.querySelector('#screen [data-kind="label"][data-text="Siste fra bloggen"]');
    return !header || header.getBoundingClientRect().top < top;
  }, screenBox.y + resting);
  // The wheel stops at the list's top: it neither bounces nor pulls.
  await page.mouse.wheel(0, -5000);
  await page.waitForFunction(() => !document.body.dataset.acting &&
    document.querySelector('#screen [data-kind="label"][data-text="Siste fra bloggen"]'));
  assert.equal(await headerTop(), resting, "the list is back at its top, not pulled past it");
  assert.equal(await page.locator('#screen [data-kind="label"][data-text="Release to refresh"]').count(), 0);
  // Page Down on the focused screen scrolls as the wheel does; Page Up goes back.
  await screen().focus();
  await page.keyboard.press("PageDown");
  await page.waitForFunction((top) => {
    const header = document.querySelector('#screen [data-kind="label"][data-text="Siste fra bloggen"]');
    return !header || header.getBoundingClientRect().top < top;
  }, screenBox.y + resting);
  await page.keyboard.press("PageUp");
  await view("label", "Siste fra bloggen").waitFor();
  await idle();
  assert.equal(await headerTop(), resting, "back at the top");

  // Held down and pulled: the list follows before the button comes up.
  await page.mouse.move(screenBox.x + 160, screenBox.y + 150);
  await page.mouse.down();
  await page.mouse.move(screenBox.x + 160, screenBox.y + 260, { steps: 6 });
  await view("label", "Release to refresh").waitFor();
  await page.waitForFunction((top) => {
    const header = document.querySelector('#screen [data-kind="label"][data-text="Siste fra bloggen"]');
    return header && header.getBoundingClientRect().top > top + 60;
  }, screenBox.y + resting);
  await page.mouse.up();
  await idle();
  await page.waitForFunction(() => !document.querySelector("#phone[data-busy='true']"));
  await page.waitForFunction((top) => {
    const header = document.querySelector('#screen [data-kind="label"][data-text="Siste fra bloggen"]');
    return header && header.getBoundingClientRect().top === top;
  }, screenBox.y + resting);
});

test("a row is lit while the mouse button is down on it, and tapped when it comes up", limit, async () => {
  await tab("More").click();
  const blog = await frameOf(view("label", "Blog"));
  const screenBox = await screen().boundingBox();
  await page.mouse.move(screenBox.x + blog.x + 5, screenBox.y + blog.y + blog.height / 2);
  await page.mouse.down();
  // The light is drawn again with every new screen, so it and its row are
  // measured together, in the page, in one go.
  const frames = await page.waitForFunction(() => {
    const screenBox = document.getElementById("screen").getBoundingClientRect();
    const light = document.querySelector("#screen .pressed");
    const row = document.querySelector('#screen [data-kind="cell"][aria-label="Blog"]');
    if (!light || !row) return null;
    const frame = (element) => {
      const box = element.getBoundingClientRect();
      return { y: box.top - screenBox.top, height: box.height };
    };
    return { lit: frame(light), row: frame(row) };
  });
  const { lit, row } = await frames.jsonValue();
  assert.deepEqual([lit.y, lit.height], [row.y, row.height], "the light covers the pressed row");
  const light = page.locator("#screen .pressed");
  await page.mouse.up();
  await light.waitFor({ state: "detached" });
  await view("label", "Siste fra bloggen").waitFor();
});

test("under an answer that does not come, the page shows the work under way while the tap is still being done", limit, async () => {
  await restartWith(["--fault", "blogg.vela.test/*=held"]);
  await tab("More").click();
  await idle();
  await view("label", "Blog").click();
  // The tap's action waits for the application to be idle; meanwhile the
  // screen keeps being drawn: the status bar's network activity, and the
  // loading box with its spinner turning.
  await page.waitForFunction(() => document.body.dataset.acting === "true" &&
    !document.getElementById("activity").hidden &&
    document.querySelector('#screen [data-kind="spinner"] .spinner') &&
    document.querySelector('#screen [data-kind="label"][data-text="Loading..."]'));
});
