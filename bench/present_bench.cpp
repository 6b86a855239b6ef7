// The real window's frame copy under an Xvfb the benchmark starts: a present with nothing drawn since the
// last (what the desktop hands over when no message painted) against a present of a frame drawn and changed
// everywhere, at scale 2 (the default on a 1920 × 1080
// display). Left out, with a line on stderr, when Xvfb is missing or SDL cannot open the window.
#include "present_bench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "figures.h"
#include "in_turns.h"
#include "platform/backend/sdl_backend.h"
#include "platform/gfx/surface.h"

namespace bench {

namespace {

constexpr int kScale = 2;
// A fixed count of turns: the present with nothing drawn takes next to no time, so a minimum time of it
// would ask for millions of full presents in turns with it.
constexpr int kTurns = 300;

// Xvfb on a display it picks itself; DISPLAY names it while it runs.
struct Xvfb {
  pid_t pid = -1;
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::freopen("/dev/null", "wb", stdout);
      std::freopen("/dev/null", "wb", stderr);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  ~Xvfb() {
    if (pid > 0) kill(pid, SIGTERM);
  }
};

// Two frames that differ in every pixel.
platform::Surface Frame(int shade) {
  platform::Surface s(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) s.Set(x, y, platform::RGB((x + shade) & 0xff, (y + shade) & 0xff, shade));
  return s;
}

struct Window {
  Xvfb xvfb;
  std::unique_ptr<platform::Backend> backend;
  platform::Surface frames[2] = {Frame(0), Frame(128)};
  int shown = 0;
};

}  // namespace

void RegisterPresentBenchmarks() {
  static Window window;
  std::string error;
  if (!window.xvfb.Start()) {
    std::fprintf(stderr, "halvern_bench: no Xvfb; the frame copy rows are left out\n");
    return;
  }
  window.backend = platform::MakeSdlBackend(kScale, nullptr, error);
  if (!window.backend) {
    std::fprintf(stderr, "halvern_bench: no window (%s); the frame copy rows are left out\n", error.c_str());
    return;
  }
  window.backend->Present(window.frames[0], {window.frames[0].GetBounds()});
  const std::string name = "present/unchanged";
  ConfigureTurns(benchmark::RegisterBenchmark(
                     name.c_str(),
                     [](benchmark::State& state) {
                       RunInTurns(state, [](std::int64_t) { window.backend->Present(window.frames[window.shown], {}); },
                                  {{"full", [](std::int64_t) {
                                      window.shown = 1 - window.shown;
                                      const platform::Surface& frame = window.frames[window.shown];
                                      window.backend->Present(frame, {frame.GetBounds()});
                                    }}});
                     }),
                 kTurns);
  AddFigure({"6. Real window at scale 2, under Xvfb, against a present of a frame changed everywhere",
             "present of an unchanged frame",
             name,
             name + "#full",
             1,
             "full present",
             0.01,
             {}});
}

}  // namespace bench
