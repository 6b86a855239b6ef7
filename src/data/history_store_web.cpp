// The history's operations that differ in the browser: the page's storage is one folder in the browser's
// IndexedDB, which only the tab holding the page's Web Lock runs on (web/storage.js), and made durable by
// the page's sync after each save. So a byte lock is always this program's to take, the file's own lock
// is left to the page's Web Lock, and there is no runtime folder.
#include "data/history_store.h"

namespace data::store {

bool LockByte(const Handle&, ByteLockMode, std::uint64_t, bool, int*) { return true; }

FileLock LockWholeFile(const Handle&) { return FileLock::Unsupported; }

Handle LockedSecondHandle(const Handle&, const std::string&) { return Handle(); }

// The folder web/storage.js mounts the page's lasting storage at.
std::string UsualHistoryPath() { return "/data/history.dat"; }

std::vector<LockPlace> LockPlaces() { return {}; }

}  // namespace data::store
