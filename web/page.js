// The page round the program: starts the program (halvern_web.js, loaded after this file) on the
// canvas and offers the tests and the benchmark their hook, window.halvern. What the page adds round
// the canvas goes into #toolbar; the canvas' stage takes the rest of the page.
'use strict';

const halvernPage = (() => {
  const params = new URLSearchParams(location.search);
  const args = [];
  // ?seed=N seeds the random numbers as the program's --seed does (the tests use it).
  if (/^[0-9]+$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
  let started;
  const ready = new Promise((resolve) => (started = resolve));

  function status(text) {
    const line = document.getElementById('status');
    line.textContent = text;
    line.hidden = !text;
  }
  document.addEventListener('halvern-ended', () => status('The program has ended. Reload the page to start it again.'));

  return {args, ready, started, status};
})();

// The program's answer once it has started on the page's history ('' when it runs), or why it did not.
let halvernPageStarted;
function pageStarted(refused) {
  halvernPageStarted = refused;
  if (refused) halvernPage.status(refused);
  else halvernTools.started();
}

var Module = {
  arguments: halvernPage.args,
  noInitialRun: false,
  // The canvas, then the history: the program starts once this tab holds it and has read it in.
  preRun: [
    () => halvernCanvas.attach(document.getElementById('desktop'), document.getElementById('stage')),
    () => halvernStorage.mount(pageStarted),
  ],
  halvernStorage,
  halvernPageStarted: pageStarted,
  onRuntimeInitialized: () => halvernPage.started(),
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onAbort: (what) => halvernPage.status('The program stopped on an error: ' + what),
};

halvernTools.attach();

// For the tests and the benchmark: play a script, ask whether the program is idle, read the canvas.
window.halvern = {
  ready: halvernPage.ready,
  play: (text) => halvernCanvas.play(text),
  idle: () => halvernCanvas.idle(),
  scale: () => halvernCanvas.scale,
  stats: halvernCanvas.stats,
  // '' once the program runs on the page's history, the reason when it does not start; undefined before.
  get pageStarted() {
    return halvernPageStarted;
  },
  // The desktop's 640 × 480 pixels as 0xRRGGBB numbers, row by row.
  pixels() {
    const canvas = document.getElementById('desktop');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Array(canvas.width * canvas.height);
    for (let i = 0; i < out.length; ++i) out[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    return out;
  },
};
