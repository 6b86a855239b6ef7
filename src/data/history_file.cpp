#include "data/history_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "base/files.h"
#include "base/private_folder.h"
#include "base/quote.h"
#include "data/draw_calendar.h"
#include "data/history_store.h"

namespace data {

namespace {

using base::FileSizeSignalIgnored;
using base::FolderOf;
using store::ByteLockMode;
using store::Handle;
using store::Kind;
using store::Status;

constexpr std::size_t kLargestImage = std::size_t(kArchiveOffset) + 6 * std::size_t(kMaxDraws);
// The bytes of the lock file that stand for one copy of the program on the history, and for a save
// under way (taken shared by readers).
constexpr std::uint64_t kInstanceByte = 0, kSaveByte = 1;

std::string ErrnoText(int e) { return store::ErrorText(e); }

// A file name as the messages show it: a name is outside input, and its bytes must not act on the terminal.
std::string Shown(const std::string& name) { return base::EscapeBytes(name); }

// Creates the folder and any missing parents, private to the user: the history is the user's own record.
bool MakeFolders(const std::string& folder, std::string* error) {
  if (store::Examine(folder, true).kind != Kind::Missing) return true;
  std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent, error)) return false;
  if (int e = 0; !store::MakeFolder(folder, &e)) {
    *error = "cannot create the folder " + Shown(folder) + ": " + ErrnoText(e);
    return false;
  }
  return true;
}

// What a file that is not a regular file is, for messages.
std::string KindText(Kind kind) {
  switch (kind) {
    case Kind::Folder:
      return "a folder";
    case Kind::Fifo:
      return "a FIFO (named pipe)";
    case Kind::Socket:
      return "a socket";
    case Kind::CharDevice:
      return "a character device";
    case Kind::BlockDevice:
      return "a block device";
    default:
      return "not a regular file";
  }
}

// Holds one byte of a lock file for as long as it lives; does nothing without a lock file.
class ByteLock {
 public:
  ByteLock(const Handle& file, ByteLockMode mode, std::uint64_t at) : file_(&file), at_(at) {
    if (!file_->Valid() || !store::LockByte(*file_, mode, at_, true, nullptr)) file_ = nullptr;
  }
  ~ByteLock() {
    if (file_) store::LockByte(*file_, ByteLockMode::Unlock, at_, false, nullptr);
  }
  ByteLock(const ByteLock&) = delete;
  ByteLock& operator=(const ByteLock&) = delete;

 private:
  const Handle* file_;
  std::uint64_t at_;
};

// The prefix of the temporary files of saves to target; the writer's process id follows it, so that a
// later start can tell the leftovers of a writer that is gone.
std::string TempPrefix(const std::string& target) { return target + ".tmp-"; }

// A temporary file beside target, removed again unless it was renamed into place. It gets the mode and
// owner of like, when given, else it is private to the user.
class TempFile {
 public:
  TempFile(const std::string& target, const Status* like)
      : file_(store::CreateTemporary(TempPrefix(target) + std::to_string(store::ThisProcess()) + "-", like, &name_,
                                     &error_)) {}
  ~TempFile() {
    file_.Reset();
    if (!name_.empty()) store::Remove(name_);
  }
  bool IsOk() const { return file_.Valid(); }
  const Handle& GetHandle() const { return file_; }
  int Error() const { return error_; }
  const std::string& GetName() const { return name_; }
  // Each of these returns false on failure and keeps the reason for error().
  bool Write(const std::uint8_t* data, std::size_t size) { return store::WriteAll(file_, data, size, &error_); }
  bool SyncAndClose() { return store::SyncAndClose(file_, &error_); }
  // Leaves the file where it is when this object goes.
  void Keep() { name_.clear(); }
  bool RenameTo(const std::string& target) {
    if (!store::Rename(name_, target, &error_)) return false;
    name_.clear();
    return true;
  }
  // RenameTo() over a file that held keeps locked.
  bool Replace(const std::string& target, Handle& held) {
    if (!store::ReplaceHeld(name_, target, held, &error_)) return false;
    name_.clear();
    return true;
  }

 private:
  std::string name_;
  int error_ = 0;
  Handle file_;
};

// Renames from to the first of base, base-2, base-3, .. that does not exist yet, so that no earlier
// set-aside file is ever replaced.
bool RenameAside(const std::string& from, const std::string& base, std::string* to, int* err) {
  for (int n = 1; n < 1000; ++n) {
    *to = n == 1 ? base : base + "-" + std::to_string(n);
    if (store::RenameNoReplace(from, *to, err)) return true;
    if (*err != EEXIST) return false;
  }
  *err = EEXIST;
  return false;
}

std::string Hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Why the place cannot be trusted with a lock file, or empty. With make, a missing folder is made first;
// without, a folder that is not there yet is no fault (it holds no lock of anyone).
std::string PlaceFault(const store::LockPlace& place, bool make) {
  if (!place.parent.empty()) {
    if (std::string fault = base::PrivateFolderFault(place.parent); !fault.empty()) {
      return "the runtime folder " + Shown(place.parent) + " is not the user's own (" + fault + ")";
    }
  }
  std::string fault;
  if (make) {
    fault = base::MakePrivateFolder(place.folder);
  } else {
    if (store::Examine(place.folder, false).error == ENOENT) return {};
    fault = base::PrivateFolderFault(place.folder);
  }
  return fault.empty() ? fault : "the lock folder " + Shown(place.folder) + " cannot be used (" + fault + ")";
}

// Says once in the life of the process that a lock folder was passed over.
void NoteOnce(const std::string& note) {
  static bool said = false;
  if (note.empty() || said) return;
  said = true;
  std::fprintf(stderr, "halvern: %s\n", note.c_str());
}

// How taking a lock file went. Doubtful: the file is not one to trust (a link, another user's file, not
// a regular file, or one that may not be opened), and another place should be used.
enum class Take { Locked, Held, Doubtful, Failed };

// Opens file, making it when it is not there, and takes its instance byte without waiting; *lock gets the
// open file when Locked, *holder the holder's process id when Held, *why the reason otherwise. Only a
// regular file of the user's own, reached without following a link, is trusted, so that no other user
// can hold the lock or name a holder.
Take TakeLockFile(const std::string& file, Handle* taken, ProcessNumber* holder, std::string* why) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    int e = 0;
    Handle lock = store::OpenLockFile(file, &e);
    if (!lock.Valid()) {
      if (e == ELOOP) {
        *why = "the lock file " + Shown(file) + " is a symbolic link";
        return Take::Doubtful;
      }
      *why = "cannot open the lock file " + Shown(file) + ": " + ErrnoText(e);
      return e == EACCES || e == EPERM || e == EROFS ? Take::Doubtful : Take::Failed;
    }
    const Status mine = store::Examine(lock);
    if (mine.kind != Kind::File || !mine.ownedByUser) {
      *why = "the lock file " + Shown(file) + " is not a file of the user's own";
      return Take::Doubtful;
    }
    if (!store::LockByte(lock, ByteLockMode::Exclusive, kInstanceByte, false, &e)) {
      if (e != EAGAIN) {
        *why = "cannot lock " + Shown(file) + ": " + ErrnoText(e);
        return Take::Failed;
      }
      if (holder) *holder = store::HolderOf(lock);
      return Take::Held;
    }
    // The copy that held it may have removed the file between our open and our lock: lock the one that
    // is there now.
    if (store::Examine(file, false).id != mine.id) continue;
    store::WriteHolder(lock);
    *taken = std::move(lock);
    return Take::Locked;
  }
  *why = "cannot lock " + Shown(file) + ": it keeps being replaced";
  return Take::Failed;
}

// Removes a lock file while its lock is still held, when the name still reaches the file held, and lets
// go: a copy that opened it meanwhile sees that it is gone once it holds it, and makes a new one.
void DropLockFile(const std::string& file, Handle& lock) {
  const Status mine = store::Examine(lock);
  if (mine.error == 0 && store::Examine(file, false).id == mine.id) store::Remove(file);
  lock.Reset();
}

// Whether path is a symbolic link to a name that holds nothing.
bool IsDanglingLink(const std::string& path) {
  if (store::Examine(path, false).kind != Kind::Link) return false;
  return store::Examine(path, true).error == ENOENT;
}

// Whether no file can be made in folder: read-only storage, or no write permission.
bool FolderReadOnly(const std::string& folder) {
  if (store::OnReadOnlyStorage(folder)) return true;
  const int refusal = store::WriteRefusal(folder);
  return refusal == EACCES || refusal == EROFS;
}

// The bytes of a file, at most limit + 1 of them; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> FileBytes(const std::string& path, std::size_t limit) {
  const Handle file = store::OpenRead(path, true, nullptr);
  std::vector<std::uint8_t> bytes;
  if (!file.Valid() || store::Examine(file).kind != Kind::File || !store::ReadUpTo(file, &bytes, limit, nullptr)) {
    return std::nullopt;
  }
  return bytes;
}

// For tests that run a whole command: called before each step of every save of the process.
std::function<void(HistoryFile::SaveStep)>& ProcessSaveHook() {
  static std::function<void(HistoryFile::SaveStep)> hook;
  return hook;
}

std::string CountText(const DrawHistory& h) {
  return std::to_string(h.DrawCount()) + " draws, the newest of " + DateText(h.DrawCount() - 1);
}

// The reason why a save cannot write the history at target, when the file or its place is read-only.
std::string ReadOnlyReason(const std::string& target, const Status* existing) {
  const std::string folder = FolderOf(target);
  if (store::OnReadOnlyStorage(existing ? target : folder)) return "it is on read-only storage";
  // The write bits, not only the system's answer, so that a file made read-only stays so even for the
  // superuser.
  if (existing && (existing->mode & 0222) == 0) return "the file is read-only";
  if (existing && store::WriteRefusal(target) == EACCES) return "the file is read-only";
  if (store::WriteRefusal(folder) == EACCES) return "its folder " + Shown(folder) + " is read-only";
  return {};
}

}  // namespace

std::string DefaultHistoryPath() {
  if (std::string data = base::EnvironmentName("HALVERN_DATA"); !data.empty()) return data;
  return store::UsualHistoryPath();
}

HistoryFile::HistoryFile(std::string path) : path_(std::move(path)) {}

HistoryFile::~HistoryFile() { Release(); }

void HistoryFile::Release() {
  // Removed while still held, so that no lock file stays behind; see DropLockFile.
  if (companion_.Valid()) DropLockFile(CompanionLockPath(), companion_);
  fileLock_.Reset();
  if (runtimeLock_.Valid()) DropLockFile(lockFile_, runtimeLock_);
  lockFile_.clear();
  locked_ = false;
  pinned_.clear();
}

void HistoryFile::SetProcessSaveHook(std::function<void(SaveStep)> hook) { ProcessSaveHook() = std::move(hook); }

void HistoryFile::Step(SaveStep s) const {
  if (saveHook_) saveHook_(s);
  if (ProcessSaveHook()) ProcessSaveHook()(s);
}

std::string HistoryFile::Target() const { return pinned_.empty() ? base::PlaceOf(path_) : pinned_; }

std::string HistoryFile::InstanceKey() const {
  const std::string file = Target();
  // A history with several hard links is known by its inode, which its saves keep (they write it in
  // place); any other by its folder's identity and its name, which its saves keep although each makes a
  // new file there, and which every path to that folder shares (a link to it, a bind mount of it).
  if (const Status st = store::Examine(file, true); st.kind == Kind::File && st.links > 1) {
    return Hex64(Fnv1a("inode " + std::to_string(st.id.device) + " " + std::to_string(st.id.inode)));
  }
  if (const Status st = store::Examine(FolderOf(file), true); st.error == 0) {
    return Hex64(
        Fnv1a("in " + std::to_string(st.id.device) + " " + std::to_string(st.id.inode) + " " + base::LeafOf(file)));
  }
  return Hex64(Fnv1a("path " + file));
}

std::string HistoryFile::LockPath() const {
  if (locked_) return lockFile_.empty() ? CompanionLockPath() : lockFile_;
  for (const store::LockPlace& place : store::LockPlaces()) {
    if (PlaceFault(place, false).empty()) return place.folder + "/" + InstanceKey() + ".lock";
  }
  return CompanionLockPath();
}

HistoryFile::LockResult HistoryFile::LockRuntime(std::string* error, ProcessNumber* holder) {
  std::string passedOver;
  for (const store::LockPlace& place : store::LockPlaces()) {
    std::string why = PlaceFault(place, true);
    const std::string file = place.folder + "/" + InstanceKey() + ".lock";
    if (why.empty()) {
      switch (TakeLockFile(file, &runtimeLock_, holder, &why)) {
        case Take::Locked:
          lockFile_ = file;
          if (!passedOver.empty()) NoteOnce(passedOver + "; the lock file is " + Shown(file) + " instead");
          return LockResult::Locked;
        case Take::Held:
          return LockResult::HeldByOther;
        case Take::Failed:
          if (error) *error = why;
          return LockResult::Failed;
        case Take::Doubtful:
          break;
      }
    }
    passedOver += (passedOver.empty() ? "" : "; ") + why;
  }
  // The lock beside the history and the one on the history file still keep every other copy off.
  // (Said only when a place was passed over: where there is none, as in the browser, that is the rule.)
  if (!passedOver.empty()) NoteOnce(passedOver + "; the lock beside the history is used alone");
  return LockResult::Locked;
}

HistoryFile::LockResult HistoryFile::LockCompanion(std::string* error, ProcessNumber* holder) const {
  if (companion_.Valid()) return LockResult::Locked;
  const std::string file = CompanionLockPath();
  const std::string folder = FolderOf(file);
  // No folder yet: the first save makes it and takes this lock before it writes anything.
  if (store::Examine(folder, true).kind != Kind::Folder) return LockResult::Locked;
  std::string why;
  switch (TakeLockFile(file, &companion_, holder, &why)) {
    case Take::Locked:
      return LockResult::Locked;
    case Take::Held:
      return LockResult::HeldByOther;
    case Take::Doubtful:
    case Take::Failed:
      break;
  }
  // Where no file can be made, no save can write either, and the history is only shown.
  if (FolderReadOnly(folder)) return LockResult::Locked;
  if (error) *error = why;
  return LockResult::Failed;
}

HistoryFile::LockResult HistoryFile::LockTargetFile(std::string* error) {
  const std::string file = Target();
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Opened for reading only: a descriptor open for writing would tell a folder-syncing tool that the
    // file was written when it closes.
    Handle fd = store::OpenRead(file, false, nullptr);
    // No file yet: its first save locks the file it makes before it is in place.
    const Status mine = fd.Valid() ? store::Examine(fd) : Status{};
    if (mine.kind != Kind::File) return LockResult::Locked;
    switch (store::LockWholeFile(fd)) {
      case store::FileLock::Locked:
        break;
      case store::FileLock::Held:
        return LockResult::HeldByOther;
      case store::FileLock::Unsupported:
        // A file system without such locks: the other two locks still stand.
        return LockResult::Locked;
    }
    if (store::Examine(file, true).id != mine.id) continue;
    fileLock_ = std::move(fd);
    seen_ = mine.id;
    return LockResult::Locked;
  }
  if (error) *error = "cannot lock " + Shown(file) + ": it keeps being replaced";
  return LockResult::Failed;
}

HistoryFile::LockResult HistoryFile::Lock(std::string* error, ProcessNumber* holder) {
  if (holder) *holder = 0;
  if (locked_) return LockResult::Locked;
  pinned_ = base::PlaceOf(path_);
  locked_ = true;
  ProcessNumber pid = 0;
  std::string why;
  // The runtime lock first, so that a refusal names the holder where it can.
  LockResult r = LockRuntime(&why, &pid);
  if (r == LockResult::Locked) r = LockTargetFile(&why);
  // Without a file to lock, the companion lock beside it stands in until the first save makes one.
  if (r == LockResult::Locked && store::Examine(pinned_, false).error != 0) r = LockCompanion(&why, &pid);
  if (r != LockResult::Locked) {
    Release();
    if (r == LockResult::HeldByOther) {
      why = Shown(path_) + " is in use by another copy of the program";
      if (pid > 0) why += " (process " + std::to_string(pid) + ")";
      if (holder) *holder = pid;
    }
    if (error) *error = why;
    return r;
  }
  if (!seen_) seen_ = store::Examine(pinned_, true).id;
  RemoveLeftovers();
  return LockResult::Locked;
}

ReadResult HistoryFile::Examine() const {
  ReadResult r;
  auto fault = [&](ReadFault f, std::string why) {
    r.fault = f;
    r.why = std::move(why);
    return r;
  };
  // Once locked, the file that the lock holds: a link re-pointed since leads elsewhere.
  const std::string& name = locked_ ? pinned_ : path_;
  Status st = store::Examine(name, true);
  if (st.error != 0) {
    const int e = st.error;
    if (e == ENOENT) {
      seen_ = FileIdentity{};
      // A link whose file is gone (on a drive not mounted, say) is not "no history": see load().
      if (store::Examine(name, false).kind == Kind::Link) {
        return fault(ReadFault::BrokenLink, "it is a symbolic link to a file that does not exist");
      }
      r.fault = ReadFault::Missing;
      return r;
    }
    return fault(e == ELOOP ? ReadFault::BrokenLink : ReadFault::Unreadable, "it cannot be examined: " + ErrnoText(e));
  }
  if (st.kind != Kind::File) return fault(ReadFault::NotAFile, "it is " + KindText(st.kind) + ", not a history file");
  if (st.size > kLargestImage) {
    return fault(ReadFault::Faulty, "it holds " + std::to_string(st.size) + " bytes, more than a history of " +
                                        std::to_string(kMaxDraws) + " draws takes");
  }
  // A save of another copy under way finishes before the file is read, whichever environment that copy
  // found its runtime lock by. Without a lock file no copy runs.
  const Handle companion = store::OpenLockFileToWait(CompanionLockPath());
  const ByteLock waitForSaveBeside(companion, ByteLockMode::Shared, kSaveByte);
  const Handle lockFile = store::OpenLockFileToWait(LockPath());
  const ByteLock waitForSave(lockFile, ByteLockMode::Shared, kSaveByte);
  // Non-blocking, in case a FIFO took the file's place since the look above.
  int e = 0;
  const Handle fd = store::OpenRead(name, false, &e);
  if (!fd.Valid()) return fault(ReadFault::Unreadable, "it cannot be opened: " + ErrnoText(e));
  st = store::Examine(fd);
  if (st.kind != Kind::File) return fault(ReadFault::NotAFile, "it is " + KindText(st.kind) + ", not a history file");
  seen_ = st.id;
  std::vector<std::uint8_t> image;
  if (!store::ReadUpTo(fd, &image, kLargestImage, &e)) {
    return fault(ReadFault::Unreadable, "it cannot be read: " + ErrnoText(e));
  }
  std::string why;
  r.history = DrawHistory::FromImage(std::move(image), &why);
  if (!r.history) return fault(ReadFault::Faulty, why);
  return r;
}

std::optional<DrawHistory> HistoryFile::Read(std::string* error, bool* missing) const {
  ReadResult r = Examine();
  *missing = r.fault == ReadFault::Missing;
  if (error && !r.history) *error = r.why;
  return std::move(r.history);
}

bool HistoryFile::SetAside(std::string* to, std::string* error) const {
  const std::string file = Target();
  // A link whose file is gone is itself what is set aside.
  const std::string from = store::Examine(file, false).error == 0 ? file : path_;
  int err = 0;
  Step(SaveStep::SetAside);
  if (RenameAside(from, from + ".broken-" + store::LocalTimestamp(), to, &err)) {
    if (from == file) seen_ = FileIdentity{};
    return true;
  }
  if (error) *error = ErrnoText(err);
  return false;
}

void HistoryFile::RemoveLeftovers() const {
  // Only the one copy that holds the lock may judge the temporary files of this history.
  if (!locked_) return;
  const std::string file = Target();
  const std::string folder = FolderOf(file);
  const std::string name = base::LeafOf(file);
  const std::string backupName = file + ".bak";
  // NAME.tmp-PID-XXXXXX and NAME.bak.tmp-PID-XXXXXX, by writers that are gone.
  const std::vector<std::string> temps = base::LeftByGoneWriters(folder, TempPrefix(name));
  const std::vector<std::string> backups = base::LeftByGoneWriters(folder, TempPrefix(name + ".bak"));
  for (const std::string& temp : temps) store::Remove(temp);
  if (backups.empty()) return;

  // A save cut off between its two renames left the history it replaced only in its temporary backup:
  // a valid history there that is neither the history nor the backup becomes the backup (the newest
  // such copy, should there be several). A copy of the history still in place, or one cut off while it
  // was written, is removed.
  const auto current = FileBytes(file, kLargestImage), backup = FileBytes(backupName, kLargestImage);
  std::string promote;
  std::int64_t newest = 0;
  for (const std::string& candidate : backups) {
    const auto bytes = FileBytes(candidate, kLargestImage);
    const Status st = store::Examine(candidate, false);
    if (!bytes || bytes == current || bytes == backup || !DrawHistory::FromImage(*bytes, nullptr) || st.error != 0) {
      continue;
    }
    if (promote.empty() || st.modifiedNs > newest) {
      promote = candidate;
      newest = st.modifiedNs;
    }
  }
  if (!promote.empty() && store::Rename(promote, backupName, nullptr)) store::SyncFolder(folder);
  for (const std::string& candidate : backups) {
    if (candidate != promote) store::Remove(candidate);
  }
}

LoadResult HistoryFile::LoadThroughDanglingLink() const {
  const std::string file = Target(), folder = FolderOf(file), backupName = BackupPath();
  const std::string intro =
      "The history file " + Shown(path_) + " is a symbolic link to " + Shown(file) + ", which is not there";
  if (store::Examine(folder, true).kind != Kind::Folder) {
    return LoadResult{BuiltinHistory(), false, false, true,
                      intro + ", nor is its folder (on a drive not mounted?). Nothing was changed; make the " +
                          "folder reachable, or name a history file with --data or HALVERN_DATA."};
  }
  seen_ = FileIdentity{};
  // The link stays a link: recovery works in the folder it points into, and saves write through it.
  HistoryFile backupFile(backupName);
  ReadResult backup = backupFile.Examine();
  if (backup.history) {
    return LoadResult{*std::move(backup.history), true, true, false,
                      intro + ". Its backup " + Shown(backupName) + " holds " + CountText(*backup.history) +
                          ": it is used, and the next save writes the history there through the link."};
  }
  std::string message = intro + ".";
  switch (backup.fault) {
    case ReadFault::Faulty: {
      std::string aside, why;
      message += " Its backup " + Shown(backupName) + " could not be used either: " + backup.why + ". ";
      if (backupFile.SetAside(&aside, &why)) {
        message += "It was renamed to " + Shown(aside) + ", the only copy of your earlier draws; the program " +
                   "never changes or removes it.";
      } else {
        message += "It could not be set aside (" + why + ").";
      }
      break;
    }
    case ReadFault::Missing:
      break;
    default:
      return LoadResult{BuiltinHistory(), false, false, true,
                        intro + ", and its backup " + Shown(backupName) + " cannot be used now: " + backup.why +
                            ". Nothing was changed."};
  }
  message += " The built-in history is used; the first save writes it there through the link.";
  return LoadResult{BuiltinHistory(), false, false, false, message};
}

LoadResult HistoryFile::Load() const {
  RemoveLeftovers();
  ReadResult file = Examine();
  if (file.history) return LoadResult{*std::move(file.history), true, false, false, {}};
  if ((file.fault == ReadFault::Missing || file.fault == ReadFault::BrokenLink) && IsDanglingLink(path_)) {
    return LoadThroughDanglingLink();
  }
  const std::string intro = "The history file " + Shown(path_);
  switch (file.fault) {
    case ReadFault::NotAFile:
      return LoadResult{BuiltinHistory(), false, false, true,
                        intro + " cannot be used: " + file.why + ". It was left as it is; name a history file " +
                            "with --data or HALVERN_DATA."};
    case ReadFault::Unreadable:
      return LoadResult{BuiltinHistory(), false, false, true,
                        intro + " cannot be read now: " + file.why + ". Nothing was changed."};
    case ReadFault::BrokenLink: {
      std::string aside, why;
      std::string message = intro + " could not be used: " + file.why + ". ";
      int err = 0;
      Step(SaveStep::SetAside);
      if (RenameAside(path_, path_ + ".broken-" + store::LocalTimestamp(), &aside, &err)) {
        message += "It was renamed to " + Shown(aside) + ", and the built-in history is used instead.";
      } else {
        message += "It could not be set aside (" + ErrnoText(err) +
                   "), so it was left where it is, and the built-in history is used instead.";
      }
      return LoadResult{BuiltinHistory(), false, false, false, message};
    }
    case ReadFault::None:
    case ReadFault::Missing:
    case ReadFault::Faulty:
      break;
  }

  const std::string backupName = BackupPath();
  HistoryFile backupFile(backupName);
  ReadResult backup = backupFile.Examine();
  if (file.fault == ReadFault::Missing) {
    if (backup.history) {
      return LoadResult{*std::move(backup.history), true, true, false,
                        "There is no history file " + Shown(path_) + ", but its backup " + Shown(backupName) +
                            " holds " + CountText(*backup.history) +
                            ": it is used, and the next save makes it the history."};
    }
    if (backup.fault != ReadFault::Faulty) return LoadResult{BuiltinHistory(), false, false, false, {}};
  }
  if (backup.fault == ReadFault::Unreadable) {
    const std::string start = file.fault == ReadFault::Faulty ? intro + " could not be used (" + file.why + ")"
                                                              : "There is no history file " + Shown(path_);
    return LoadResult{BuiltinHistory(), false, false, true,
                      start + ", and its backup " + Shown(backupName) + " cannot be read now: " + backup.why +
                          ". Nothing was changed."};
  }

  std::string message;
  std::string aside;  // where the faulty history file went, empty when it stayed
  if (file.fault == ReadFault::Faulty) {
    std::string why;
    message = intro + " could not be used: " + file.why + ". ";
    if (SetAside(&aside, &why)) {
      message += "It was renamed to " + Shown(aside) + ".";
    } else {
      message += "It could not be set aside (" + why + "), so it was left where it is.";
    }
  }
  if (backup.history) {
    message += " Its backup " + Shown(backupName) + " is used instead: it holds " + CountText(*backup.history) +
               ", and it stays as it is until the next save.";
    return LoadResult{*std::move(backup.history), true, true, false, message};
  }
  // From here on the built-in history is used, and the set-aside files are the only copies of the user's
  // draws: a faulty backup is set aside too, so that no save replaces it.
  std::vector<std::string> kept;
  if (!aside.empty()) kept.push_back(aside);
  if (backup.fault == ReadFault::Faulty) {
    std::string backupAside, why;
    message += std::string(message.empty() ? "" : " ") + "The backup " + Shown(backupName) +
               " could not be used either: " + backup.why + ". ";
    if (backupFile.SetAside(&backupAside, &why)) {
      message += "It was renamed to " + Shown(backupAside) + ".";
      kept.push_back(backupAside);
    } else {
      message += "It could not be set aside (" + why + ").";
    }
  }
  message += " The built-in history is used instead.";
  if (!kept.empty()) {
    message += " " + Shown(kept[0]) + (kept.size() > 1 ? " and " + Shown(kept[1]) + " are" : " is") +
               " the only copy of your earlier draws; the program never changes or removes " +
               (kept.size() > 1 ? "them." : "it.");
  }
  if (message[0] == ' ') message.erase(0, 1);
  return LoadResult{BuiltinHistory(), false, false, false, message};
}

// What one save works with, from its first look at the file it replaces to its last step. Until the new
// file takes the history's name, its destruction removes the temporary files again.
struct HistoryFile::Saving {
  std::string file, folder, backupName;
  Status existing;  // the file the save replaces, Kind::Missing when there is none
  bool exists = false;
  bool inPlace = false;  // a history with several hard links, rewritten in place
  std::optional<TempFile> temp, backup;
  std::optional<ByteLock> savingBeside;
  Handle newFileLock;  // the new file's lock, which the lock on the history file passes to
  FileIdentity written;
  std::vector<std::uint8_t> previous;
};

std::string HistoryFile::CheckSave(Saving& s) const {
  s.existing = store::Examine(s.file, true);
  s.exists = s.existing.error == 0;
  if (s.exists && s.existing.kind != Kind::File)
    return "it is " + KindText(s.existing.kind) + ", not a history file; nothing was changed";
  // The file this copy read (or last wrote) is the only one it may replace: another file there now
  // holds someone else's history.
  if (locked_ && seen_ && *seen_ != s.existing.id) {
    return Shown(s.file) + " was " + (s.exists ? (seen_->exists ? "replaced" : "made") : "removed") +
           " by another program since this copy read it, so nothing was changed, lest one history's " +
           "draws land on another's; start the program again to use the file as it is now";
  }
  if (const std::string readOnly = ReadOnlyReason(s.file, s.exists ? &s.existing : nullptr); !readOnly.empty()) {
    return readOnly + ", so nothing was changed";
  }
  std::string why;
  if (!s.exists && store::Examine(s.folder, true).error != 0 && IsDanglingLink(path_)) {
    return "it is a symbolic link into the folder " + Shown(s.folder) +
           ", which is not there (on a drive not mounted?), so nothing was changed";
  }
  if (!s.exists && !MakeFolders(s.folder, &why)) return why;
  // A new file is locked beside it before it is made, so that two copies that both found no file
  // cannot both make one (the second one also finds that it is no longer the file it read).
  if (locked_ && !s.exists) {
    switch (LockCompanion(&why, nullptr)) {
      case LockResult::Locked:
        break;
      case LockResult::HeldByOther:
        return "it is in use by another copy of the program, so nothing was changed";
      case LockResult::Failed:
        return why + ", so nothing was changed";
    }
    s.savingBeside.emplace(companion_, ByteLockMode::Exclusive, kSaveByte);
  }
  s.inPlace = s.exists && s.existing.links > 1;
  return {};
}

std::string HistoryFile::WriteNewFile(Saving& s, const std::vector<std::uint8_t>& image) const {
  Step(SaveStep::WriteTemp);
  s.temp.emplace(s.file, s.exists ? &s.existing : nullptr);
  if (!s.temp->IsOk())
    return "cannot create a temporary file in " + Shown(s.folder) + ": " + ErrnoText(s.temp->Error());
  // The lock on the history file moves to the new file before it takes the history's name, so that
  // no moment passes in which the file under that name is not locked.
  s.written = store::Examine(s.temp->GetHandle()).id;
  if (locked_ && !s.inPlace) s.newFileLock = store::LockedSecondHandle(s.temp->GetHandle(), s.temp->GetName());
  if (!s.temp->Write(image.data(), image.size()))
    return "cannot write " + Shown(s.temp->GetName()) + ": " + ErrnoText(s.temp->Error());

  Step(SaveStep::SyncTemp);
  if (!s.temp->SyncAndClose())
    return "cannot write " + Shown(s.temp->GetName()) + " to disk: " + ErrnoText(s.temp->Error());
  return {};
}

// The previous file is copied aside now and the copy becomes the backup only after the replacement, so
// that a failed save leaves the old backup as it was too. A previous file that is not a valid history
// never becomes the backup, which may be the only good copy; it is kept under a set-aside name instead.
std::string HistoryFile::KeepPrevious(Saving& s) const {
  Step(SaveStep::CopyBackup);
  if (!s.exists) return {};
  int e = 0;
  const Handle old = store::OpenRead(s.file, false, &e);
  if (!old.Valid() || !store::ReadUpTo(old, &s.previous, SIZE_MAX, &e))
    return "cannot read the previous file to keep it as " + Shown(s.backupName) + ": " + ErrnoText(e);
  if (DrawHistory::FromImage(s.previous, nullptr)) {
    s.backup.emplace(s.backupName, &s.existing);
    if (!s.backup->IsOk())
      return "cannot create a temporary file in " + Shown(s.folder) + ": " + ErrnoText(s.backup->Error());
    if (!s.backup->Write(s.previous.data(), s.previous.size()) || !s.backup->SyncAndClose())
      return "cannot write " + Shown(s.backup->GetName()) + ": " + ErrnoText(s.backup->Error());
  } else if (!s.inPlace) {
    std::string aside, why;
    if (!store::HardLink(s.file, s.file + ".broken-" + store::LocalTimestamp(), nullptr) && !SetAside(&aside, &why))
      return "cannot set the faulty previous file aside: " + why;
  }
  return {};
}

std::string HistoryFile::Replace(Saving& s, const std::vector<std::uint8_t>& image) const {
  Step(SaveStep::Replace);
  if (s.inPlace) {
    // Every name of the file must see the new history: the backup goes in place first, so that a
    // crash while the file is rewritten leaves the backup to recover from.
    if (s.backup && !s.backup->RenameTo(s.backupName)) {
      return "cannot rename " + Shown(s.backup->GetName()) + " to " + Shown(s.backupName) + ": " +
             ErrnoText(s.backup->Error());
    }
    s.backup.reset();
    Step(SaveStep::Overwrite);
    int err = 0;
    if (!store::Overwrite(s.file, image, &err)) {
      store::Overwrite(s.file, s.previous, nullptr);
      return "cannot write " + Shown(s.file) + ": " + ErrnoText(err);
    }
    return {};
  }
  if (!s.temp->Replace(s.file, fileLock_))
    return "cannot rename " + Shown(s.temp->GetName()) + " to " + Shown(s.file) + ": " + ErrnoText(s.temp->Error());
  if (s.newFileLock.Valid()) {
    fileLock_ = std::move(s.newFileLock);
    // The file is there and locked now: the stand-in beside it goes.
    s.savingBeside.reset();
    if (companion_.Valid()) DropLockFile(CompanionLockPath(), companion_);
  }
  seen_ = s.written;
  return {};
}

// The new history is in place and the save has succeeded; what follows only completes it. Should the
// backup not take its name, its copy of the previous history stays under the temporary name.
void HistoryFile::CompleteSave(Saving& s) const {
  try {
    Step(SaveStep::KeepBackup);
    if (s.backup && !s.backup->RenameTo(s.backupName)) s.backup->Keep();
    Step(SaveStep::SyncFolder);
    store::SyncFolder(s.folder);
  } catch (const std::exception&) {
    if (s.backup) s.backup->Keep();
  }
}

bool HistoryFile::Save(const DrawHistory& history, std::string* error) const {
  auto fail = [&](const std::string& reason) {
    if (error) *error = "the history could not be saved to " + Shown(path_) + ": " + reason;
    return false;
  };
  const FileSizeSignalIgnored noSigxfsz;
  Saving s;
  s.file = Target();
  s.folder = FolderOf(s.file);
  s.backupName = s.file + ".bak";
  // Readers of another copy wait while this save runs.
  const ByteLock saving(runtimeLock_, ByteLockMode::Exclusive, kSaveByte);
  try {
    std::string why = CheckSave(s);
    if (why.empty()) why = WriteNewFile(s, history.Image());
    if (why.empty()) why = KeepPrevious(s);
    if (why.empty()) why = Replace(s, history.Image());
    if (!why.empty()) return fail(why);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  CompleteSave(s);
  return true;
}

}  // namespace data
