// The calculator in the page: typed figures give the window's results, the type of analysis
// shows and enables what the window does, and a text that is no number is told beside its field.
import { test, expect } from '@playwright/test';
import { singleFileUrl, blockNetwork, openReady } from './helpers.mjs';

test.beforeEach(async ({ page }) => {
  await blockNetwork(page);
  await openReady(page, singleFileUrl);
});

async function retype(page, id, text) {
  await page.locator('#' + id).fill('');
  await page.locator('#' + id).pressSequentially(text);
}

// The window's documented figures, typed field by field from its start-up values.
const figures = [
  { name: 'start-up', means: 0, single: 0, want: '116' },
  { name: 'non-response on', means: 0, single: 0, on: ['chbCorrNonResponse'], want: '166' },
  { name: 'small sample only', means: 0, single: 0, off: ['chbCorrSmallPopulations'], want: '117' },
  { name: 'corrections off', means: 0, single: 0, off: ['chbCorrSmallPopulations', 'chbCorrSmallSampleSizes'], want: '97' },
  { name: 'one-tailed', means: 0, single: 0, on: ['chbOneTailedTest'], want: '84' },
  { name: 'mean difference', means: 0, single: 1, want: '193' },
  { name: 'single proportion', means: 1, single: 0, want: '20' },
  { name: 'proportion difference', means: 1, single: 1, want: '4' },
  { name: 'population 100', means: 0, single: 0, typed: { spePopulationSize: '100' }, want: '54' },
  { name: 'population 50', means: 0, single: 0, typed: { spePopulationSize: '50' }, want: '36' },
  { name: 'population 100 capped', means: 0, single: 0, typed: { spePopulationSize: '100' }, off: ['chbCorrSmallPopulations'], want: '100' },
];

for (const row of figures) {
  test(`figures: ${row.name}`, async ({ page }) => {
    await page.locator(`#rgrMeansOrProportionsItem${row.means}`).check();
    await page.locator(`#rgrSingleValueOrComparisonItem${row.single}`).check();
    for (const [id, text] of Object.entries(row.typed || {})) await retype(page, id, text);
    for (const id of row.on || []) await page.locator('#' + id).check();
    for (const id of row.off || []) await page.locator('#' + id).uncheck();
    await expect(page.locator('#lblSampleSize')).toHaveText(row.want);
  });
}

const rules = [
  { name: 'single mean', means: 0, single: 0, shown: ['grbValuesMeans'], hidden: ['grbValuesProportions', 'grbValuesDifferences'], smallSample: true, extreme: false, example: 'Example: estimating a single mean or total' },
  { name: 'mean difference', means: 0, single: 1, shown: ['grbValuesMeans', 'grbValuesDifferences'], hidden: ['grbValuesProportions'], smallSample: false, extreme: false, example: 2 },
  { name: 'single proportion', means: 1, single: 0, shown: ['grbValuesProportions'], hidden: ['grbValuesMeans', 'grbValuesDifferences'], smallSample: true, extreme: true, example: 3 },
  { name: 'proportion difference', means: 1, single: 1, shown: ['grbValuesProportions', 'grbValuesDifferences'], hidden: ['grbValuesMeans'], smallSample: false, extreme: false, example: 4 },
];

for (const row of rules) {
  test(`rules: ${row.name}`, async ({ page }) => {
    await page.locator(`#rgrMeansOrProportionsItem${row.means}`).check();
    await page.locator(`#rgrSingleValueOrComparisonItem${row.single}`).check();
    for (const id of row.shown) await expect(page.locator('#' + id)).toBeVisible();
    for (const id of row.hidden) await expect(page.locator('#' + id)).toBeHidden();
    await expect(page.locator('#chbCorrSmallSampleSizes')).toBeEnabled({ enabled: row.smallSample });
    await expect(page.locator('#chbCorrExtremeProportions')).toBeEnabled({ enabled: row.extreme });
    const example = await page.locator('#mmoExample').inputValue();
    const want = await page.evaluate((n) => window.TallymereData.examples[n - 1], typeof row.example === 'number' ? row.example : 1);
    expect(example).toBe(want);
    if (typeof row.example === 'string') expect(example.startsWith(row.example)).toBe(true);
  });
}

test('a text that is no number is told beside its field and the result stays', async ({ page }) => {
  await page.locator('#chbOneTailedTest').check();
  await expect(page.locator('#lblSampleSize')).toHaveText('84');
  await page.locator('#fleStdDev').fill('');
  await expect(page.locator('#fleStdDev-error')).toHaveText("'' is not a valid floating point value.");
  await expect(page.locator('#fleStdDev')).toHaveAttribute('aria-invalid', 'true');
  await expect(page.locator('#fleStdDev-error')).toHaveAttribute('aria-live', 'assertive');
  await expect(page.locator('#lblSampleSize')).toHaveText('84');
  await page.locator('#chbOneTailedTest').uncheck();
  await expect(page.locator('#lblSampleSize')).toHaveText('116');
  await page.locator('#fleStdDev').pressSequentially('1.5');
  await expect(page.locator('#fleStdDev-error')).toBeHidden();
  await expect(page.locator('#lblSampleSize')).toHaveText('116');
});

test('keys the window refuses never reach a field', async ({ page }) => {
  await retype(page, 'fleAlpha', '0.1x0a');
  await expect(page.locator('#fleAlpha')).toHaveValue('0.10');
  await retype(page, 'spePopulationSize', '5e00');
  await expect(page.locator('#spePopulationSize')).toHaveValue('500');
});

test('arrow keys step a field as its buttons do', async ({ page }) => {
  await page.locator('#fleAlpha').press('ArrowUp');
  await expect(page.locator('#fleAlpha')).toHaveValue('0.06');
  await page.locator('#speResponse').press('ArrowDown');
  await expect(page.locator('#speResponse')).toHaveValue('69');
});
