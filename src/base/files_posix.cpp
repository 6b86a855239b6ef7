// The files helpers on Linux: links, identities, atomic replacement, writers' process ids.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/files.h"
#include "base/quote.h"

namespace base {

namespace {

namespace fs = std::filesystem;

// An inode number is unique only within its device, so both must match; two hard links to one file
// do.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The standard stream a name stands for (/dev/stdout, /dev/fd/1, /proc/self/fd/1), or -1.
int StreamOf(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    int fd = -1;
    auto [end, ec] = std::from_chars(path.data() + prefix.size(), path.data() + path.size(), fd);
    // The number must fill the rest of the name: "/dev/fd/12" gives 12, while "/dev/fd/1x" falls
    // through to -1.
    if (ec == std::errc() && end == path.data() + path.size() && fd >= 0) return fd;
  }
  return -1;
}

// Removes the temporary files NAME.tmp-PID-XXXXXX that writers of file left when they were ended before
// they could, where the writer PID no longer runs.
void RemoveStaleTemporaries(const std::string& file) {
  for (const std::string& temp : LeftByGoneWriters(FolderOf(file), fs::path(file).filename().string() + ".tmp-"))
    ::unlink(temp.c_str());
}

// Writes bytes to a new temporary file beside file and renames it over file; on any fault the temporary
// file is removed again and errno says why.
bool ReplaceThroughTemporary(const std::string& file, std::string_view bytes, mode_t mode, const struct stat* old) {
  // The temporary lies in the target's own folder because rename() cannot cross file systems.
  // mkostemp() writes the chosen name over the X's in temp, which the later rename and unlink use.
  std::string temp = file + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp makes the file 0600; a failure to hand it to the old file's owner leaves it the writer's.
  if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) (void)!::fchown(fd, old->st_uid, old->st_gid);
  // The mode is set after the owner, since a change of owner can clear the set-user-ID and
  // set-group-ID bits. The fsync comes before the rename, so that the name does not come to stand
  // for data not yet on the disk.
  bool ok = ::fchmod(fd, mode) == 0 &&
            WriteAll(fd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) && ::fsync(fd) == 0;
  // errno is saved here because close() and unlink() may overwrite it; e counts only when a step
  // has failed.
  int e = errno;
  // Some file systems report a failed write only at close, so a fault here also stops the rename.
  // An earlier fault keeps its own errno.
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) == 0) return true;
  if (ok) e = errno;
  ::unlink(temp.c_str());
  errno = e;
  return false;
}

}  // namespace

// The signal's disposition belongs to the whole process, so the former one is kept and put back by
// the destructor.
FileSizeSignalIgnored::FileSizeSignalIgnored() { previous_ = ::signal(SIGXFSZ, SIG_IGN); }
FileSizeSignalIgnored::~FileSizeSignalIgnored() { ::signal(SIGXFSZ, previous_); }

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take fewer bytes than asked; the loop goes on with the rest.
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

std::string KeptFiles::KeptAs(const std::string& output) const {
  // Two tests work together: the resolved place catches other spellings, symbolic links and names
  // with no file yet, and the device and inode catch hard links, which have a place of their own.
  const std::string place = PlaceOf(output);
  struct stat out;
  const bool exists = ::stat(output.c_str(), &out) == 0;
  for (const Kept& k : kept_) {
    const std::string keptPlace = PlaceOf(k.path);
    if (!k.family) {
      struct stat st;
      if (place == keptPlace || (exists && ::stat(k.path.c_str(), &st) == 0 && SameFile(out, st))) return k.what;
      continue;
    }
    // A plain prefix test on the full path: with the prefix "/d/h.bak", both "/d/h.bak" and
    // "/d/h.bak-2" match.
    if (place.rfind(keptPlace, 0) == 0) return k.what;
    if (!exists) continue;
    // A hard link elsewhere to one of the family: compare it with each of them.
    const std::string start = fs::path(keptPlace).filename().string();
    DIR* dir = ::opendir(FolderOf(keptPlace).c_str());
    if (!dir) continue;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
      struct stat st;
      // With flags 0 fstatat() follows a symbolic link, so a family name that links to the
      // output's file matches too.
      if (std::string_view(e->d_name).rfind(start, 0) == 0 && ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 &&
          SameFile(out, st)) {
        // The search leaves the loop instead of returning, so that the folder is closed first.
        found = true;
        break;
      }
    }
    ::closedir(dir);
    if (found) return k.what;
  }
  return {};
}

std::string UserFile(const char* xdgVariable, const char* underHome, const std::string& name) {
  const std::string tail = "/halvern-analyzer/" + name;
  // A relative value is passed over, and the home folder is used as if the variable were unset.
  if (const char* xdg = std::getenv(xdgVariable); xdg && xdg[0] == '/') return xdg + tail;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + underHome + tail;
}

std::string PlaceOf(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  // The limit ends the walk when links point at each other in a circle.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative target counts from the link's own folder: "/a/link" pointing to "../b/x" becomes
    // "/a/../b/x", which the canonical folder below turns into "/b/x" when "/a" is a real folder.
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  // weakly_canonical() resolves the part of the folder that exists and keeps the rest, so a path
  // whose folder is not there yet still gets a place to compare.
  const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return p.lexically_normal().string();
  return (folder / p.filename()).string();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  auto fail = [&](int e) {
    if (error) *error = "cannot write " + EscapeBytes(path) + ": " + std::strerror(e);
    return false;
  };
  // Declared ahead of every write below, so that the stream, device and temporary file paths all
  // get EFBIG as an ordinary fault.
  const FileSizeSignalIgnored noSigxfsz;
  if (const int stream = StreamOf(path); stream >= 0) {
    if (!WriteAll(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) return fail(errno);
    return true;
  }
  struct stat st;
  // stat() follows links, so a dangling link counts as not existing; PlaceOf() then gives the name
  // it points to and the file is made there.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    if (error) *error = "cannot write " + EscapeBytes(path) + ": it is a folder";
    return false;
  }
  // Renaming a temporary over a device or pipe would put a regular file in its place, so these are
  // opened and written instead.
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe takes the bytes as they come.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    const bool ok = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const int e = errno;
    if (::close(fd) != 0 && ok) return fail(errno);
    return ok || fail(e);
  }
  // rename() onto a symbolic link would replace the link itself, so the target is resolved first.
  const std::string file = PlaceOf(path);
  RemoveStaleTemporaries(file);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. It is needed
  // because fchmod() does not apply it: with mask 022 a new file gets 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (!ReplaceThroughTemporary(file, bytes, exists ? (st.st_mode & 07777) : (0666 & ~mask), exists ? &st : nullptr))
    return fail(errno);
  // Syncing the folder makes the rename itself last through a crash. The new file is already in
  // place, so a failure here is not reported.
  if (const int dir = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
  // Identities decide only when both files exist; otherwise the resolved places are compared.
  if (hasA && hasB) return SameFile(sa, sb);
  return PlaceOf(a) == PlaceOf(b);
}

ReadOutcome ReadFileUpTo(const std::string& path, std::size_t limit, std::string* text, std::string* error) {
  text->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return ReadOutcome::Failed;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = std::strerror(errno);
      ::close(fd);
      return ReadOutcome::Failed;
    }
    if (n == 0) break;
    // Checked before the append, so text does not grow past limit; a file of exactly limit bytes
    // is read.
    if (text->size() + std::size_t(n) > limit) {
      ::close(fd);
      text->clear();
      if (error) *error = "larger than " + SizeText(limit);
      return ReadOutcome::TooLarge;
    }
    text->append(buf, std::size_t(n));
  }
  ::close(fd);
  return ReadOutcome::Read;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

std::vector<std::string> LeftByGoneWriters(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> left;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return left;
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (entry.rfind(prefix, 0) != 0) continue;
    pid_t pid = 0;
    const char* first = entry.data() + prefix.size();
    auto [end, ec] = std::from_chars(first, entry.data() + entry.size(), pid);
    // The prefix must be followed by a positive number and a "-": after ".tmp-", "4242-a1B2c3"
    // gives 4242. Zero and negative numbers are passed over because kill() takes them as process
    // groups.
    if (ec != std::errc() || end == first || *end != '-' || pid <= 0) continue;
    // Signal 0 sends nothing and only tests the process. ESRCH alone proves that it is gone; EPERM
    // means that it runs under another user, so its file stays.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    left.push_back(folder + "/" + entry);
  }
  ::closedir(dir);
  return left;
}

}  // namespace base
