// The headless program's script lines as the browser test replays them.

// The words of a line: blanks part them, '#' where a word would begin starts a comment, a word in
// double quotes may hold blanks (\" and \\ inside).
export function splitLine(text) {
  const words = [];
  let i = 0;
  while (true) {
    while (i < text.length && /[ \t\r]/.test(text[i])) ++i;
    if (i === text.length || text[i] === '#') return words;
    let word = '';
    if (text[i] === '"') {
      for (++i; i < text.length && text[i] !== '"'; ++i) {
        if (text[i] === '\\' && (text[i + 1] === '"' || text[i + 1] === '\\')) ++i;
        word += text[i];
      }
      ++i;
    } else {
      while (i < text.length && !/[ \t\r]/.test(text[i])) word += text[i++];
    }
    words.push(word);
  }
}

// A script's key name (as SDL spells it, any case, with shift+, alt+ and ctrl+ in front) as the
// key playwright presses: its place on the keyboard, so that the page gets the key and code a real
// press of it gives.
const kPlaces = {
  'return': 'Enter', 'enter': 'Enter', 'keypad enter': 'NumpadEnter', 'escape': 'Escape', 'tab': 'Tab',
  'space': 'Space', 'up': 'ArrowUp', 'down': 'ArrowDown', 'left': 'ArrowLeft', 'right': 'ArrowRight',
  'alt': 'AltLeft', 'left alt': 'AltLeft', 'right alt': 'AltRight', 'printscreen': 'PrintScreen',
  'print': 'PrintScreen', 'backspace': 'Backspace', 'pageup': 'PageUp', 'pagedown': 'PageDown',
  'end': 'End', 'home': 'Home', ',': 'Comma', 'comma': 'Comma', 'delete': 'Delete', 'insert': 'Insert',
  'left shift': 'ShiftLeft', 'right shift': 'ShiftRight', 'left ctrl': 'ControlLeft',
  'right ctrl': 'ControlRight', 'capslock': 'CapsLock', 'menu': 'ContextMenu',
};

export function keyForBrowser(name) {
  const held = [];
  for (let match; (match = /^(shift|alt|ctrl)\+(.+)$/i.exec(name));) {
    held.push({shift: 'Shift', alt: 'Alt', ctrl: 'Control'}[match[1].toLowerCase()]);
    name = match[2];
  }
  const lower = name.toLowerCase();
  let place = kPlaces[lower];
  if (!place && /^f([1-9]|1[0-2])$/.test(lower)) place = lower.toUpperCase();
  if (!place && /^[0-9]$/.test(name)) place = 'Digit' + name;
  if (!place && /^[a-z]$/i.test(name)) place = 'Key' + name.toUpperCase();
  if (!place) throw new Error(`no key for the script's key name "${name}"`);
  return [...held, place].join('+');
}
