// Benchmark of the web page in headless chromium: navigation to the first result, a keystroke to
// the new result painted, and the size of the single file. Run by `make bench-web`.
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

// From the start of navigation to the first result in the label (the page's own clock).
const firsts = [];
for (let i = 0; i < 10; ++i) {
  await page.goto(url);
  await page.waitForSelector('html[data-ready=true]');
  firsts.push(await page.evaluate(() => performance.now()));
}

// A key typed into a field until the frame that shows the new result has been painted.
const keys = [];
const field = page.locator('#fleStdDev');
for (let i = 0; i < 40; ++i) {
  await field.fill('1.5');
  await page.waitForTimeout(20);
  const ms = await page.evaluate(() => new Promise((done) => {
    const input = document.getElementById('fleStdDev');
    const start = performance.now();
    input.value = input.value + '1';
    input.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: '1' }));
    requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
  }));
  keys.push(ms);
}
await browser.close();

const size = statSync(single).size;
console.log(`first result after navigation: median ${median(firsts).toFixed(1)} ms (goal 300 ms)`);
console.log(`keystroke to painted result:  median ${median(keys).toFixed(1)} ms, worst ${Math.max(...keys).toFixed(1)} ms (goal 16 ms)`);
console.log(`single file tallymere.html:   ${(size / 1048576).toFixed(2)} MiB (${size} bytes, goal 1.5 MB)`);
