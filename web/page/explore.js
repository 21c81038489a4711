// Explore in the page: the chart, the answers and the survey design, all computed by the WebAssembly engine.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const BOX_KEYS = /^[-+0-9.]*$/; // what a spin box lets through from the keyboard
  const NOW_PROGRAM = 4;
  const NOW_STANDARD = 5;
  let module = null;
  let calc = null;
  let ex = null;
  let plot = null;
  let plotKind = ''; // what the chart was built for: its axis scale and colours
  let view = null;
  let stale = true;
  let cursor = -1;

  const shown = () => !$('explore').hidden;
  const dark = () => window.matchMedia('(prefers-color-scheme: dark)').matches;

  function setText(id, text) {
    const e = $(id);
    if (e.textContent !== text) e.textContent = text;
  }

  function colours() {
    const style = getComputedStyle(document.documentElement);
    const v = (name) => style.getPropertyValue(name).trim();
    return { text: v('--text'), grid: v('--grid'), program: v('--program'), standard: v('--standard'), surface: v('--surface') };
  }

  // NaN, where there is no size, is a gap in the curve.
  function gaps(values) {
    const out = new Array(values.length);
    for (let i = 0; i < values.length; ++i) out[i] = Number.isNaN(values[i]) ? null : values[i];
    return out;
  }

  function only(values, row) {
    const out = new Array(values.length).fill(null);
    if (row >= 0 && !Number.isNaN(values[row])) out[row] = values[row];
    return out;
  }

  function chartData(v) {
    const x = Array.from(v.x);
    const program = gaps(v.program);
    const group1 = v.comparison ? gaps(v.group1) : x.map(() => null);
    const group2 = v.comparison && v.unequal ? gaps(v.group2) : x.map(() => null);
    return [x, program, group1, group2, only(v.program, v.current),
      v.comparison ? only(v.group1, v.current) : x.map(() => null)];
  }

  // The labels of the calculator's own points, written beside them.
  function drawLabels(u) {
    if (!view || view.current < 0) return;
    const c = colours();
    const ratio = window.devicePixelRatio || 1;
    const ctx = u.ctx;
    ctx.save();
    // uPlot leaves the alignment of its last axis label behind.
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = c.text;
    ctx.font = `${Math.round(13 * ratio)}px "Liberation Sans", "DejaVu Sans", sans-serif`;
    const x = view.x[view.current];
    const put = (label, y, below) => {
      if (!label) return;
      let left = u.valToPos(x, 'x', true) + 8 * ratio;
      const top = u.valToPos(y, 'y', true) + (below ? 18 : -8) * ratio;
      const width = ctx.measureText(label).width;
      if (left + width > u.bbox.left + u.bbox.width) left -= width + 16 * ratio;
      // On a pale ground of the chart's own colour, so that the curves do not cross the text.
      ctx.globalAlpha = 0.85;
      ctx.fillStyle = c.surface;
      ctx.fillRect(left - 2 * ratio, top - 12 * ratio, width + 4 * ratio, 16 * ratio);
      ctx.globalAlpha = 1;
      ctx.fillStyle = c.text;
      ctx.fillText(label, left, top);
    };
    // The program's curve runs below the standard one: its label below, the other's above.
    put(view.programPoint, view.program[view.current], true);
    if (view.comparison) put(view.standardPoint, view.group1[view.current], false);
    ctx.restore();
  }

  function chartSize() {
    const width = Math.max(200, $('chvSampleSize').clientWidth);
    return { width, height: Math.round(Math.min(420, Math.max(300, width * 0.55))) };
  }

  function makePlot(v) {
    const c = colours();
    const tick = (u, splits) => splits.map((s) => (s == null ? '' : module.formatTick(s)));
    const axis = (label) => ({
      label, stroke: c.text, values: tick, grid: { stroke: c.grid, width: 1 }, ticks: { stroke: c.grid },
      font: '13px "Liberation Sans", "DejaVu Sans", sans-serif', labelFont: 'bold 13px "Liberation Sans", "DejaVu Sans", sans-serif',
    });
    const point = (fill) => ({ show: true, size: 11, width: 1.5, stroke: c.text, fill });
    const opts = {
      ...chartSize(),
      scales: {
        x: { time: false, distr: v.logarithmic ? 3 : 1 },
        y: { range: { min: { pad: 0, soft: 0, mode: 1 }, max: { pad: 0.08, soft: 0, mode: 1 } } },
      },
      axes: [axis(v.xTitle), { ...axis(v.yTitle), size: 64 }],
      series: [
        {},
        { label: v.programName, stroke: c.program, width: 2.5, points: { show: false } },
        { label: v.group1Name, stroke: c.standard, width: 2.5, dash: [9, 5], points: { show: false } },
        { label: v.group2Name, stroke: c.standard, width: 2, dash: [2, 4], points: { show: false } },
        { label: 'now', paths: () => null, points: point(c.program) },
        { label: 'now', paths: () => null, points: point(c.standard) },
      ],
      legend: { show: true, live: false },
      cursor: { drag: { x: false, y: false }, points: { show: false } },
      hooks: { draw: [drawLabels] },
    };
    if (plot) plot.destroy();
    plot = new window.uPlot(opts, chartData(v), $('chvSampleSize'));
    // Only the curves are listed; the calculator's points are labelled in place.
    for (const i of [NOW_PROGRAM, NOW_STANDARD]) legendEntry(i).hidden = true;
    plot.root.querySelector('.u-legend').setAttribute('aria-hidden', 'true');
  }

  // The legend's row of a series; without live values the legend lists no row for x.
  function legendEntry(series) {
    return plot.root.querySelectorAll('.u-legend .u-series')[series - 1];
  }

  function draw(v) {
    const kind = `${v.logarithmic}/${dark()}/${v.xTitle}`;
    if (!plot || kind !== plotKind) {
      makePlot(v);
      plotKind = kind;
    } else {
      plot.setData(chartData(v));
    }
    legendEntry(2).hidden = !v.comparison;
    legendEntry(3).hidden = !(v.comparison && v.unequal);
    const label = legendEntry(2).querySelector('.u-label');
    if (label && label.textContent !== v.group1Name) label.textContent = v.group1Name;
    plot.root.querySelector('.u-legend').hidden = !v.comparison;
    setText('chart-title', v.title);
    if (cursor >= v.x.length) cursor = -1;
    if (cursor >= 0) moveCursor(cursor);
  }

  function showAnswer(id, answer) {
    setText(id, answer.text);
    $(id).title = answer.why;
  }

  function showTexts(v) {
    setText('lblAnalysis', v.description);
    const axis = $('cbxAxis');
    for (const option of axis.options) option.disabled = !v.axesApply[Number(option.value)];
    if (axis.value !== String(v.axis)) axis.value = String(v.axis);
    const h = v.headings;
    setText('grbStandard-title', h.standardTitle);
    setText('lblGroupSizesTitle', h.groupSizesTitle);
    $('lblGroupSizes').setAttribute('aria-label', `${h.groupSizesCaption} ${v.groupSizes.text}`);
    setText('lblStandardMethod', h.standardMethodRow);
    $('dsbRatio-row').hidden = !h.showRatio;
    $('chbContinuityCorrection-row').hidden = !h.showContinuity;
    for (const e of document.querySelectorAll('#explore .power')) e.hidden = !v.comparison;
    $('dsbDesignEffect-row').hidden = !v.rows.designEffect;
    $('clusters-rows').hidden = !v.rows.clusters;
    $('chbRelativeTolerance-row').hidden = !v.rows.relativeTolerance;
    $('cbxTest-row').hidden = !v.rows.test;
    setText('lblDesignEffectFromClusters', v.designEffectText);
    setText('lblGroupSizes', v.groupSizes.text);
    setText('lblGroupSizes-why', v.groupSizes.why);
    setText('grbWithRespondents-title', v.respondentsTitle);
    const n = $('speRespondents');
    if (document.activeElement !== n && n.value !== v.respondents) n.value = v.respondents;
    const ids = ['lblProgramTolerance', 'lblProgramPower', 'lblStandardTolerance', 'lblStandardPower'];
    const reasons = [];
    ids.forEach((id, i) => {
      showAnswer(id, v.answers[i]);
      if (v.answers[i].why) reasons.push(`${v.captions[i]}: ${v.answers[i].why}`);
    });
    const list = $('answer-reasons');
    const items = reasons.map((r) => `<li>${r.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</li>`).join('');
    if (list.innerHTML !== items) list.innerHTML = items;
    setText('lblNote', v.note);
    setText('lblInverseNote', v.inverseNote);
  }

  function fillTable() {
    if (!$('chart-table').open || !view) return;
    const lines = ex.copyText().split('\n').filter((l) => l);
    const cell = (tag, text, scope) => {
      const e = document.createElement(tag);
      if (scope) e.scope = scope;
      e.textContent = text;
      return e;
    };
    const table = $('chart-data');
    table.replaceChildren();
    const head = table.createTHead().insertRow();
    for (const text of lines[0].split('\t')) head.appendChild(cell('th', text, 'col'));
    const body = table.createTBody();
    lines.slice(1).forEach((line, i) => {
      const row = body.insertRow();
      line.split('\t').forEach((text, j) => row.appendChild(cell(j ? 'td' : 'th', text, j ? '' : 'row')));
      if (i === view.current) row.className = 'current';
    });
  }

  function refresh() {
    stale = false;
    const next = ex.refresh(calc);
    // A refusal of the engine is told; what was shown stays.
    setText('explore-error', next.error || '');
    if (next.error) return;
    view = next;
    showTexts(view);
    draw(view);
    fillTable();
  }

  // The keyboard's way along the curve: the cursor moves from row to row and each is read out.
  function moveCursor(row) {
    cursor = row;
    const y = view.program[row];
    plot.setCursor({ left: plot.valToPos(view.x[row], 'x'), top: Number.isNaN(y) ? 0 : plot.valToPos(y, 'y') });
    setText('chart-point', ex.pointText(row));
  }

  function chartKeys(e) {
    if (!view || !view.x.length) return;
    const last = view.x.length - 1;
    const start = cursor >= 0 ? cursor : Math.max(0, view.current);
    const to = { ArrowLeft: start - 1, ArrowRight: start + 1, Home: 0, End: last }[e.key];
    if (to === undefined) return;
    e.preventDefault();
    moveCursor(Math.min(last, Math.max(0, cursor < 0 && e.key.startsWith('Arrow') ? start : to)));
  }

  // The legend under the picture, as the chart shows it: the curves drawn, each with its line.
  function legendEntries(v, c) {
    if (!v.comparison) return [];
    const out = [{ name: v.programName, colour: c.program, dash: [], width: 2.5 },
      { name: v.group1Name, colour: c.standard, dash: [9, 5], width: 2.5 }];
    if (v.unequal) out.push({ name: v.group2Name, colour: c.standard, dash: [2, 4], width: 2 });
    return out;
  }

  // The chart as it is drawn, with its title above and its legend below.
  function savePng() {
    const c = colours();
    const ratio = window.devicePixelRatio || 1;
    const source = plot.ctx.canvas;
    const legend = legendEntries(view, c);
    const titleHeight = 32 * ratio;
    const legendHeight = legend.length * 22 * ratio + (legend.length ? 8 * ratio : 0);
    const canvas = document.createElement('canvas');
    canvas.width = source.width;
    canvas.height = source.height + titleHeight + legendHeight;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = c.surface;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = c.text;
    ctx.font = `bold ${Math.round(15 * ratio)}px "Liberation Sans", "DejaVu Sans", sans-serif`;
    ctx.textAlign = 'center';
    ctx.fillText(view.title, canvas.width / 2, 22 * ratio);
    ctx.drawImage(source, 0, titleHeight);
    ctx.textAlign = 'left';
    ctx.font = `${Math.round(13 * ratio)}px "Liberation Sans", "DejaVu Sans", sans-serif`;
    legend.forEach((entry, i) => {
      const y = source.height + titleHeight + (i * 22 + 16) * ratio;
      ctx.strokeStyle = entry.colour;
      ctx.lineWidth = entry.width * ratio;
      ctx.setLineDash(entry.dash.map((d) => d * ratio));
      ctx.beginPath();
      ctx.moveTo(16 * ratio, y - 4 * ratio);
      ctx.lineTo(48 * ratio, y - 4 * ratio);
      ctx.stroke();
      ctx.fillText(entry.name, 56 * ratio, y);
    });
    canvas.toBlob((blob) => window.tallymere.download(blob, ex.fileName('png')), 'image/png');
  }

  const xml = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

  // The chart as an SVG drawing: the same curves, ticks and labels as lines and text.
  function saveSvg() {
    const c = colours();
    const u = plot;
    const ratio = window.devicePixelRatio || 1;
    const box = { left: u.bbox.left / ratio, top: u.bbox.top / ratio, width: u.bbox.width / ratio, height: u.bbox.height / ratio };
    const legend = legendEntries(view, c);
    const titleHeight = 32;
    const width = u.width;
    const height = u.height + titleHeight + legend.length * 22 + (legend.length ? 8 : 0);
    const px = (x) => (box.left + u.valToPos(x, 'x')).toFixed(2);
    const py = (y) => (titleHeight + box.top + u.valToPos(y, 'y')).toFixed(2);
    const font = 'font-family="\'Liberation Sans\', \'DejaVu Sans\', sans-serif"';
    const parts = [`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">`,
      `<title>${xml(view.title)}</title>`, `<desc>${xml(view.note)}</desc>`,
      `<rect width="100%" height="100%" fill="${c.surface}"/>`,
      `<text x="${width / 2}" y="22" text-anchor="middle" font-weight="bold" font-size="15" fill="${c.text}" ${font}>${xml(view.title)}</text>`];
    const splits = (i) => (u.axes[i]._splits || []).filter((s) => s != null);
    const bottom = (titleHeight + box.top + box.height).toFixed(2);
    for (const s of splits(0)) {
      parts.push(`<line x1="${px(s)}" x2="${px(s)}" y1="${titleHeight + box.top}" y2="${bottom}" stroke="${c.grid}"/>`);
      parts.push(`<text x="${px(s)}" y="${(Number(bottom) + 18).toFixed(2)}" text-anchor="middle" font-size="13" fill="${c.text}" ${font}>${xml(module.formatTick(s))}</text>`);
    }
    for (const s of splits(1)) {
      parts.push(`<line x1="${box.left}" x2="${box.left + box.width}" y1="${py(s)}" y2="${py(s)}" stroke="${c.grid}"/>`);
      parts.push(`<text x="${box.left - 6}" y="${(Number(py(s)) + 4).toFixed(2)}" text-anchor="end" font-size="13" fill="${c.text}" ${font}>${xml(module.formatTick(s))}</text>`);
    }
    parts.push(`<text x="${box.left + box.width / 2}" y="${titleHeight + u.height - 6}" text-anchor="middle" font-weight="bold" font-size="13" fill="${c.text}" ${font}>${xml(view.xTitle)}</text>`);
    parts.push(`<text transform="translate(16 ${titleHeight + box.top + box.height / 2}) rotate(-90)" text-anchor="middle" font-weight="bold" font-size="13" fill="${c.text}" ${font}>${xml(view.yTitle)}</text>`);
    const data = chartData(view);
    const curve = (values, colour, widthPx, dash) => {
      let d = '';
      let pen = false;
      values.forEach((y, i) => {
        if (y == null) { pen = false; return; }
        d += `${pen ? 'L' : 'M'}${px(data[0][i])} ${py(y)} `;
        pen = true;
      });
      if (d) parts.push(`<path d="${d.trim()}" fill="none" stroke="${colour}" stroke-width="${widthPx}"${dash.length ? ` stroke-dasharray="${dash.join(' ')}"` : ''}/>`);
    };
    curve(data[1], c.program, 2.5, []);
    if (view.comparison) curve(data[2], c.standard, 2.5, [9, 5]);
    if (view.comparison && view.unequal) curve(data[3], c.standard, 2, [2, 4]);
    if (view.current >= 0) {
      const x = view.x[view.current];
      const mark = (y, fill, label, below) => {
        if (!label) return;
        parts.push(`<circle cx="${px(x)}" cy="${py(y)}" r="5.5" fill="${fill}" stroke="${c.text}" stroke-width="1.5"/>`);
        parts.push(`<text x="${(Number(px(x)) + 8).toFixed(2)}" y="${(Number(py(y)) + (below ? 18 : -8)).toFixed(2)}" font-size="13" fill="${c.text}" ${font}>${xml(label)}</text>`);
      };
      mark(view.program[view.current], c.program, view.programPoint, true);
      if (view.comparison) mark(view.group1[view.current], c.standard, view.standardPoint, false);
    }
    legend.forEach((entry, i) => {
      const y = u.height + titleHeight + i * 22 + 16;
      parts.push(`<line x1="16" x2="48" y1="${y - 4}" y2="${y - 4}" stroke="${entry.colour}" stroke-width="${entry.width}"${entry.dash.length ? ` stroke-dasharray="${entry.dash.join(' ')}"` : ''}/>`);
      parts.push(`<text x="56" y="${y}" font-size="13" fill="${c.text}" ${font}>${xml(entry.name)}</text>`);
    });
    parts.push('</svg>\n');
    window.tallymere.download(new Blob([parts.join('\n')], { type: 'image/svg+xml' }), ex.fileName('svg'));
  }

  function saveCsv() {
    const bytes = ex.csv();
    window.tallymere.download(new Blob([bytes], { type: 'text/csv' }), ex.fileName('csv'));
    document.dispatchEvent(new CustomEvent('tallymere-csv', { detail: bytes }));
  }

  function copyData() {
    const text = ex.copyText();
    const done = () => setText('explore-status', 'The data is on the clipboard.');
    if (navigator.clipboard) navigator.clipboard.writeText(text).then(done, () => {});
  }

  function open() {
    $('explore').hidden = false;
    $('spbExplore').setAttribute('aria-expanded', 'true');
    if (stale) refresh();
    else if (view) draw(view);
    $('explore-heading').focus();
    $('explore').scrollIntoView({ block: 'start' });
  }

  function close() {
    $('explore').hidden = true;
    $('spbExplore').setAttribute('aria-expanded', 'false');
    $('spbExplore').focus();
  }

  function wireBoxes() {
    for (const input of document.querySelectorAll('[data-box]')) {
      const box = Number(input.dataset.box);
      const show = () => {
        input.value = ex.boxText(box);
        input.setAttribute('aria-valuetext', input.value);
      };
      show();
      input.addEventListener('beforeinput', (e) => {
        if (e.inputType === 'insertText' && e.data && !BOX_KEYS.test(e.data)) e.preventDefault();
      });
      input.addEventListener('input', () => {
        ex.setBox(box, input.value);
        input.setAttribute('aria-valuetext', ex.boxText(box));
        refresh();
      });
      // Leaving the box shows the value it holds, as the window's box does.
      input.addEventListener('change', show);
      const step = (direction) => {
        ex.stepBox(box, direction);
        show();
        refresh();
      };
      input.addEventListener('keydown', (e) => {
        if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
          e.preventDefault();
          step(e.key === 'ArrowUp' ? 1 : -1);
        }
      });
      for (const b of input.parentElement.querySelectorAll('[data-step]'))
        b.addEventListener('click', () => step(Number(b.dataset.step)));
    }
  }

  function wire() {
    const axis = $('cbxAxis');
    module.axisTitles().forEach((title, i) => axis.add(new Option(title, String(i))));
    axis.addEventListener('change', () => { ex.setAxis(Number(axis.value)); cursor = -1; refresh(); });
    $('chbContinuityCorrection').addEventListener('change', (e) => { ex.setContinuityCorrection(e.target.checked); refresh(); });
    $('cbxDesign').addEventListener('change', (e) => { ex.setDesign(Number(e.target.value)); refresh(); });
    $('chbRelativeTolerance').addEventListener('change', (e) => { ex.setRelativeTolerance(e.target.checked); refresh(); });
    $('cbxTest').addEventListener('change', (e) => { ex.setTTest(e.target.value === '1'); refresh(); });
    wireBoxes();
    $('chvSampleSize').addEventListener('keydown', chartKeys);
    $('chvSampleSize').addEventListener('blur', () => { cursor = -1; setText('chart-point', ''); if (plot) plot.setCursor({ left: -10, top: -10 }); });
    $('chart-table').addEventListener('toggle', fillTable);
    $('btnSaveData').addEventListener('click', saveCsv);
    $('btnCopy').addEventListener('click', copyData);
    $('btnSavePng').addEventListener('click', savePng);
    $('btnSaveSvg').addEventListener('click', saveSvg);
    $('btnClose').addEventListener('click', close);
    $('explore').addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && !e.defaultPrevented && e.target.tagName !== 'SELECT') { e.preventDefault(); close(); }
    });
    window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => { if (view && shown()) draw(view); });
    new ResizeObserver(() => { if (plot && shown()) plot.setSize(chartSize()); }).observe($('chvSampleSize'));
  }

  // The page reads this code when Explore is first asked for (app.js), after the calculator has
  // started; the Explore button and Ctrl+E stay the page's and are handed on from then.
  module = window.tallymere.module;
  calc = window.tallymere.calc;
  ex = new module.Explore();
  window.tallymere.explore = ex;
  wire();
  window.tallymere.exploreView = { open, close, shown };
  // Every recomputation of the calculator: redrawn now if shown, else when next opened.
  document.addEventListener('tallymere-result', () => {
    stale = true;
    if (ex && shown()) refresh();
  });
})();
