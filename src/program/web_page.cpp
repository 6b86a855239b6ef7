#include "program/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "shell/main_window.h"

// The page's script keeps the history's folder in the browser's lasting storage and makes it durable on
// request; it answers "" when the storage kept everything, else the storage's reason.
EM_ASYNC_JS(char*, HalvernSyncStorage, (), {
  const why = await Module.halvernStorage.sync();
  if (!why) return 0;
  const size = lengthBytesUTF8(why) + 1;
  const text = _malloc(size);
  stringToUTF8(why, text, size);
  return text;
});

// Tells the page that its functions can be called now, or why the program does not start.
EM_JS(void, HalvernPageStarted, (const char* refused), {
  if (Module.halvernPageStarted) Module.halvernPageStarted(refused ? UTF8ToString(refused) : "");
});

namespace program {
namespace {

// The one page of this process and what its last call answered, kept for the script to read.
struct PageState {
  std::unique_ptr<PageActions> actions;
  std::string answer;
};
PageState& Page() {
  static PageState page;
  return page;
}

const char* Answer(PageAnswer answer) {
  Page().answer = (answer.ok ? "1" : "0") + answer.text;
  return Page().answer.c_str();
}

bool SyncStorage(std::string* why) {
  char* reason = HalvernSyncStorage();
  if (!reason) return true;
  *why = reason;
  std::free(reason);
  return false;
}

}  // namespace

bool StartOnPageHistory(Program& program, data::HistoryFile& file, std::uint64_t seed, bool seeded, std::string* why) {
  StartingHistory loaded = LoadForStart(file);
  if (loaded.refused) {
    *why = loaded.notice;
    HalvernPageStarted(why->c_str());
    return false;
  }
  program.Start(std::move(loaded.history), seeded ? data::RandomSource(seed) : data::RandomSource(), false,
                SaveTo(file));
  // A faulty file set aside at this start is in the storage's folder only until it is synced.
  std::string unsynced;
  if (!loaded.notice.empty() && !SyncStorage(&unsynced)) loaded.notice += " (" + unsynced + ")";
  if (!loaded.notice.empty()) program.App().MessageBox(program.App().MainWindow(), loaded.notice, shell::kMainCaption);
  Page().actions = std::make_unique<PageActions>(program, file, loaded.standIn, SyncStorage);
  HalvernPageStarted(nullptr);
  return true;
}

}  // namespace program

// The page's calls. Each text answer is "1" or "0" (done or refused) followed by the text to show, valid
// until the next call; a byte answer is read with halvern_page_size.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* halvern_page_notice() {
  auto& page = program::Page();
  page.answer = page.actions ? page.actions->Notice() : "";
  return page.answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* halvern_page_preview(const char* text, int size, const char* name, int merge) {
  auto& page = program::Page();
  if (!page.actions) return program::Answer({false, "The program has not started."});
  return program::Answer(page.actions->Preview(std::string_view(text, std::size_t(size)), name, merge != 0));
}

EMSCRIPTEN_KEEPALIVE const char* halvern_page_apply(const char* text, int size, const char* name, int merge) {
  auto& page = program::Page();
  if (!page.actions) return program::Answer({false, "The program has not started."});
  return program::Answer(page.actions->Apply(std::string_view(text, std::size_t(size)), name, merge != 0));
}

// why: empty when the storage kept the change, else its reason.
EMSCRIPTEN_KEEPALIVE const char* halvern_page_finish(const char* why) {
  auto& page = program::Page();
  if (!page.actions) return program::Answer({false, "The program has not started."});
  return program::Answer(page.actions->Finish(*why == 0, why));
}

EMSCRIPTEN_KEEPALIVE const char* halvern_page_csv() {
  auto& page = program::Page();
  page.answer = page.actions ? page.actions->Csv() : "";
  return page.answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* halvern_page_report() {
  auto& page = program::Page();
  page.answer = page.actions ? page.actions->ReportHtml() : "";
  return page.answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* halvern_page_screen_png() {
  auto& page = program::Page();
  page.answer = page.actions ? page.actions->ScreenPng() : "";
  return page.answer.data();
}

EMSCRIPTEN_KEEPALIVE const char* halvern_page_screen_name() {
  static std::string name;
  name = program::Page().actions ? program::Page().actions->ScreenPngName() : "Halvern Analyzer.png";
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int halvern_page_size() { return int(program::Page().answer.size()); }

}  // extern "C"
