// The window layer's test windows as a program of their own, so that the same window can be driven by
// a headless script and shown in a real SDL window:
//   platform_window_demo --headless [SCRIPT]     the script from the file, else from standard input
//   platform_window_demo --sdl SCALE             the real window (0: the largest scale that fits)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "platform/ui_test_windows.h"

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "--headless" && mode != "--sdl") {
    std::fprintf(stderr, "usage: platform_window_demo --headless [SCRIPT] | --sdl SCALE\n");
    return 2;
  }
  platform::Resources resources = ui_test::MakeResources();
  platform::Application app("demo", resources);
  ui_test::Log log;
  auto* main =
      static_cast<ui_test::TestMainWindow*>(app.SetMainWindow(std::make_unique<ui_test::TestMainWindow>(app, log)));

  if (mode == "--sdl") {
    int scale = argc > 2 ? std::atoi(argv[2]) : 0;
    std::string error;
    std::unique_ptr<platform::Backend> backend = platform::MakeSdlBackend(scale, resources.Icon("testicon"), error);
    if (!backend) {
      std::fprintf(stderr, "platform_window_demo: %s\n", error.c_str());
      return 1;
    }
    return platform::RunApplication(app, *backend);
  }

  std::ifstream file;
  if (argc > 2) {
    file.open(argv[2], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "platform_window_demo: cannot read %s\n", argv[2]);
      return 2;
    }
  }
  platform::HeadlessBackend backend(argc > 2 ? static_cast<std::istream&>(file) : std::cin, "script");
  // `count` prints the main window's counter; `log` prints what the windows did so far.
  backend.AddCommand("count", [&](const std::vector<std::string>& args, std::string& reason) {
    if (!args.empty()) {
      reason = "count takes no arguments";
      return false;
    }
    std::printf("count %d\n", main->count);
    return true;
  });
  backend.AddCommand("log", [&](const std::vector<std::string>&, std::string&) {
    for (const std::string& entry : log.entries) std::printf("%s\n", entry.c_str());
    log.entries.clear();
    return true;
  });
  return platform::RunApplication(app, backend);
}
