// "Report..." downloads the same bytes as tallymere-cli --report for the same inputs.
import { test, expect } from '@playwright/test';
import { readFile, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { singleFileUrl, blockNetwork, openReady, cli } from './helpers.mjs';

const rows = [
  { name: 'defaults', title: 'Sample Size Calculation', css: 'default.css', image: 'default.jpg', file: 'Sample-Size-Calculation.html' },
  { name: 'empty names', title: '', css: '', image: '' },
  { name: 'latin-1', title: 'Étude de marché – été', css: 'c:\\styles\\thème.css', image: 'photos/logo été.jpg', file: 'Étude-de-marché-–-été.html' },
  { name: 'beyond windows-1252', title: 'Ankieta łódź ☃ 😀 Ā', css: 'ünï/ćódé.css', image: 'a:b\\Ωmega.png', file: 'Ankieta-łódź-☃-😀-Ā.html' },
  { name: 'markup kept', title: '<b>bold</b> & "quoted" / half', css: 'x.css', image: '' },
];

const analyses = [
  { id: 'single mean', means: 0, single: 0, args: ['--analysis', 'single-mean'] },
  { id: 'proportion difference', means: 1, single: 1, args: ['--analysis', 'proportion-difference', '--beta', '0.1'] },
];

for (const a of analyses) {
  for (const row of rows) {
    test(`report: ${a.id}, ${row.name}`, async ({ page }) => {
      await blockNetwork(page);
      await openReady(page, singleFileUrl);
      await page.locator(`#rgrMeansOrProportionsItem${a.means}`).check();
      await page.locator(`#rgrSingleValueOrComparisonItem${a.single}`).check();
      if (a.args.includes('--beta')) {
        await page.locator('#fleBeta').fill('0.1');
      }
      await page.locator('#chbCorrNonResponse').check();
      await page.locator('#spbReport').click();
      await page.locator('#edtTitle').fill(row.title);
      await page.locator('#edtStylesheet').fill(row.css);
      await page.locator('#edtImage').fill(row.image);
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#btnOK').click()]);
      const got = await readFile(await download.path());

      const dir = await mkdtemp(join(tmpdir(), 'tallymere-web-'));
      const path = join(dir, 'report.html');
      await cli([...a.args, '--non-response', 'on', '--report', path, '--title', row.title,
        '--stylesheet', row.css, '--image', row.image]);
      const want = await readFile(path);
      // Line by line first, so that a difference shows where it lies.
      expect(got.toString('latin1').split('\r\n')).toEqual(want.toString('latin1').split('\r\n'));
      expect(got.equals(want)).toBe(true);
      if (row.file) expect(download.suggestedFilename()).toBe(row.file);
    });
  }
}
