// The page's lasting storage: the program's data folder kept in the browser's IndexedDB (emscripten's
// IDBFS), read in before the program starts and made durable after every save, and one tab at a time on
// it, as one copy of the desktop program runs on a history.
'use strict';

const halvernStorage = (() => {
  const folder = '/data';
  const lockName = 'halvern-analyzer-history';
  let syncs = Promise.resolve();

  function reason(error) {
    if (!error) return '';
    const text = error.message || error.name || String(error);
    return text && text !== 'undefined' ? text : 'the storage gave no reason';
  }

  // Writes the folder's files into IndexedDB; "" once they are kept there, else the storage's reason.
  // Syncs run one after the other, so that a later one never overtakes an earlier one.
  function sync() {
    const next = syncs.then(
      () => new Promise((resolve) => {
        try {
          FS.syncfs(false, (error) => resolve(reason(error)));
        } catch (error) {
          resolve(reason(error) || 'the storage cannot be written');
        }
      }));
    syncs = next.then(() => undefined);
    return next.then((why) => {
      document.dispatchEvent(new CustomEvent('halvern-synced', {detail: why}));
      return why;
    });
  }

  // Holds the history for this tab while the page lives: true when it was free, false when another tab
  // (or window) of this page holds it. Without the Web Locks API, a BroadcastChannel asks the other tabs.
  function claim() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise((resolve) => {
        navigator.locks
            .request(lockName, {ifAvailable: true}, (lock) => {
              resolve(lock !== null);
              return lock ? new Promise(() => {}) : undefined;
            })
            .catch(() => resolve(true));
      });
    }
    if (typeof BroadcastChannel !== 'function') return Promise.resolve(true);
    const channel = new BroadcastChannel(lockName);
    let held = false;
    channel.onmessage = (event) => {
      if (event.data === 'who' && held) channel.postMessage('here');
      if (event.data === 'here' && !held) held = null;
    };
    channel.postMessage('who');
    return new Promise((resolve) => setTimeout(() => {
      if (held === null) return resolve(false);
      held = true;
      resolve(true);
    }, 300));
  }

  // For the module's preRun: mounts the folder, and lets the program start only once this tab holds the
  // history and its files are read in. Refused (another tab, or a storage that cannot be read), the
  // program does not start and refused(text) says why.
  function mount(refused) {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('halvern-storage');
    claim().then((free) => {
      if (!free) {
        refused('The history is in use by another copy of the program: this page is open in another tab or ' +
                'window of this browser. Use that one, or close it and reload this page.');
        return;
      }
      FS.syncfs(true, (error) => {
        if (error) {
          refused('The history in this browser\'s storage cannot be read (' + reason(error) + '); nothing was ' +
                  'changed. Reload the page to try again.');
          return;
        }
        removeRunDependency('halvern-storage');
      });
    });
  }

  return {folder, mount, sync};
})();
