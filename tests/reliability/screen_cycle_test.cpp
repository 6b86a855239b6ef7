// Opening and closing every screen a thousand times leaves the memory flat and no drawing object alive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "reliability/in_process_program.h"
#include "reliability/soak.h"
#include "shell/commands.h"
#include "shell/ids.h"
#include "shell/screen_table.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The memory the process uses: under the address sanitizer the heap's live bytes (its quarantine makes
// the resident size meaningless), else the resident size.
long MemoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return long(__sanitizer_get_current_allocated_bytes());
#else
  std::ifstream statm("/proc/self/statm", std::ios::binary);
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
#endif
}

// One cycle: each screen of the screen table opened and closed again, the second-level ones from their
// date-selection screens.
std::vector<std::string> OneCycle() {
  std::vector<std::string> lines;
  for (const shell::ScreenInfo& screen : shell::Screens()) {
    if (screen.level != shell::ScreenLevel::First) continue;
    const std::string open = "command " + std::to_string(screen.openCommand);
    for (const shell::ScreenInfo& second : shell::Screens()) {
      if (second.level != shell::ScreenLevel::Second || second.parent != screen.kind) continue;
      // The selector, its second-level screen opened and left again.
      for (const std::string& line : {open, "command " + std::to_string(second.openCommand), open,
                                      "command " + std::to_string(shell::kCmdExitSecondLevel)})
        lines.push_back(line);
    }
    lines.push_back(open);
    lines.push_back("command " + std::to_string(shell::kCmdExit));
  }
  return lines;
}

TEST(ScreenCycle, OpeningAndClosingEveryScreenAThousandTimesLeavesMemoryFlat) {
  constexpr int kCycles = 1000, kWarmUp = 30;
  const std::vector<std::string> cycle = OneCycle();
  long atWarmUp = 0, atEnd = 0;
  int cycles = 0;
  std::size_t next = 0;
  std::vector<int> opened(shell::kViewStates, 0);
  {
    reliability::InProcessProgram program(1, "");
    reliability::InvariantChecker checker(program);
    const platform::GdiCounts start = platform::LiveGdiObjects();
    program.Run([&]() -> std::optional<std::string> {
      if (auto why = checker.Check()) {
        ADD_FAILURE() << *why << " in cycle " << cycles;
        return std::nullopt;
      }
      ++opened[std::size_t(program.GetState().ViewState)];
      if (next == cycle.size()) {
        next = 0;
        ++cycles;
        EXPECT_EQ(program.GetState().ViewState, shell::ViewState::Main);
        EXPECT_EQ(platform::LiveGdiObjects(), start) << "after cycle " << cycles;
        if (cycles == kWarmUp) atWarmUp = MemoryInUse();
        if (cycles == kCycles) {
          atEnd = MemoryInUse();
          return std::nullopt;
        }
      }
      return cycle[next++];
    });
  }
  EXPECT_EQ(platform::LiveGdiObjects(), platform::GdiCounts{}) << "objects alive after the program ended";
  for (const shell::ScreenInfo& screen : shell::Screens())
    EXPECT_GE(opened[std::size_t(screen.kind)], kCycles) << screen.caption;
  std::printf("[ memory ] %d cycles of the %zu screens: %ld bytes in use after %d, %ld after %d (%+ld)\n", cycles,
              shell::Screens().size(), atWarmUp, kWarmUp, atEnd, kCycles, atEnd - atWarmUp);
  EXPECT_EQ(cycles, kCycles);
  EXPECT_LT(atEnd - atWarmUp, 1L << 20);
}

}  // namespace
