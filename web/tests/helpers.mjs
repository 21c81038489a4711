// What the browser tests share: where the built page and tallymere-cli are, a static server, the CLI.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFile } from 'node:child_process';
import { join, extname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

export const buildDir = resolve(process.env.TALLYMERE_BUILD || join(import.meta.dirname, '..', '..', 'build'));
export const webDir = join(buildDir, 'web');
export const cliPath = join(buildDir, 'bin', 'tallymere-cli');
export const singleFileUrl = pathToFileURL(join(webDir, 'tallymere.html')).href;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.jpg': 'image/jpeg', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.htm': 'text/html' };

// Serves the hostable folder on a free port of 127.0.0.1.
export async function serveWebDir() {
  const server = createServer(async (req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = join(webDir, path === '/' ? 'index.html' : decodeURIComponent(path));
    if (!file.startsWith(webDir)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Runs tallymere-cli with args, and input on its standard input when given; resolves to its
// stdout as a Buffer.
export function cli(args, input = null) {
  return new Promise((ok, fail) => {
    const child = execFile(cliPath, args, { encoding: 'buffer', maxBuffer: 1 << 28 }, (error, stdout, stderr) => {
      if (error && error.code !== 0) fail(new Error(`${args.join(' ')}: ${stderr}`));
      else ok(stdout);
    });
    // A program that reads no input may be gone before it is written: its status says how it went.
    child.stdin.on('error', () => {});
    child.stdin.end(input ?? undefined);
  });
}

// Requests for anything but the page itself fail the test: the page loads nothing from the network.
export async function blockNetwork(page, allowedPrefix = null) {
  const refused = [];
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (/^(file|data|blob):/.test(url) || (allowedPrefix && url.startsWith(allowedPrefix)))
      return route.continue();
    refused.push(url);
    return route.abort();
  });
  return refused;
}

export async function openReady(page, url) {
  await page.goto(url);
  await page.waitForSelector('html[data-ready=true]');
}

// Presses Tab that many times; after each press, what had the focus: its name (id, accessible
// label or text) and whether it shows an outline of at least 2 px.
export async function tabThrough(page, presses) {
  const seen = [];
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.press('Tab');
    seen.push(await page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      return { name: e.id || e.getAttribute('aria-label') || e.textContent,
        outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    }));
  }
  return seen;
}
