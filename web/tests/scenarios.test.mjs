// Random scenarios of all four analyses computed by the page's engine equal tallymere-cli --format json.
import { test, expect } from '@playwright/test';
import { singleFileUrl, blockNetwork, openReady, cli } from './helpers.mjs';

const COUNT = Number(process.env.TALLYMERE_WEB_SCENARIOS || 10000);
const ANALYSES = ['single-mean', 'mean-difference', 'single-proportion', 'proportion-difference'];

// A small seeded generator, so that a failure can be run again.
function generator(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function scenario(next) {
  const real = (lo, hi, decimals) => (lo + next() * (hi - lo)).toFixed(decimals);
  const whole = (lo, hi) => String(lo + Math.floor(next() * (hi - lo + 1)));
  const onOff = () => (next() < 0.5 ? 'on' : 'off');
  return {
    analysis: ANALYSES[Math.floor(next() * 4)],
    alpha: real(0.001, 0.3, 3), tolerance: real(0.01, 0.6, 3), mean: real(-50, 50, 2),
    sd: real(0.01, 20, 3), beta: real(0.01, 0.5, 3), proportion: real(0.01, 0.99, 2),
    population: whole(1, 1000000), response: whole(1, 100),
    'small-sample': onOff(), 'small-population': onOff(), 'non-response': onOff(),
    'extreme-proportions': onOff(), 'one-tailed': onOff(),
  };
}

// The page's result for each scenario, set through its calculator as the controls set it.
function computeInPage(list) {
  const fields = ['alpha', 'tolerance', 'mean', 'sd', 'beta', 'proportion'];
  const checks = ['small-sample', 'small-population', 'non-response', 'extreme-proportions', 'one-tailed'];
  const c = new window.tallymere.module.Calculator();
  const out = list.map((s) => {
    const type = ['single-mean', 'mean-difference', 'single-proportion', 'proportion-difference'].indexOf(s.analysis);
    c.setAnalysis(type <= 1, type % 2 === 0);
    fields.forEach((f, i) => { if (c.setField(i, s[f]) !== null) throw new Error(`${f} ${s[f]}`); });
    c.setSpin(0, s.population);
    c.setSpin(1, s.response);
    checks.forEach((f, i) => c.setCheck(i, s[f] === 'on'));
    const r = c.result();
    const row = { sample_size: Number(r.shown), base_size: r.baseSize, critical_value: r.criticalValue,
      spread: r.spread, tolerance: r.tolerance, steps: r.steps.map((x) => ({ name: x.name, size: x.size })) };
    // The window's message boxes are the batch row's warnings.
    if (r.messages.length > 0) row.warnings = r.messages;
    return row;
  });
  c.delete();
  return out;
}

// The command line's JSON for every scenario: one batch, one object per line, each the object
// a single run prints, plus the row's warnings.
async function cliResults(list) {
  const keys = Object.keys(list[0]);
  const csv = [keys.join(','), ...list.map((s) => keys.map((k) => s[k]).join(','))].join('\n') + '\n';
  const lines = (await cli(['--batch', '-', '--format', 'json'], csv)).toString('utf8').split('\n');
  expect(lines.pop()).toBe('');
  expect(lines.length).toBe(list.length);
  return lines.map((line) => JSON.parse(line));
}

test(`${COUNT} random scenarios equal the command line`, async ({ page }) => {
  test.setTimeout(1800000);
  await blockNetwork(page);
  await openReady(page, singleFileUrl);
  const next = generator(20261216);
  const list = Array.from({ length: COUNT }, () => scenario(next));
  const got = await page.evaluate(computeInPage, list);
  const want = await cliResults(list);
  for (let i = 0; i < list.length; ++i)
    expect(got[i], JSON.stringify(list[i])).toEqual(want[i]);
});
