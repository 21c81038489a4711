// Explore in the page: its sizes and answers equal tallymere-cli's, its CSV the CLI's rows, its survey
// design the CLI's options; the chart is redrawn in place, exported, and reachable by keyboard.
import { test, expect } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { singleFileUrl, blockNetwork, openReady, cli, tabThrough } from './helpers.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

test.beforeEach(async ({ page }) => {
  await blockNetwork(page);
  await openReady(page, singleFileUrl);
});

const analyses = {
  'single-mean': [0, 0], 'mean-difference': [0, 1], 'single-proportion': [1, 0], 'proportion-difference': [1, 1],
};

async function retype(page, id, text) {
  await page.locator('#' + id).fill('');
  await page.locator('#' + id).pressSequentially(text);
}

async function chooseAnalysis(page, analysis) {
  const [means, single] = analyses[analysis];
  await page.locator(`#rgrMeansOrProportionsItem${means}`).check();
  await page.locator(`#rgrSingleValueOrComparisonItem${single}`).check();
}

async function openExplore(page, analysis) {
  await chooseAnalysis(page, analysis);
  await page.locator('#spbExplore').click();
  await expect(page.locator('#explore')).toBeVisible();
}

async function cliJson(args) {
  return JSON.parse((await cli([...args, '--format', 'json'])).toString());
}

// Rounded up to 6 significant digits, as the answer shows it, the CLI's tolerance still holds.
function expectToleranceText(text, value) {
  const shown = Number(text);
  expect(shown, text).toBeGreaterThanOrEqual(value);
  expect((shown - value) / value, text).toBeLessThan(1e-5);
}

// Each row: the analysis and what is typed into the calculator and into Explore, and the
// CLI options that say the same.
const figures = [
  { name: 'mean difference, ratio 2', analysis: 'mean-difference', boxes: { dsbRatio: '2', speRespondents: '100' },
    std: ['--ratio', '2'], n: 100 },
  { name: 'proportions, continuity', analysis: 'proportion-difference', fields: { fleProportion: '0.4', fleTolerance: '0.1' },
    checks: ['chbContinuityCorrection'], boxes: { speRespondents: '300' },
    args: ['--proportion', '0.4', '--tolerance', '0.1'], std: ['--continuity-correction', 'on'], n: 300 },
  { name: 'single proportion, clusters', analysis: 'single-proportion', fields: { fleTolerance: '0.05' },
    design: '2', boxes: { speClusterSize: '10', dsbIcc: '0.05', dsbClusterCv: '0.4', speRespondents: '500' },
    off: ['chbCorrSmallPopulations'], args: ['--tolerance', '0.05', '--small-population', 'off'], std: ['--cluster-size', '10', '--icc', '0.05', '--cluster-size-cv', '0.4'],
    n: 500, sizes: '590 (59 clusters of 10)' },
  { name: 'clusters in the population', analysis: 'single-proportion', fields: { fleTolerance: '0.05' },
    design: '2', boxes: { speClustersInPopulation: '100', speRespondents: '300' }, off: ['chbCorrSmallPopulations'],
    args: ['--tolerance', '0.05', '--small-population', 'off'], std: ['--cluster-size', '10', '--icc', '0.05', '--clusters-in-population', '100'],
    n: 300, sizes: '370 (37 clusters of 10)' },
  { name: 'design effect given', analysis: 'single-mean', design: '1', boxes: { dsbDesignEffect: '2.5', speRespondents: '150' },
    std: ['--design-effect', '2.5'], n: 150 },
  { name: 't test for two means', analysis: 'mean-difference', fields: { fleTolerance: '0.5', fleStdDev: '1' }, test: '1',
    off: ['chbCorrSmallPopulations'], boxes: { speRespondents: '64' },
    args: ['--tolerance', '0.5', '--sd', '1', '--small-population', 'off'], std: ['--test', 't'], n: 64, sizes: '64 + 64 = 128', power: '0.8015' },
  { name: 'relative tolerance of a mean', analysis: 'single-mean', fields: { fleMean: '2', fleTolerance: '0.1' }, relative: true,
    boxes: { speRespondents: '200' }, args: ['--mean', '2', '--tolerance', '0.1'], std: ['--relative-tolerance', '0.1'], n: 200 },
];

for (const row of figures) {
  test(`figures: ${row.name}`, async ({ page }) => {
    await chooseAnalysis(page, row.analysis);
    for (const [id, text] of Object.entries(row.fields || {})) await retype(page, id, text);
    for (const id of row.off || []) await page.locator('#' + id).uncheck();
    await openExplore(page, row.analysis);
    if (row.design) await page.locator('#cbxDesign').selectOption(row.design);
    if (row.test) await page.locator('#cbxTest').selectOption(row.test);
    if (row.relative) await page.locator('#chbRelativeTolerance').check();
    for (const id of row.checks || []) await page.locator('#' + id).check();
    for (const [id, text] of Object.entries(row.boxes || {})) await retype(page, id, text);

    const args = row.args || [];
    const std = row.std || [];
    // A relative tolerance takes the place of the tolerance.
    const common = std.includes('--relative-tolerance') ? args.filter((a, i) => a !== '--tolerance' && args[i - 1] !== '--tolerance') : args;
    const method = ['--method', 'standard', ...common, ...std];
    const standard = await cliJson(['--analysis', row.analysis, ...method]);
    const sizes = standard.group_sizes;
    const clusters = standard.clusters;
    let want = sizes.length === 2 ? `${sizes[0]} + ${sizes[1]} = ${sizes[0] + sizes[1]}` : `${sizes[0]}`;
    if (clusters) want += clusters.length === 2
      ? ` (${clusters[0]} + ${clusters[1]} = ${clusters[0] + clusters[1]} clusters of 10)` : ` (${clusters[0]} clusters of 10)`;
    await expect(page.locator('#lblGroupSizes')).toHaveText(want);
    if (row.sizes) expect(want).toBe(row.sizes);
    await expect(page.locator('#grbWithRespondents-title')).toHaveText(`With ${row.n} respondents`);

    const solve = (args, what) => cliJson([...args, '--solve', what, '--sample-size', String(row.n)]);
    const program = ['--analysis', row.analysis, ...args];
    expectToleranceText(await page.locator('#lblProgramTolerance').textContent(), (await solve(program, 'tolerance')).tolerance);
    expectToleranceText(await page.locator('#lblStandardTolerance').textContent(), (await solve(['--analysis', row.analysis, ...method], 'tolerance')).tolerance);
    if (row.analysis.endsWith('difference')) {
      await expect(page.locator('#lblProgramPower')).toHaveText((await solve(program, 'power')).power.toFixed(4));
      const power = (await solve(['--analysis', row.analysis, ...method], 'power')).power.toFixed(4);
      await expect(page.locator('#lblStandardPower')).toHaveText(power);
      if (row.power) expect(power).toBe(row.power);
    } else {
      await expect(page.locator('#lblProgramPower')).toBeHidden();
    }
  });
}

async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.locator('#' + button).click()]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}

// Every row of the CSV against tallymere-cli's batch for the same swept values.
const sweeps = [
  { name: 'tolerance, mean difference', analysis: 'mean-difference', axis: '0', ratio: '2', option: 'tolerance',
    file: 'sample-size-by-tolerance.csv', extra: 'ratio', value: '2' },
  { name: 'proportion, single', analysis: 'single-proportion', axis: '2', option: 'proportion',
    file: 'sample-size-by-proportion.csv' },
  { name: 'population', analysis: 'single-mean', axis: '5', option: 'population', file: 'sample-size-by-population-size.csv' },
];

for (const s of sweeps) {
  test(`csv: ${s.name}`, async ({ page }) => {
    await openExplore(page, s.analysis);
    await page.locator('#cbxAxis').selectOption(s.axis);
    if (s.ratio) await retype(page, 'dsbRatio', s.ratio);
    const { name, bytes } = await download(page, 'btnSaveData');
    expect(name).toBe(s.file);
    const text = bytes.toString('latin1');
    expect(text.endsWith('\r\n')).toBe(true);
    const rows = text.trimEnd().split('\r\n').map((line) => line.split(','));
    expect(rows.length).toBeGreaterThan(150);
    const comparison = s.analysis.endsWith('difference');
    // The batch: each swept value once by each method.
    const header = ['analysis', 'method', s.option, ...(s.extra ? [s.extra] : [])];
    let batch = header.join(',') + '\n';
    for (const r of rows.slice(1)) {
      for (const method of comparison ? ['program', 'standard'] : ['program'])
        batch += [s.analysis, method, r[0], ...(s.extra ? [method === 'standard' ? s.value : ''] : [])].join(',') + '\n';
    }
    const path = test.info().outputPath('batch.csv');
    await import('node:fs/promises').then((fs) => fs.writeFile(path, batch));
    const out = (await cli(['--batch', path])).toString().trimEnd().split('\n').map((l) => l.split(','));
    const col = (name) => out[0].indexOf(name);
    const perRow = comparison ? 2 : 1;
    rows.slice(1).forEach((r, i) => {
      const program = out[1 + i * perRow];
      expect(r[1], `${r[0]} program`).toBe(program[col('sample_size')]);
      if (comparison) {
        const standard = out[2 + i * perRow];
        expect([r[2], r[3]], `${r[0]} standard`).toEqual([standard[col('group1_size')], standard[col('group2_size')]]);
      }
    });
  });
}

test('png and svg downloads of the chart', async ({ page }) => {
  await openExplore(page, 'mean-difference');
  const png = await download(page, 'btnSavePng');
  expect(png.name).toBe('sample-size-by-tolerance.png');
  expect([...png.bytes.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  await page.locator('#cbxAxis').selectOption('4');
  const svg = await download(page, 'btnSaveSvg');
  expect(svg.name).toBe('sample-size-by-power-1-beta.svg');
  const text = svg.bytes.toString('utf8');
  expect(text.startsWith('<svg xmlns="http://www.w3.org/2000/svg"')).toBe(true);
  expect(text).toContain('<title>Sample size against power (1 - beta)</title>');
  expect(text).toContain('Standard method, per group (two independent groups)');
  expect(text.match(/<path /g).length).toBe(2);
});

test('a keystroke redraws the same chart, with the point marked anew', async ({ page }) => {
  await page.locator('#spbExplore').click();
  await page.evaluate(() => { window.firstCanvas = document.querySelector('#chvSampleSize canvas'); });
  const before = (await cliJson(['--method', 'standard'])).group_sizes[0];
  await expect(page.locator('#lblGroupSizes')).toHaveText(String(before));
  await retype(page, 'fleTolerance', '0.25');
  const after = (await cliJson(['--method', 'standard', '--tolerance', '0.25'])).group_sizes[0];
  await expect(page.locator('#lblGroupSizes')).toHaveText(String(after));
  await expect(page.locator('#lblSampleSize')).toHaveText('164');
  await expect(page.locator('#grbWithRespondents-title')).toHaveText('With 164 respondents');
  expect(await page.evaluate(() => document.querySelector('#chvSampleSize canvas') === window.firstCanvas)).toBe(true);
  // The keyboard walks along the curve and each point is read out.
  await page.locator('#chvSampleSize').focus();
  await page.keyboard.press('ArrowRight');
  await expect(page.locator('#chart-point')).toHaveText(/^Tolerance 0\.25\d*: program's method \d+$/);
  await page.keyboard.press('Home');
  await expect(page.locator('#chart-point')).toHaveText(/^Tolerance 0\.125: program's method \d+$/);
});

test('the rules of the window: axes, rows and headings follow the analysis', async ({ page }) => {
  await openExplore(page, 'single-mean');
  await expect(page.locator('#cbxAxis option[value="4"]')).toBeDisabled();
  await expect(page.locator('#cbxAxis option[value="2"]')).toBeDisabled();
  await expect(page.locator('#dsbRatio-row')).toBeHidden();
  await expect(page.locator('#cbxTest-row')).toBeVisible();
  await expect(page.locator('#chbRelativeTolerance-row')).toBeVisible();
  await expect(page.locator('#grbStandard-title')).toHaveText('Standard method (normal approximation)');
  await expect(page.locator('#lblGroupSizesTitle')).toHaveText('Sample size:');
  await expect(page.locator('#lblInverseNote')).toHaveText("N is the calculator's number for both methods.");
  await expect(page.locator('#clusters-rows')).toBeHidden();
  await page.locator('#cbxDesign').selectOption('2');
  await expect(page.locator('#clusters-rows')).toBeVisible();
  await expect(page.locator('#lblDesignEffectFromClusters')).toHaveText('Design effect 1.45');
  await page.locator('#cbxAxis').selectOption('1');
  await page.locator('#rgrMeansOrProportionsItem1').check();
  await expect(page.locator('#cbxAxis')).toHaveValue('0'); // no standard deviation for proportions
  await expect(page.locator('#cbxTest-row')).toBeHidden();
  await page.locator('#rgrSingleValueOrComparisonItem1').check();
  await expect(page.locator('#chbContinuityCorrection-row')).toBeVisible();
  await expect(page.locator('#chbRelativeTolerance-row')).toBeHidden();
  await expect(page.locator('#lblStandardMethod')).toHaveText('Standard method, per group');
  await page.locator('#dsbRatio').focus();
  await page.keyboard.press('Escape');
  await expect(page.locator('#explore')).toBeHidden();
  await expect(page.locator('#spbExplore')).toBeFocused();
});

test('spin boxes hold their range and decimals as the window does', async ({ page }) => {
  await openExplore(page, 'mean-difference');
  await retype(page, 'dsbRatio', '1000');
  await page.locator('#dsbRatio').blur();
  await expect(page.locator('#dsbRatio')).toHaveValue('100.00');
  await page.locator('#dsbRatio').press('ArrowDown');
  await expect(page.locator('#dsbRatio')).toHaveValue('99.90');
  await retype(page, 'dsbRatio', 'x1.2y5');
  await page.locator('#dsbRatio').blur();
  await expect(page.locator('#dsbRatio')).toHaveValue('1.25');
});

for (const scheme of ['light', 'dark']) {
  test(`axe: Explore, ${scheme}`, async ({ page }) => {
    await page.emulateMedia({ colorScheme: scheme });
    await openExplore(page, 'mean-difference');
    await page.locator('#cbxDesign').selectOption('2');
    await page.locator('#chart-table summary').click();
    await page.addScriptTag({ path: axePath });
    const found = await page.evaluate(async () => {
      const result = await window.axe.run(document, { resultTypes: ['violations'] });
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
    expect(found).toEqual([]);
  });
}

test('the keyboard alone opens Explore and reaches every control in it', async ({ page }) => {
  await page.locator('#rgrSingleValueOrComparisonItem1').check();
  await page.keyboard.press('Control+e');
  await expect(page.locator('#explore-heading')).toBeFocused();
  await page.locator('#cbxDesign').selectOption('2');
  await page.locator('#explore-heading').focus();
  const wanted = await page.evaluate(() => [...document.querySelectorAll(
    '#explore input, #explore button:not([tabindex="-1"]), #explore select, #explore summary, #explore [tabindex="0"]')]
    .filter((e) => e.offsetParent !== null && !e.disabled && !e.closest('details:not([open]) > :not(summary)'))
    .map((e) => e.id || e.getAttribute('aria-label') || e.textContent));
  const reached = new Set();
  for (const focus of await tabThrough(page, 40)) {
    reached.add(focus.name);
    if (wanted.includes(focus.name)) expect(focus.outline, focus.name).toBe(true);
  }
  for (const name of wanted) expect(reached.has(name), name).toBe(true);
});
