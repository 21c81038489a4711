// Builds the hostable folder's page and the self-contained tallymere.html from the page's sources.
// Usage: node build-page.mjs <resources dir> <out dir> <module.js, with its .wasm beside it>
import { readFileSync, writeFileSync, mkdirSync, copyFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { fields, spins, checks, helpPages, exploreBoxes } from './controls.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [resources, out, moduleJs] = process.argv.slice(2);
const read = (p) => readFileSync(p, 'utf8');
const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function fieldHtml(f) {
  return `<div class="field" id="${f.id}-row">
      <label for="${f.id}">${esc(f.label)}</label>
      <div class="entry">
        <input type="text" id="${f.id}" data-field="${f.index}" inputmode="decimal" spellcheck="false" aria-describedby="${f.id}-error" aria-keyshortcuts="ArrowUp ArrowDown">
        <span class="stepper"><button type="button" tabindex="-1" data-step="1" aria-label="Step ${f.step} up">+</button><button type="button" tabindex="-1" data-step="-1" aria-label="Step ${f.step} down">&minus;</button></span>
      </div>
      <p class="error" id="${f.id}-error" aria-live="assertive"></p>
    </div>`;
}

function spinHtml(s) {
  return `<div class="field" id="${s.id}-row">
      <label for="${s.id}">${esc(s.label)}</label>
      <div class="entry">
        <input type="text" id="${s.id}" data-spin="${s.index}" inputmode="numeric" spellcheck="false" aria-keyshortcuts="ArrowUp ArrowDown">
        <span class="stepper"><button type="button" tabindex="-1" data-step="1" aria-label="Step ${esc(s.label)} up">+</button><button type="button" tabindex="-1" data-step="-1" aria-label="Step ${esc(s.label)} down">&minus;</button></span>
      </div>
    </div>`;
}

function checkHtml(c) {
  return `<fieldset class="correction" id="${c.id}-group">
    <legend>${esc(c.group)} <button type="button" class="help" data-help="quickhelp-10.htm" aria-label="${esc(c.help)}" title="${esc(c.help)}">?</button></legend>
    <p class="note" id="${c.id}-note">${esc(c.note)}</p>
    <label><input type="checkbox" id="${c.id}" data-check="${c.index}" aria-describedby="${c.id}-note"> ${esc(c.label)}</label>
  </fieldset>`;
}

// An Explore spin box: the window's caption as the label, its accessible name for the
// screen reader, the arrow keys for its steps.
function boxHtml(b) {
  return `<div class="field" id="${b.id}-row">
      <label for="${b.id}">${esc(b.label)}</label>
      <div class="entry">
        <input type="text" id="${b.id}" data-box="${b.index}" role="spinbutton" inputmode="${b.mode}" spellcheck="false" aria-label="${esc(b.name)}" aria-keyshortcuts="ArrowUp ArrowDown">
        <span class="stepper"><button type="button" tabindex="-1" data-step="1" aria-label="Step ${esc(b.name)} up">+</button><button type="button" tabindex="-1" data-step="-1" aria-label="Step ${esc(b.name)} down">&minus;</button></span>
      </div>
    </div>`;
}

function expand(html) {
  const byId = (list, id) => list.find((x) => x.id === id);
  return html
    .replace(/<!--FIELD (\w+)-->/g, (_, id) => fieldHtml(byId(fields, id)))
    .replace(/<!--SPIN (\w+)-->/g, (_, id) => spinHtml(byId(spins, id)))
    .replace(/<!--CHECK (\w+)-->/g, (_, id) => checkHtml(byId(checks, id)))
    .replace(/<!--BOX (\w+)-->/g, (_, id) => boxHtml(byId(exploreBoxes, id)));
}

// The examples and the help pages travel inside the script, so the single file needs nothing
// beside it; each help page gets its stylesheet inlined.
function dataScript() {
  const examples = [1, 2, 3, 4].map((n) => read(join(resources, `example${n}.txt`)));
  const css = read(join(resources, 'quickhelp', 'quickhelp.css'));
  const help = {};
  for (const page of helpPages) {
    help[page] = read(join(resources, 'quickhelp', page))
      .replace(/<link rel="stylesheet" href="quickhelp.css">/, `<style>${css}</style>`);
  }
  return `// The example texts and help pages of the calculator, generated from its resources.\n` +
    `window.TallymereData = ${JSON.stringify({ examples, help })};\n`;
}

const dataUri = (path, type) => `data:${type};base64,${readFileSync(path).toString('base64')}`;
// "</script" inside an inlined script would end it early.
// The module compressed, as base64 in an element the page's script reads (app.js): a third of
// the bytes of a base64 string inside the script, which the browser would parse as code.
function packedModule() {
  const wasm = readFileSync(join(dirname(moduleJs), 'tallymere.wasm'));
  const packed = gzipSync(wasm, { level: 9 }).toString('base64');
  return `<script type="application/octet-stream" id="tallymere-wasm">${packed}</script>`;
}
const scriptText = (code) => code.replace(/<\/script/gi, '<\\/script');
const inlineScript = (code) => `<script>${scriptText(code)}</script>`;
// Code the page runs only when it is first needed (app.js): carried as inert text, named by the
// file it is in the hosted folder.
const laterScript = (source, code) => `<script type="text/plain" data-source="${source}">${scriptText(code)}</script>`;

mkdirSync(join(out, 'help'), { recursive: true });
const page = expand(read(join(here, 'index.html')));
const data = dataScript();
const app = read(join(here, 'app.js'));
const explore = read(join(here, 'explore.js'));
// The chart library, from the locked npm package, inside the page: nothing is fetched.
const fromWeb = createRequire(join(here, '..', 'package.json'));
const uplotJs = fromWeb.resolve('uplot/dist/uPlot.iife.min.js');
const uplotCss = fromWeb.resolve('uplot/dist/uPlot.min.css');
const style = read(join(here, 'style.css'));

// The hostable folder: files beside the page, a manifest and a service worker.
writeFileSync(join(out, 'data.js'), data);
copyFileSync(join(here, 'app.js'), join(out, 'app.js'));
copyFileSync(join(here, 'style.css'), join(out, 'style.css'));
copyFileSync(join(here, 'explore.js'), join(out, 'explore.js'));
copyFileSync(uplotJs, join(out, 'uplot.js'));
copyFileSync(uplotCss, join(out, 'uplot.css'));
copyFileSync(join(here, 'icon.svg'), join(out, 'icon.svg'));
copyFileSync(join(here, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));
for (const f of [...helpPages, 'quickhelp.css'])
  copyFileSync(join(resources, 'quickhelp', f), join(out, 'help', f));
writeFileSync(join(out, 'index.html'), page
  .replace('<!--HEAD-->', '<link rel="stylesheet" href="uplot.css">\n<link rel="stylesheet" href="style.css">\n<link rel="manifest" href="manifest.webmanifest">\n<link rel="icon" href="icon.svg" type="image/svg+xml">')
  .replace('<!--SCRIPTS-->', '<script src="data.js"></script>\n<script src="tallymere.js"></script>\n<script src="app.js"></script>'));

// The service worker keeps these for offline use; its cache is named by their bytes.
const kept = ['index.html', 'style.css', 'data.js', 'app.js', 'tallymere.js', 'tallymere.wasm',
  'explore.js', 'uplot.js', 'uplot.css', 'icon.svg', 'manifest.webmanifest'];
const version = createHash('sha256');
for (const f of kept) version.update(readFileSync(join(out, f)));
writeFileSync(join(out, 'sw.js'), read(join(here, 'sw.js'))
  .replace("'tallymere-VERSION'", `'tallymere-${version.digest('hex').slice(0, 16)}'`)
  .replace('const FILES = [];', `const FILES = ${JSON.stringify(['./', ...kept])};`));

// The single file: everything inlined, the module too; no service worker from file://.
writeFileSync(join(out, 'tallymere.html'), page
  .replace('<!--HEAD-->', `<style>${read(uplotCss)}\n${style}</style>\n<link rel="icon" href="${dataUri(join(here, 'icon.svg'), 'image/svg+xml')}">`)
  .replace('src="icon.svg"', `src="${dataUri(join(here, 'icon.svg'), 'image/svg+xml')}"`)
  .replace('<!--SCRIPTS-->', [packedModule(), ...[data, read(moduleJs), app].map(inlineScript),
    laterScript('uplot.js', read(uplotJs)), laterScript('explore.js', explore)].join('\n')));
