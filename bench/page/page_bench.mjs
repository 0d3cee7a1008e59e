// The simulator's page against the program alone, in one run (Debian's
// chromium through the playwright-core of tests/browser):
//
//   idle: the program's processor time (user + system, /proc) over --seconds
//         with no page open, then with a page open and nothing happening, as
//         percent of a core;
//   clicks: --clicks clicks on the tab bar's tabs in turn, each timed from the
//         click to the tab drawn selected; median and 90th percentile.
//
//   node bench/page/page_bench.mjs [--program build/release/app/vela-morvik] [--seconds 20] [--clicks 40]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { openBrowser } from "../../tests/browser/simulator.js";

const options = { "--program": new URL("../../build/release/app/vela-morvik", import.meta.url).pathname, "--seconds": "20", "--clicks": "40" };
for (let index = 2; index + 1 < process.argv.length; index += 2) options[process.argv[index]] = process.argv[index + 1];
const seconds = Number(options["--seconds"]);
const clicks = Number(options["--clicks"]);

const ticksPerSecond = 100;  // the kernel's USER_HZ
function processorSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;  // utime, stime
}

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

async function percentOfACore(pid) {
  const before = processorSeconds(pid);
  await sleep(seconds * 1000);
  return (100 * (processorSeconds(pid) - before)) / seconds;
}

function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

const home = mkdtempSync(join(tmpdir(), "morvik-page-bench-"));
const child = spawn(options["--program"], ["--browser", "--home", home], { stdio: ["ignore", "pipe", "inherit"] });
const address = await new Promise((resolve, reject) => {
  let output = "";
  child.stdout.on("data", (chunk) => {
    output += chunk;
    const found = /The phone is at (http:\/\/\S+)/.exec(output);
    if (found) resolve(found[1]);
  });
  child.on("exit", (code) => reject(new Error(`vela-morvik left with ${code}`)));
});
const browser = await openBrowser();
try {
  await sleep(2000);  // the launch's own fetches settle
  const alone = await percentOfACore(child.pid);
  const page = await browser.newPage({ viewport: { width: 900, height: 760 } });
  page.setDefaultTimeout(120_000);
  await page.goto(address);
  await page.locator("#screen .tab-bar").waitFor();
  await sleep(2000);
  const withPage = await percentOfACore(child.pid);
  console.log(`idle over ${seconds} s: program alone ${alone.toFixed(2)} % of a core, with the page open ${withPage.toFixed(2)} %`);

  const titles = (await page.locator("#screen .tab").evaluateAll((tabs) => tabs.map((tab) => tab.dataset.title)))
    .filter((title) => title && title !== "More" && title !== "Live");  // Live plays full screen over the tab bar
  const times = [];
  for (let click = 0; click < clicks; click++) {
    const title = titles[(click + 1) % titles.length];
    const started = performance.now();
    await page.locator(`#screen .tab[data-title="${title}"]`).click();
    await page.locator(`#screen .tab.selected[data-title="${title}"]`).waitFor();
    times.push(performance.now() - started);
    await page.waitForFunction(() => !document.body.dataset.acting, null, { timeout: 120_000 });
  }
  console.log(`click to drawn over ${clicks} tab clicks (${titles.join(", ")}): median ${percentile(times, 0.5).toFixed(1)} ms, ` +
              `90th percentile ${percentile(times, 0.9).toFixed(1)} ms, slowest ${Math.max(...times).toFixed(1)} ms`);
} finally {
  await browser.close();
  child.kill("SIGTERM");
  await new Promise((resolve) => child.on("exit", resolve));
  rmSync(home, { recursive: true, force: true });
}
