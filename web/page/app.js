// The page's behaviour: hands every change to the WebAssembly calculator and shows what it gives back.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const FLOAT_KEYS = /^[-+0-9Ee.]*$/; // what a float field lets through from the keyboard
  const SPIN_KEYS = /^[-+0-9.]*$/;
  let calc = null;

  function showResult() {
    const r = calc.result();
    const label = $('lblSampleSize');
    if (label.textContent !== r.shown) label.textContent = r.shown;
    const message = [...r.messages, ...(r.error ? [r.error] : [])].join(' ');
    if ($('engine-message').textContent !== message) $('engine-message').textContent = message;
    document.dispatchEvent(new CustomEvent('tallymere-result', { detail: r }));
  }

  function setFieldError(input, message) {
    const box = $(input.id + '-error');
    box.textContent = message || '';
    if (message) input.setAttribute('aria-invalid', 'true');
    else input.removeAttribute('aria-invalid');
  }

  function fieldChanged(input) {
    setFieldError(input, calc.setField(Number(input.dataset.field), input.value));
    showResult();
  }

  function stepField(input, direction) {
    const message = calc.stepField(Number(input.dataset.field), direction);
    if (!message) input.value = calc.fieldText(Number(input.dataset.field));
    setFieldError(input, message);
    showResult();
  }

  function stepSpin(input, direction) {
    calc.stepSpin(Number(input.dataset.spin), direction);
    input.value = calc.spinText(Number(input.dataset.spin));
    showResult();
  }

  // Typed characters the window's field would refuse never reach the text; pasting is not typing.
  function filterTyping(input, allowed) {
    input.addEventListener('beforeinput', (e) => {
      if (e.inputType === 'insertText' && e.data && !allowed.test(e.data)) e.preventDefault();
    });
  }

  function analysis() {
    const means = $('rgrMeansOrProportionsItem0').checked;
    const single = $('rgrSingleValueOrComparisonItem0').checked;
    return { means, single, type: single ? (means ? 0 : 2) : (means ? 1 : 3) };
  }

  // Which groups show and which check boxes are enabled, as the window decides.
  function applyAnalysis() {
    const a = analysis();
    calc.setAnalysis(a.means, a.single);
    $('mmoExample').value = window.TallymereData.examples[a.type];
    $('grbValuesMeans').hidden = !a.means;
    $('grbValuesProportions').hidden = a.means;
    $('grbValuesDifferences').hidden = a.single;
    for (const box of document.querySelectorAll('[data-check]'))
      box.disabled = !calc.checkEnabled(Number(box.dataset.check));
    showResult();
  }

  function wireFields() {
    for (const input of document.querySelectorAll('[data-field]')) {
      input.value = calc.fieldText(Number(input.dataset.field));
      filterTyping(input, FLOAT_KEYS);
      input.addEventListener('input', () => fieldChanged(input));
      input.addEventListener('keydown', (e) => {
        if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
          e.preventDefault();
          stepField(input, e.key === 'ArrowUp' ? 1 : -1);
        }
      });
      for (const b of input.parentElement.querySelectorAll('[data-step]'))
        b.addEventListener('click', () => stepField(input, Number(b.dataset.step)));
    }
    for (const input of document.querySelectorAll('[data-spin]')) {
      input.value = calc.spinText(Number(input.dataset.spin));
      filterTyping(input, SPIN_KEYS);
      input.addEventListener('input', () => {
        calc.setSpin(Number(input.dataset.spin), input.value);
        showResult();
      });
      input.addEventListener('change', () => {
        calc.leaveSpin(Number(input.dataset.spin));
        input.value = calc.spinText(Number(input.dataset.spin));
        showResult();
      });
      input.addEventListener('keydown', (e) => {
        if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
          e.preventDefault();
          stepSpin(input, e.key === 'ArrowUp' ? 1 : -1);
        }
      });
      for (const b of input.parentElement.querySelectorAll('[data-step]'))
        b.addEventListener('click', () => stepSpin(input, Number(b.dataset.step)));
    }
    // The start-up ticks are the calculator's own.
    for (const box of document.querySelectorAll('[data-check]')) {
      box.checked = calc.checked(Number(box.dataset.check));
      box.addEventListener('change', () => {
        calc.setCheck(Number(box.dataset.check), box.checked);
        showResult();
      });
    }
    for (const radio of document.querySelectorAll('input[type=radio]'))
      radio.addEventListener('change', applyAnalysis);
  }

  // The name the window's save dialog proposes: the title with blanks and "/" as "-".
  function fileNameOf(title) {
    return title.replace(/[ /]/g, '-') + '.html';
  }

  // Saves blob under name through the browser's downloads; Explore's exports use it too.
  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function wireReport() {
    const dialog = $('frmReport');
    const open = () => {
      $('report-error').textContent = '';
      dialog.showModal();
      $('edtTitle').focus();
    };
    $('spbReport').addEventListener('click', open);
    dialog.addEventListener('close', () => {
      if (dialog.returnValue !== 'ok') return;
      const title = $('edtTitle').value;
      const r = calc.report(title, $('edtStylesheet').value, $('edtImage').value);
      if (r.error) {
        $('engine-message').textContent = r.error;
        return;
      }
      download(new Blob([r.bytes], { type: 'text/html;charset=windows-1252' }), fileNameOf(title));
      document.dispatchEvent(new CustomEvent('tallymere-report', { detail: r.bytes }));
    });
    dialog.addEventListener('keydown', (e) => {
      if (e.ctrlKey && e.key === 'Enter') { e.preventDefault(); dialog.close('ok'); }
      if (e.ctrlKey && (e.key === 'w' || e.key === 'W')) { e.preventDefault(); dialog.close('cancel'); }
    });
    document.addEventListener('keydown', (e) => {
      if (e.ctrlKey && (e.key === 'r' || e.key === 'R') && !dialog.open) { e.preventDefault(); open(); }
    });
  }

  // Help pages open inside the page, so the single file needs nothing beside it. Their frame
  // is made on first use: an empty one would cost the page's start a frame of its own.
  function wireHelp() {
    const dialog = $('help');
    let frame = null;
    const show = (page) => {
      if (!frame) frame = makeHelpFrame(dialog, show);
      frame.srcdoc = window.TallymereData.help[page];
      if (!dialog.open) dialog.showModal();
    };
    for (const b of document.querySelectorAll('[data-help]'))
      b.addEventListener('click', () => show(b.dataset.help));
    $('help-close').addEventListener('click', () => dialog.close());
  }

  function makeHelpFrame(dialog, show) {
    const frame = document.createElement('iframe');
    frame.id = 'help-frame';
    frame.title = 'Help page';
    frame.addEventListener('load', () => {
      const doc = frame.contentDocument;
      if (!doc) return;
      $('help-title').textContent = doc.title || 'Help';
      doc.addEventListener('click', (e) => {
        const link = e.target.closest && e.target.closest('a[href]');
        if (!link) return;
        const page = link.getAttribute('href').split('#')[0];
        if (window.TallymereData.help[page]) { e.preventDefault(); show(page); }
      });
    });
    dialog.appendChild(frame);
    return frame;
  }

  // Explore's code (the chart library and explore.js) is read when Explore is first asked for,
  // not at start: the single file carries it as inert text, the hosted folder as files beside
  // the page (build-page.mjs).
  const EXPLORE_SCRIPTS = ['uplot.js', 'explore.js'];
  let exploreLoading = null;

  function runScript(source) {
    const script = document.createElement('script');
    const inlined = document.querySelector(`script[type="text/plain"][data-source="${source}"]`);
    if (inlined) {
      script.textContent = inlined.textContent;
      document.head.appendChild(script);
      return Promise.resolve();
    }
    return new Promise((done, fail) => {
      script.src = source;
      script.onload = done;
      script.onerror = () => fail(new Error(`${source} could not be read`));
      document.head.appendChild(script);
    });
  }

  function loadExplore() {
    exploreLoading ||= EXPLORE_SCRIPTS.reduce((before, source) => before.then(() => runScript(source)),
      Promise.resolve()).then(() => {
      if (!window.tallymere.exploreView) throw new Error('explore.js did not start');
      showResult(); // the calculator's own message again, in place of an earlier failure's
      return window.tallymere.exploreView;
    });
    return exploreLoading.catch((error) => {
      exploreLoading = null;
      $('engine-message').textContent = `Explore could not start: ${error.message || error}`;
      throw error;
    });
  }

  function wireExplore() {
    $('spbExplore').addEventListener('click', () => loadExplore()
      .then((view) => (view.shown() ? view.close() : view.open()), () => {}));
    document.addEventListener('keydown', (e) => {
      if (!e.ctrlKey || (e.key !== 'e' && e.key !== 'E') || document.querySelector('dialog[open]')) return;
      e.preventDefault();
      loadExplore().then((view) => view.open(), () => {});
    });
  }

  function start(module) {
    calc = new module.Calculator();
    window.tallymere = { module, calc, download };
    wireFields();
    wireReport();
    wireHelp();
    wireExplore();
    applyAnalysis();
    document.documentElement.dataset.ready = 'true';
    // User timing, for the benchmark and the browser's performance panel: the first result is
    // in the label, and the frame that shows it has been painted.
    performance.mark('tallymere-first-result');
    requestAnimationFrame(() => setTimeout(() => performance.mark('tallymere-first-result-painted'), 0));
  }

  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    navigator.serviceWorker.register('sw.js').catch(() => {});
  // The single file carries the module compressed in an element of its own (build-page.mjs);
  // the hosted page lets the module fetch tallymere.wasm.
  function moduleOptions() {
    const packed = document.getElementById('tallymere-wasm');
    if (!packed) return {};
    return {
      instantiateWasm(imports, receive) {
        const text = atob(packed.textContent);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
        new Response(stream).arrayBuffer()
          .then((buffer) => WebAssembly.instantiate(buffer, imports))
          .then((r) => receive(r.instance, r.module))
          .catch(failed);
        return {};
      },
    };
  }

  function failed(error) {
    $('engine-message').textContent = `The calculator could not start in this browser: ${error.message || error}`;
  }

  createTallymere(moduleOptions()).then(start, failed);
})();
