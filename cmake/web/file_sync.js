// The page's program (halvern_web): a file's fsync leaves the browser's storage alone. Emscripten would
// write the whole storage for each one, waiting in the middle of a save; the page instead makes the
// storage durable once after every save, in one transaction of the browser's storage (web/storage.js),
// and tells a refusal there. The files themselves live in memory, so there is nothing else to sync.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return 0;
  },
});
