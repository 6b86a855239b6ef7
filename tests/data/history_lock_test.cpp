// The lock of a history holds for every name of the file whatever each copy's environment, pins the
// file a copy saves to, and trusts no runtime folder or lock file of another user.
// Linux only: runtime folders, other users' files, bind mounts and links; tests/portable has the lock
// between two processes that holds on every system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/history_file.h"
#include "data/test_history.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using data::BuiltinHistory;
using data::DrawHistory;
using data::HistoryFile;
using testing_support::ReadFile;
using testing_support::WriteFile;
using Lock = HistoryFile::LockResult;

using data_test::Bytes;

// An environment for the lock: XDG_RUNTIME_DIR (empty: unset) and TMPDIR.
struct Environment {
  std::string runtime, tmp;
  void Apply() const {
    if (runtime.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    setenv("TMPDIR", tmp.c_str(), 1);
  }
};

// A folder of the test's own, private as a runtime folder must be.
std::string PrivateFolder(const std::string& path) {
  fs::create_directories(path);
  chmod(path.c_str(), 0700);
  return path;
}

// Runs body in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Code(Lock r) { return r == Lock::Locked ? 0 : r == Lock::HeldByOther ? 3 : 5; }

// A copy of the program in a child process that holds the lock of name under env (after an optional
// save), until it is told to go.
class Holder {
 public:
  Holder(const std::string& name, const Environment& env, const DrawHistory* save) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(done_) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      env.Apply();
      HistoryFile file(name);
      char c = file.Lock(nullptr) == Lock::Locked ? 'y' : 'n';
      if (c == 'y' && save && !file.Save(*save, nullptr)) c = 's';
      (void)!write(ready[1], &c, 1);
      (void)!read(done_[0], &c, 1);
      _exit(0);
    }
    char c = 0;
    if (read(ready[0], &c, 1) != 1) c = 0;
    close(ready[0]);
    close(ready[1]);
    ok_ = c == 'y';
  }
  ~Holder() { Release(); }
  bool IsOk() const { return ok_; }
  void Release() {
    if (pid_ <= 0) return;
    (void)!write(done_[1], "x", 1);
    waitpid(pid_, nullptr, 0);
    close(done_[0]);
    close(done_[1]);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int done_[2] = {-1, -1};
  bool ok_ = false;
};

// Two copies on one file exclude each other, whatever names they use and whatever environments they
// run in, also when the second name only appears while the first copy runs.
TEST(HistoryLock, TwoCopiesOnOneFileExcludeEachOtherWhateverTheirEnvironments) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const Environment runtimeA{PrivateFolder(dir + "/runA"), PrivateFolder(dir + "/tmpA")};
  const Environment noRuntimeB{"", PrivateFolder(dir + "/tmpB")};
  const Environment noRuntimeA{"", runtimeA.tmp};
  const DrawHistory changed = data_test::SyntheticHistory(400);
  struct Case {
    const char* what;
    Environment first, second;
    bool fileThere;      // the history file is there when the first copy starts
    bool firstSaves;     // the first copy saves once (the file is replaced) before the second starts
    bool hardLinkAfter;  // the second name is a hard link in another folder, made while the first runs
    bool bindMount;      // the second name reaches the folder through a bind mount
  };
  const Case cases[] = {
      {"XDG_RUNTIME_DIR set for one copy only", runtimeA, noRuntimeB, true, false, false, false},
      {"another TMPDIR", noRuntimeA, noRuntimeB, true, false, false, false},
      {"another environment after a save", runtimeA, noRuntimeB, true, true, false, false},
      {"another environment and no file yet", runtimeA, noRuntimeB, false, false, false, false},
      {"a hard link made while the first copy runs", runtimeA, runtimeA, true, false, true, false},
      {"a hard link made after the first copy saved", runtimeA, noRuntimeB, true, true, true, false},
      {"a bind mount of the folder", runtimeA, noRuntimeB, true, false, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir + "/h" + std::to_string(++n);
    fs::create_directories(folder + "/other");
    const std::string path = folder + "/history.dat";
    if (c.fileThere) {
      ASSERT_TRUE(HistoryFile(path).Save(BuiltinHistory(), nullptr));
    }
    std::string second = path;
    std::string mounted;
    if (c.bindMount) {
      mounted = folder + "-mounted";
      fs::create_directory(mounted);
      if (mount(folder.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        const int e = errno;
        std::printf("[ skipped ] %s: mount is not permitted here (%s)\n", c.what, std::strerror(e));
        continue;
      }
      second = mounted + "/history.dat";
    }
    Holder first(path, c.first, c.firstSaves ? &changed : nullptr);
    ASSERT_TRUE(first.IsOk());
    if (c.hardLinkAfter) {
      second = folder + "/other/linked.dat";
      fs::create_hard_link(path, second);
    }
    EXPECT_EQ(InChild([&] {
                c.second.Apply();
                return Code(HistoryFile(second).Lock(nullptr));
              }),
              3);
    first.Release();
    // Once the first copy is gone the second one runs: the refusal was the first copy's lock.
    EXPECT_EQ(InChild([&] {
                c.second.Apply();
                return Code(HistoryFile(second).Lock(nullptr));
              }),
              0);
    if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
  }
}

// A link re-pointed while a copy runs does not send that copy's saves to the other history; a file put
// in the place of the one it read is not overwritten either.
TEST(HistoryLock, SavesGoToTheFileThatWasReadOrNowhere) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string a = dir + "/a.dat", b = dir + "/b.dat", link = dir + "/history.dat";
  const DrawHistory other = data_test::SyntheticHistory(300), changed = data_test::SyntheticHistory(310);
  ASSERT_TRUE(HistoryFile(a).Save(BuiltinHistory(), nullptr));
  ASSERT_TRUE(HistoryFile(b).Save(other, nullptr));
  fs::create_symlink("a.dat", link);

  HistoryFile file(link);
  ASSERT_EQ(file.Lock(nullptr), Lock::Locked);
  ASSERT_EQ(file.Load().history, BuiltinHistory());
  fs::remove(link);
  fs::create_symlink("b.dat", link);
  std::string error;
  ASSERT_TRUE(file.Save(changed, &error)) << error;
  EXPECT_EQ(ReadFile(a), Bytes(changed));
  EXPECT_EQ(ReadFile(b), Bytes(other));
  EXPECT_EQ(fs::read_symlink(link), "b.dat");

  // Another program puts a new file where a.dat was: this copy's next save refuses and changes nothing.
  WriteFile(dir + "/new.tmp", Bytes(other));
  fs::rename(dir + "/new.tmp", a);
  const std::vector<std::string> before = {ReadFile(a), ReadFile(a + ".bak"), ReadFile(b)};
  EXPECT_FALSE(file.Save(BuiltinHistory(), &error));
  EXPECT_NE(error.find(a + " was replaced by another program since this copy read it"), std::string::npos) << error;
  EXPECT_EQ((std::vector<std::string>{ReadFile(a), ReadFile(a + ".bak"), ReadFile(b)}), before);
}

// Runtime lock folders and lock files that another user owns or could have planted are passed over for
// the next place, said once on stderr; nothing is written through a link, and no holder that another
// user's file names is believed. Other users are played by chown to other ids, which needs the superuser.
TEST(HistoryLock, ARuntimeFolderThatCannotBeTrustedIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "chown to other users needs the superuser";
  constexpr uid_t kOther = 4321;
  struct Case {
    const char* what;
    std::function<void(const std::string& run, const std::string& evil, const std::string& key)> plant;
    bool runtimeSet;
  };
  auto own = [](const std::string& p) { (void)!chown(p.c_str(), kOther, kOther); };
  const Case cases[] = {
      {"a runtime folder of another user", [&](const std::string& run, auto&, auto&) { own(run); }, true},
      {"a runtime folder others may enter", [](const std::string& run, auto&, auto&) { chmod(run.c_str(), 0777); },
       true},
      {"a link in place of the lock folder",
       [](const std::string& run, const std::string& evil, auto&) {
         fs::create_directory_symlink(evil, run + "/halvern-analyzer");
       },
       true},
      {"a lock folder another user left behind",
       [&](const std::string& run, auto&, auto&) {
         PrivateFolder(run + "/halvern-analyzer");
         own(run + "/halvern-analyzer");
       },
       true},
      {"a link in place of the lock file",
       [](const std::string& run, const std::string& evil, const std::string& key) {
         PrivateFolder(run + "/halvern-analyzer");
         fs::create_symlink(evil + "/victim", run + "/halvern-analyzer/" + key + ".lock");
       },
       true},
      {"a lock file of another user naming process 1",
       [&](const std::string& run, auto&, const std::string& key) {
         PrivateFolder(run + "/halvern-analyzer");
         const std::string lock = run + "/halvern-analyzer/" + key + ".lock";
         WriteFile(lock, "1\n");
         own(lock);
       },
       true},
      {"a lock folder of another user under TMPDIR, and no runtime folder", [&](auto&, const std::string&, auto&) {},
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.Path();
    const std::string run = PrivateFolder(dir + "/run" + std::to_string(++n)), tmp = PrivateFolder(dir + "/tmp");
    const std::string evil = dir + "/evil", path = dir + "/history.dat";
    fs::create_directory(evil);
    WriteFile(evil + "/victim", "not yours");
    own(evil);
    ASSERT_TRUE(HistoryFile(path).Save(BuiltinHistory(), nullptr));
    const std::string key = HistoryFile(path).InstanceKey();
    c.plant(run, evil, key);
    if (!c.runtimeSet) {
      PrivateFolder(tmp + "/halvern-analyzer-0");
      own(tmp + "/halvern-analyzer-0");
    }
    // The planted lock file is held, as by another user's process.
    const std::string planted = run + "/halvern-analyzer/" + key + ".lock";
    const int plantedFd = open(planted.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_len = 1;
    if (plantedFd >= 0) {
      ASSERT_EQ(fcntl(plantedFd, F_OFD_SETLK, &fl), 0);
    }
    const std::vector<std::string> evilBefore = {ReadFile(evil + "/victim")};

    const std::string errPath = dir + "/stderr.txt";
    const int code = InChild([&] {
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, 2);
      Environment{c.runtimeSet ? run : "", tmp}.Apply();
      for (int copy = 0; copy < 2; ++copy) {
        HistoryFile file(path);
        std::string error;
        if (file.Lock(&error) != Lock::Locked) {
          std::fprintf(stderr, "LOCK: %s\n", error.c_str());
          return 1;
        }
        const std::string used = file.LockPath();
        if (used.rfind(run, 0) == 0 || (!c.runtimeSet && used.rfind(tmp, 0) == 0)) return 2;
        // The fall-back lock keeps a second copy off.
        if (HistoryFile(path).Lock(nullptr) != Lock::HeldByOther) return 3;
      }
      return 0;
    });
    if (plantedFd >= 0) close(plantedFd);
    const std::string err = ReadFile(errPath);
    EXPECT_EQ(code, 0) << err;
    // Said once, although two copies passed the place over.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("halvern: ", 0), 0u) << err;
    EXPECT_EQ((std::vector<std::string>{ReadFile(evil + "/victim")}), evilBefore);
    EXPECT_EQ(testing_support::ReadFile(path), Bytes(BuiltinHistory()));
    std::vector<std::string> inEvil;
    for (const auto& e : fs::directory_iterator(evil)) inEvil.push_back(e.path().filename());
    EXPECT_EQ(inEvil, std::vector<std::string>{"victim"});
  }
}

}  // namespace
