// What the page adds round the canvas: import and merge of a downloaded result file (the buttons, or a
// file dropped onto the page), told first and changed only when confirmed; the history as CSV, the HTML
// report and the desktop's picture (Print Screen, or Ctrl+Shift+S) as downloads; and the notice while the
// built-in draws are in use. The program does the work (src/program/page_actions.h); this only carries
// files in and out.
'use strict';

const halvernTools = (() => {
  let ready = false;

  // Calls one of the program's page functions; strings go in as UTF-8, bytes as they are.
  function call(name, args) {
    const pointers = [];
    const values = args.map((value) => {
      if (typeof value === 'number') return value;
      const bytes = typeof value === 'string' ? new TextEncoder().encode(value + '\0') : value;
      const at = _malloc(Math.max(bytes.length, 1));
      HEAPU8.set(bytes, at);
      pointers.push(at);
      return at;
    });
    try {
      return Module['_' + name](...values);
    } finally {
      pointers.forEach((at) => _free(at));
    }
  }
  const text = (name, ...args) => UTF8ToString(call(name, args));
  const bytes = (name) => {
    const at = call(name, []);
    return HEAPU8.slice(at, at + Module._halvern_page_size());
  };
  const answer = (raw) => ({ok: raw[0] === '1', text: raw.slice(1)});

  function download(name, data, type) {
    const url = URL.createObjectURL(new Blob([data], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function refreshNotice() {
    const notice = document.getElementById('notice');
    const words = ready ? text('halvern_page_notice') : '';
    notice.textContent = words;
    notice.hidden = !words;
  }

  // The page's own dialog: the text, and the buttons given (label and result), or only Close.
  function ask(title, body, buttons) {
    const dialog = document.getElementById('ask');
    dialog.querySelector('h2').textContent = title;
    dialog.querySelector('pre').textContent = body;
    const row = dialog.querySelector('menu');
    row.replaceChildren();
    return new Promise((resolve) => {
      for (const [label, result, id] of buttons.length ? buttons : [['Close', false, 'ask-close']]) {
        const button = document.createElement('button');
        button.textContent = label;
        button.id = id;
        button.addEventListener('click', () => {
          dialog.close();
          resolve(result);
        });
        row.appendChild(button);
      }
      // Escape closes it as a no; a close left over from the dialog before finds it open again.
      dialog.onclose = () => dialog.open || resolve(false);
      dialog.showModal();
    });
  }

  // Reads file as an import (the whole history) or a merge: the program's report of what it would change,
  // then, when confirmed, the change, made durable in the storage before the program takes it.
  async function bringIn(file, merge) {
    if (!ready) return;
    const what = merge ? 'Merge' : 'Import';
    const data = new Uint8Array(await file.arrayBuffer());
    const plan = answer(text('halvern_page_preview', data, data.length, file.name, merge ? 1 : 0));
    const changes = plan.ok && !/nothing would change\.\n$/.test(plan.text);
    const go = await ask(what + ' ' + file.name, plan.text,
                         changes ? [[what, true, 'ask-yes'], ['Leave the history as it is', false, 'ask-no']] : []);
    if (!go) return;
    const written = answer(text('halvern_page_apply', data, data.length, file.name, merge ? 1 : 0));
    if (!written.ok) return ask(what + ' ' + file.name, written.text, []);
    const why = await halvernStorage.sync();
    const done = answer(text('halvern_page_finish', why));
    refreshNotice();
    document.dispatchEvent(new CustomEvent('halvern-changed', {detail: done}));
    return ask(what + ' ' + file.name, done.text, []);
  }

  function screenshot() {
    if (!ready) return;
    download(text('halvern_page_screen_name'), bytes('halvern_page_screen_png'), 'image/png');
  }

  function isPrintScreen(event) {
    return event.key === 'PrintScreen' || event.code === 'PrintScreen' ||
           (event.ctrlKey && event.shiftKey && !event.altKey && (event.key === 'S' || event.key === 's'));
  }

  function attach() {
    const picker = document.getElementById('picker');
    let merging = false;
    const pick = (merge) => {
      merging = merge;
      picker.value = '';
      picker.click();
    };
    document.getElementById('import').addEventListener('click', () => pick(false));
    document.getElementById('merge').addEventListener('click', () => pick(true));
    picker.addEventListener('change', () => picker.files[0] && bringIn(picker.files[0], merging));
    document.getElementById('export').addEventListener(
        'click', () => ready && download('halvern-history.csv', text('halvern_page_csv'), 'text/csv'));
    document.getElementById('report').addEventListener(
        'click', () => ready && download('halvern-report.html', text('halvern_page_report'), 'text/html'));
    document.getElementById('picture').addEventListener('click', screenshot);

    // A file dropped anywhere on the page is merged when it is a stretch of draws; the dialog tells
    // what it is before anything changes, and "Import" in the toolbar replaces the whole history.
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) bringIn(file, !document.getElementById('drop-import').checked);
    });

    // Before the canvas sees the key: the browser's Print Screen gives the page no picture of its own.
    let printDown = false;
    window.addEventListener('keydown', (event) => {
      if (!isPrintScreen(event)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      printDown = true;
      screenshot();
    }, true);
    window.addEventListener('keyup', (event) => {
      if (!isPrintScreen(event)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      // Some systems hand the page only the release of Print Screen.
      if (!printDown && event.key === 'PrintScreen') screenshot();
      printDown = false;
    }, true);
    document.addEventListener('halvern-synced', () => setTimeout(refreshNotice, 0));
  }

  function started() {
    ready = true;
    for (const id of ['import', 'merge', 'export', 'report', 'picture']) document.getElementById(id).disabled = false;
    refreshNotice();
  }

  return {attach, started, bringIn, screenshot};
})();
