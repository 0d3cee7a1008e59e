// throwaway: node .kitshot.mjs OUT.png cmd1 cmd2 ...
import { openBrowser, openPhone, startSimulator } from "./simulator.js";
const [target, ...commands] = process.argv.slice(2);
const simulator = await startSimulator(commands.flatMap((c) => ["-e", c]));
const browser = await openBrowser();
try {
  const page = await openPhone(browser, simulator);
  await page.waitForTimeout(1500);
  await page.waitForFunction(() => document.querySelector("#phone").dataset.busy === "false");
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => {}))));
  await page.locator("#phone").screenshot({ path: target });
} finally {
  await browser.close();
  await simulator.stop();
}
