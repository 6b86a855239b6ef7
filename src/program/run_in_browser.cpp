#include "program/run_in_browser.h"

#include "data/draw_history.h"
#include "platform/backend/canvas_backend.h"
#include "program/program.h"

namespace program {

int RunInBrowser(std::optional<std::uint64_t> seed) {
  Program program;
  program.Start(data::BuiltinHistory(), seed ? data::RandomSource(*seed) : data::RandomSource(), false);
  platform::CanvasBackend canvas([&program](platform::HeadlessBackend& script) { program.AddScriptCommands(script); });
  return program.Run(canvas);
}

}  // namespace program
