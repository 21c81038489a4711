// Accessibility: axe-core finds no violation in light and dark mode, at phone and desktop width,
// and the keyboard alone reaches every control with a visible focus.
import { test, expect } from '@playwright/test';
import { createRequire } from 'node:module';
import { singleFileUrl, blockNetwork, openReady, tabThrough } from './helpers.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

async function violations(page) {
  await page.addScriptTag({ path: axePath });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

const views = [
  { name: 'light desktop', scheme: 'light', width: 1280, height: 900 },
  { name: 'dark desktop', scheme: 'dark', width: 1280, height: 900 },
  { name: 'light phone', scheme: 'light', width: 360, height: 740 },
  { name: 'dark phone', scheme: 'dark', width: 360, height: 740 },
];

for (const v of views) {
  test(`axe: ${v.name}`, async ({ page }) => {
    await page.emulateMedia({ colorScheme: v.scheme });
    await page.setViewportSize({ width: v.width, height: v.height });
    await blockNetwork(page);
    await openReady(page, singleFileUrl);
    expect(await violations(page)).toEqual([]);
    // Every type of analysis, with an error shown, and the report dialog open.
    await page.locator('#rgrMeansOrProportionsItem1').check();
    await page.locator('#rgrSingleValueOrComparisonItem1').check();
    await page.locator('#fleProportion').fill('x');
    expect(await violations(page)).toEqual([]);
    await page.locator('#spbReport').click();
    expect(await violations(page)).toEqual([]);
  });
}

test('no sideways scrolling on a 360-pixel phone', async ({ page }) => {
  await page.setViewportSize({ width: 360, height: 740 });
  await blockNetwork(page);
  await openReady(page, singleFileUrl);
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  expect(width).toBeLessThanOrEqual(360);
});

test('the keyboard alone reaches every control, each with a visible focus', async ({ page }) => {
  await blockNetwork(page);
  await openReady(page, singleFileUrl);
  // Controls that take part in the tab order; the steppers' work is done by the arrow keys.
  const wanted = await page.evaluate(() => [...document.querySelectorAll(
    'main input, main button:not([tabindex="-1"]), main textarea, main select')]
    .filter((e) => e.offsetParent !== null && !e.disabled && !(e.type === 'radio' && !e.checked))
    .map((e) => e.id || e.getAttribute('aria-label')));
  const reached = new Set();
  for (const focus of await tabThrough(page, 80)) {
    reached.add(focus.name);
    if (focus.name !== 'main' && wanted.includes(focus.name)) expect(focus.outline, focus.name).toBe(true);
  }
  for (const name of wanted) expect(reached.has(name), name).toBe(true);
});
