// Screenshots of the web page in headless chromium, at desktop and phone width, light and dark.
// Usage, after make web: node tools/web-screenshot.mjs <build dir> <out dir> [light or dark]
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

// The test runner installed for web/ (tools/install-web-deps).
const { chromium } = createRequire(join(import.meta.dirname, '..', 'web', 'package.json'))('@playwright/test');

const [build = '../build', out = '.', scheme = 'light'] = process.argv.slice(2);
const url = pathToFileURL(join(resolve(build), 'web', 'tallymere.html')).href;
const browser = await chromium.launch({
  executablePath: process.env.TALLYMERE_CHROMIUM || '/usr/bin/chromium',
  chromiumSandbox: false,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
for (const [name, width, height] of [['desktop', 1280, 900], ['phone', 360, 780]]) {
  const page = await browser.newPage({ viewport: { width, height }, colorScheme: scheme });
  await page.goto(url);
  await page.waitForSelector('html[data-ready=true]');
  await page.screenshot({ path: join(out, `web-${name}-${scheme}.png`) });
  await page.close();
}
await browser.close();
