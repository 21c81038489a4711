// The page loads nothing from the network: the single file works from file:// with the network
// blocked, and the hosted folder works offline after its first load through its service worker.
import { test, expect } from '@playwright/test';
import { singleFileUrl, blockNetwork, openReady, serveWebDir } from './helpers.mjs';

test('the single file works from disk with the network blocked', async ({ page }) => {
  const refused = await blockNetwork(page);
  await openReady(page, singleFileUrl);
  await page.locator('#fleStdDev').fill('3');
  await expect(page.locator('#lblSampleSize')).not.toHaveText('116');
  await page.locator('[data-help="quickhelp-8.htm"]').click();
  await expect(page.frameLocator('#help-frame').locator('h1')).toHaveText('Type of analysis');
  await page.locator('#help-close').click();
  await page.locator('#spbExplore').click();
  await expect(page.locator('#chvSampleSize canvas')).toBeVisible();
  expect(refused).toEqual([]);
});

test('the hosted folder works offline after its first load', async ({ browser }) => {
  const { server, url } = await serveWebDir();
  const context = await browser.newContext({ serviceWorkers: 'allow' });
  try {
    const page = await context.newPage();
    const outside = [];
    page.on('request', (r) => { if (!r.url().startsWith(url) && !/^(data|blob):/.test(r.url())) outside.push(r.url()); });
    await openReady(page, url);
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await page.reload();
    await page.waitForSelector('html[data-ready=true]');
    await context.setOffline(true);
    server.close();
    await openReady(page, url);
    await expect(page.locator('#lblSampleSize')).toHaveText('116');
    await page.locator('#chbCorrNonResponse').check();
    await expect(page.locator('#lblSampleSize')).toHaveText('166');
    // Explore's code is read on first use, which here is after the network went away.
    await page.locator('#spbExplore').click();
    await expect(page.locator('#explore')).toBeVisible();
    await expect(page.locator('#chvSampleSize canvas')).toBeVisible();
    expect(outside).toEqual([]);
  } finally {
    await context.close();
    server.close();
  }
});

test('Explore that cannot be read says so, and is read when asked again', async ({ browser }) => {
  const { server, url } = await serveWebDir();
  // Without the service worker, which would answer from its cache before the route is asked.
  const context = await browser.newContext({ serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    await page.route('**/uplot.js', (route) => route.abort());
    await openReady(page, url);
    await page.locator('#spbExplore').click();
    await expect(page.locator('#engine-message')).toHaveText('Explore could not start: uplot.js could not be read');
    await expect(page.locator('#explore')).toBeHidden();
    await page.unroute('**/uplot.js');
    await page.keyboard.press('Control+e');
    await expect(page.locator('#chvSampleSize canvas')).toBeVisible();
    await expect(page.locator('#engine-message')).toHaveText('');
  } finally {
    await context.close();
    server.close();
  }
});
