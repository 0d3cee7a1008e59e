// Takes the README's picture of the simulator: the Blog tab's front page.
// Usage (from tests/browser): node screenshot.js ../../docs/simulator.png
import { openBrowser, openPhone, startSimulator } from "./simulator.js";

const target = process.argv[2] || "simulator.png";
const simulator = await startSimulator();
const browser = await openBrowser();
try {
  const page = await openPhone(browser, simulator);
  await page.locator('#screen .tab[data-title="More"]').click();
  await page.locator('#screen [data-kind="label"][data-text="Blog"]').last().click();
  await page.locator('#screen [data-kind="label"][data-text="Siste fra bloggen"]').waitFor();
  await page.waitForFunction(() => document.querySelector("#phone").dataset.busy === "false");
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => {}))));
  await page.screenshot({ path: target, clip: { x: 0, y: 0, width: 760, height: 660 } });
} finally {
  await browser.close();
  await simulator.stop();
}
