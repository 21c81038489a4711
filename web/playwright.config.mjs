// Playwright Test driving Debian's chromium (its own browser download is never used) over the built page.
import { defineConfig } from '@playwright/test';

export default defineConfig({
  testDir: './tests',
  testMatch: '*.test.mjs',
  workers: 1,
  retries: 0,
  timeout: 180000,
  reporter: [['list']],
  use: {
    headless: true,
    acceptDownloads: true,
    launchOptions: {
      executablePath: process.env.TALLYMERE_CHROMIUM || '/usr/bin/chromium',
      chromiumSandbox: false,
      args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run'],
    },
  },
});
