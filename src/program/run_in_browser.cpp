#include "program/run_in_browser.h"

#include <iostream>
#include <string>

#include "data/history_file.h"
#include "platform/backend/canvas_backend.h"
#include "program/program.h"
#include "program/web_page.h"

namespace program {

int RunInBrowser(std::optional<std::uint64_t> seed) {
  // The history in the page's storage, which the page has read in and holds for this tab alone.
  data::HistoryFile file(data::DefaultHistoryPath());
  std::string why;
  if (file.Lock(&why) != data::HistoryFile::LockResult::Locked) std::cerr << "halvern: " << why << "\n";
  Program program;
  if (!StartOnPageHistory(program, file, seed.value_or(0), seed.has_value(), &why)) {
    std::cerr << "halvern: " << why << "\n";
    return 1;
  }
  platform::CanvasBackend canvas([&program](platform::HeadlessBackend& script) { program.AddScriptCommands(script); });
  return program.Run(canvas);
}

}  // namespace program
