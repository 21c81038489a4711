// Benchmark of the web page in headless chromium: navigation to the first result, a keystroke to
// the new result painted (Explore closed and open), and the size of the single file. Run by
// `make bench-web`.
import { createRequire } from 'node:module';
import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

// The test runner installed for web/ (tools/install-web-deps).
const { chromium } = createRequire(join(import.meta.dirname, '..', 'web', 'package.json'))('@playwright/test');

const build = resolve(process.argv[2] || 'build');
const single = join(build, 'web', 'tallymere.html');
const url = pathToFileURL(single).href;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await chromium.launch({
  executablePath: process.env.TALLYMERE_CHROMIUM || '/usr/bin/chromium',
  chromiumSandbox: false,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const page = await browser.newPage();

// From the start of navigation to the painted frame that shows the first result, read from the
// page's own user timing marks (app.js). Reading the clock once a selector wait returns would add
// the test driver's round trip: about 100 ms here, even for a page with one paragraph.
const PAINTED = 'tallymere-first-result-painted';
const firsts = [];
for (let i = 0; i < 10; ++i) {
  await page.goto(url);
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, PAINTED);
  firsts.push(await page.evaluate((name) => performance.getEntriesByName(name)[0].startTime, PAINTED));
}

// A key typed into a field until the frame that shows the new result has been painted.
async function keystrokes() {
  const times = [];
  const field = page.locator('#fleStdDev');
  for (let i = 0; i < 40; ++i) {
    await field.fill('1.5');
    await page.waitForTimeout(20);
    times.push(await page.evaluate(() => new Promise((done) => {
      const input = document.getElementById('fleStdDev');
      const start = performance.now();
      input.value = input.value + '1';
      input.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: '1' }));
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    })));
  }
  return times;
}
const keys = await keystrokes();

// The same with Explore open on a comparison of two means: the chart with both methods'
// curves is redrawn, and the answers rewritten, in the same frame.
await page.locator('#rgrSingleValueOrComparisonItem1').check();
await page.locator('#spbExplore').click();
await page.waitForSelector('#chvSampleSize canvas');
const exploreKeys = await keystrokes();
await browser.close();

const size = statSync(single).size;
console.log(`first result after navigation: median ${median(firsts).toFixed(1)} ms (goal 300 ms)`);
const spread = (xs) => `median ${median(xs).toFixed(1)} ms, worst ${Math.max(...xs).toFixed(1)} ms (goal 16 ms)`;
console.log(`keystroke to painted result:  ${spread(keys)}`);
console.log(`the same, Explore open:       ${spread(exploreKeys)}`);
console.log(`single file tallymere.html:   ${(size / 1048576).toFixed(2)} MiB (${size} bytes, goal 1.5 MB)`);
