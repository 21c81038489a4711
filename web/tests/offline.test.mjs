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
    expect(outside).toEqual([]);
  } finally {
    await context.close();
    server.close();
  }
});
