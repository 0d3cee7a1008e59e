// The phone's screens compared with the reference pictures kept in
// references/ (written only by `node pictures.js --update`). A screen whose
// picture differs beyond a small tolerance fails, and the picture taken and a
// picture of the differences are written to build/pictures/.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { openBrowser, startSimulator } from "./simulator.js";
import { comparePictures, decodePNG, encodePNG } from "./png.js";
import { differenceFolder, openPicturePage, pictureOf, readScreenAgain, referenceFolder, screens, showScreen } from "./pictures.js";

// A channel may differ by this much (anti-aliasing), and this share of the
// pixels beyond it (a glyph drawn a pixel aside).
const channelTolerance = 40;
const pixelShareTolerance = 0.002;

let browser;
let simulator;
let page;

before(async () => {
  browser = await openBrowser();
  simulator = await startSimulator();
  page = await openPicturePage(browser, simulator);
});
after(async () => {
  await page?.close();
  await browser?.close();
  assert.equal(await simulator?.stop(), 0, simulator?.errors());
});

for (const screen of screens) {
  test(`the ${screen.name} screen looks as its reference picture`, { timeout: 240_000 }, async () => {
    const reference = new URL(screen.name + ".png", referenceFolder);
    assert.ok(existsSync(reference), `no reference picture: write it with node pictures.js --update ${screen.name}`);
    await showScreen(page, screen);
    let taken = await pictureOf(page);
    let compared = comparePictures(decodePNG(taken), decodePNG(readFileSync(reference)), channelTolerance);
    // A screen still filling in (a picture that came after the last reading)
    // is read again, a few times at most, before it counts as different.
    for (let reading = 0; reading < 3 && compared.share > pixelShareTolerance; reading++) {
      await readScreenAgain(page);
      taken = await pictureOf(page);
      compared = comparePictures(decodePNG(taken), decodePNG(readFileSync(reference)), channelTolerance);
    }
    if (compared.share > pixelShareTolerance) {
      mkdirSync(differenceFolder, { recursive: true });
      writeFileSync(new URL(screen.name + ".png", differenceFolder), taken);
      writeFileSync(new URL(screen.name + ".difference.png", differenceFolder), encodePNG(compared.difference));
    }
    assert.ok(compared.share <= pixelShareTolerance,
      `${compared.sizes || (compared.share * 100).toFixed(3) + "% of the pixels differ"}: ` +
      `see build/pictures/${screen.name}.png and ${screen.name}.difference.png`);
  });
}
