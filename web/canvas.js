// The page's half of the canvas backend (src/platform/backend/canvas_backend.cpp): it collects the
// canvas' mouse and keyboard events into a queue the program takes from, wakes the program when one
// comes, draws the parts of the desktop the program hands over, and keeps the canvas at the largest
// whole scale that fits its stage, centred, with crisp pixels.
'use strict';

const halvernCanvas = (() => {
  const kWidth = 640, kHeight = 480;
  // The order of InputEvent types that canvas_backend.cpp reads.
  const Type = {MouseDown: 0, MouseUp: 1, MouseMove: 2, KeyDown: 3, KeyUp: 4, Close: 5, NoticeOver: 6};
  // Keys the browser keeps for itself even while the canvas has the focus: reload, full screen, tools.
  const kBrowserKeys = new Set(['F5', 'F11', 'F12']);

  const queue = [];
  const scripts = [];  // {text, resolve} waiting to be played, in order
  let playing = null;  // the script being played
  let wake = null;     // fulfils the promise the program sleeps in
  let waiting = false;
  let canvas = null, context = null, stage = null;
  let scale = 1;
  let held = false;  // the left button went down on the canvas and has not come up
  let title = '';
  let noticeTimer = null;
  let ended = false;
  const stats = {frames: 0, firstFrameAt: 0, lastFrameAt: 0, lastInputAt: 0};

  function push(event) {
    queue.push(event);
    stats.lastInputAt = performance.now();
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // A desktop pixel from a mouse event: whole pixels of the enlarged canvas, the nearest desktop pixel
  // when the mouse is off it (a drag that left the canvas).
  function point(e) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * kWidth / box.width);
    const y = Math.floor((e.clientY - box.top) * kHeight / box.height);
    return {x: Math.min(Math.max(x, 0), kWidth - 1), y: Math.min(Math.max(y, 0), kHeight - 1)};
  }
  function mouse(type, e) {
    const at = point(e);
    push({type, x: at.x, y: at.y, shift: e.shiftKey, alt: e.altKey, ctrl: e.ctrlKey});
  }
  function key(type, e) {
    if (kBrowserKeys.has(e.key) || e.metaKey) return;
    e.preventDefault();
    push({type, shift: e.shiftKey, alt: e.altKey, ctrl: e.ctrlKey, key: e.key, code: e.code});
  }

  function relayout() {
    const width = stage.clientWidth, height = stage.clientHeight;
    scale = Math.max(1, Math.min(Math.floor(width / kWidth), Math.floor(height / kHeight)));
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
  }

  return {
    // Takes over canvas (640 × 480) inside stage, the element whose size the scale follows.
    attach(theCanvas, theStage) {
      canvas = theCanvas;
      stage = theStage;
      canvas.width = kWidth;
      canvas.height = kHeight;
      context = canvas.getContext('2d', {alpha: false});
      relayout();
      new ResizeObserver(relayout).observe(stage);
      canvas.addEventListener('mousedown', (e) => {
        canvas.focus();
        if (e.button !== 0) return;
        e.preventDefault();
        held = true;
        mouse(Type.MouseDown, e);
      });
      // A release anywhere ends what a press on the canvas began.
      window.addEventListener('mouseup', (e) => {
        if (e.button !== 0 || !held) return;
        held = false;
        mouse(Type.MouseUp, e);
      });
      canvas.addEventListener('mousemove', (e) => {
        if (!held) mouse(Type.MouseMove, e);
      });
      window.addEventListener('mousemove', (e) => {
        if (held) mouse(Type.MouseMove, e);
      });
      canvas.addEventListener('contextmenu', (e) => e.preventDefault());
      canvas.addEventListener('keydown', (e) => key(Type.KeyDown, e));
      canvas.addEventListener('keyup', (e) => key(Type.KeyUp, e));
      canvas.focus();
    },

    // The program's side.
    next() {
      return queue.length ? queue.shift() : null;
    },
    wait() {
      if (queue.length || scripts.length) return Promise.resolve();
      waiting = true;
      return new Promise((resolve) => {
        wake = () => {
          waiting = false;
          resolve();
        };
      });
    },
    takeScript() {
      if (!scripts.length) return null;
      playing = scripts.shift();
      return playing.text;
    },
    scriptDone(code) {
      const done = playing;
      playing = null;
      if (done) done.resolve(code);
    },
    draw(bytes, x, y, w, h) {
      context.putImageData(new ImageData(new Uint8ClampedArray(bytes), w, h), x, y);
      const now = performance.now();
      if (!stats.frames) stats.firstFrameAt = now;
      stats.lastFrameAt = now;
      stats.frames++;
    },
    setTitle(text) {
      title = text;
      if (noticeTimer !== null) clearTimeout(noticeTimer);
      noticeTimer = null;
      document.title = text;
    },
    // A notice stands in the title for four seconds, then the program hears that it is over.
    notify(text) {
      document.title = text;
      if (noticeTimer !== null) clearTimeout(noticeTimer);
      noticeTimer = setTimeout(() => {
        noticeTimer = null;
        document.title = title;
        push({type: Type.NoticeOver});
      }, 4000);
    },
    ended() {
      ended = true;
      document.dispatchEvent(new CustomEvent('halvern-ended'));
    },

    // The page's and the tests' side.
    // Plays a script in the headless program's language; fulfils with its exit code (0, or 2 after a
    // bad line, whose reason went to the console) once the program has run it and shown the result.
    play(text) {
      return new Promise((resolve) => {
        scripts.push({text, resolve});
        if (wake) {
          const w = wake;
          wake = null;
          w();
        }
      });
    },
    // Nothing left to do: every event taken, no script waiting, the program asleep.
    idle() {
      return waiting && !queue.length && !scripts.length && !playing;
    },
    get scale() {
      return scale;
    },
    get hasEnded() {
      return ended;
    },
    stats,
  };
})();
