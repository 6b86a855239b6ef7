/*
 * Runs the whole program in-process, feeds it synthetic input and generates the histories it can
 * be measured on. Buttons and client points are turned into desktop coordinates and delivered as
 * mouse events, while menu items and refresh commands go in through the application's own calls;
 * after each input the pending messages are handled. Button ids and client points refer to
 * whichever window has the focus at that moment, so a screen must be opened before its commands
 * are sent. A missing screen, button or menu item ends the process.
 */
#include "bench_program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "data/draw_calendar.h"
#include "data/history_csv.h"
#include "platform/ui/backend.h"
#include "platform/ui/desktop.h"
#include "platform/ui/push_button.h"
#include "shell/commands.h"
#include "shell/main_window.h"

namespace bench {

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "halvern_bench: %s\n", why.c_str());
  std::abort();
}

platform::InputEvent Mouse(platform::InputEvent::Type type, int x, int y) {
  platform::InputEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

const char* WindowCaption(int viewState) {
  return viewState == 0 ? shell::kMainCaption : shell::ScreenCaption(shell::ViewState(viewState));
}

BenchProgram::BenchProgram(const data::DrawHistory& history, std::uint64_t seed) {
  program_.Start(history, data::RandomSource(seed), true);
  Settle();
}

shell::AnalyzerWindow& BenchProgram::IsActive() {
  platform::Window* focus = App().FocusWindow();
  return focus ? static_cast<shell::AnalyzerWindow&>(*focus) : GetMainWindow();
}

shell::AnalyzerWindow& BenchProgram::Open(int viewState) {
  // From the MainWindow by its launch button; a second-level screen from its selector, opened first. A
  // screen its parent opens from a menu item instead of a button is chosen there.
  const shell::ScreenInfo* screen = shell::FindScreen(shell::ViewState(viewState));
  if (!screen) Fail("no screen " + std::to_string(viewState));
  // The parent is opened first because the buttons and menu searched below are those of the window
  // that then has the focus.
  if (screen->parent != shell::ViewState::Main) Open(int(screen->parent));
  const auto& buttons = IsActive().GetButtons();
  if (std::any_of(buttons.begin(), buttons.end(), [&](const auto& b) { return b->Id() == screen->openCommand; }))
    ClickButton(screen->openCommand);
  else
    ChooseMenu(screen->openCommand);
  // Shared state and active window must both name the new screen, or later input would go to the
  // wrong window.
  if (GetState().ViewState != screen->kind || IsActive().GetKind() != screen->kind)
    Fail("screen " + std::to_string(viewState) + " did not open");
  return IsActive();
}

void BenchProgram::Click(int x, int y) {
  using Type = platform::InputEvent::Type;
  App().Deliver(Mouse(Type::MouseMove, x, y));
  Settle();
  App().Deliver(Mouse(Type::MouseDown, x, y));
  Settle();
  App().Deliver(Mouse(Type::MouseUp, x, y));
  Settle();
}

void BenchProgram::ClickButton(int id) {
  shell::AnalyzerWindow& window = IsActive();
  for (const auto& button : window.GetButtons()) {
    if (button->Id() != id) continue;
    const platform::Point origin = window.ClientOrigin();
    const platform::Rect r = button->GetRect();
    Click(origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
    // The click can open or close a screen, so the button list is not touched again after it.
    return;
  }
  Fail("no button " + std::to_string(id) + " on \"" + window.GetCaption() + "\"");
}

void BenchProgram::ClickClient(int x, int y) {
  const platform::Point origin = IsActive().ClientOrigin();
  Click(origin.x + x, origin.y + y);
}

void BenchProgram::ChooseMenu(int id) {
  if (App().ChooseMenuItem(id) != platform::MenuChoice::Chosen)
    Fail("menu item " + std::to_string(id) + " cannot be chosen on \"" + IsActive().GetCaption() + "\"");
  Settle();
}

void BenchProgram::Refresh(int refreshCommand) {
  App().SendCommand(&GetMainWindow(), refreshCommand);
  Settle();
}

void BenchProgram::FullPaint(platform::Window& window) {
  App().GetDesktop().DrawFrame(window);
  window.InvalidateRect(nullptr, true);
  Settle();
}

std::string MakeHistoryCsv(int draws, std::uint64_t seed) {
  // A seeded engine with a plain remainder gives the same numbers under every standard library,
  // which a standard distribution would not promise.
  std::mt19937_64 random(seed);
  std::string csv = "draw,date,n1,n2,n3,n4,n5,n6\n";
  // With a five-digit draw number a row takes at most 5 + 1 + 10 + 1 + 17 + 1 = 35 bytes, so 40 a
  // draw avoids regrowth.
  csv.reserve(std::size_t(draws) * 40 + csv.size());
  char line[96];
  for (int k = 0; k < draws; ++k) {
    // Six different numbers, drawn as a lottery draws them; the reader sorts them.
    std::array<int, 6> n{};
    for (int i = 0; i < 6; ++i) {
      bool again = true;
      while (again) {
        // The remainder 0 to 43 becomes 1 to 44. If n starts 7, 12 and the third pick is 12 again,
        // only that pick is repeated.
        n[std::size_t(i)] = int(random() % 44) + 1;
        again = false;
        for (int j = 0; j < i; ++j) again = again || n[std::size_t(j)] == n[std::size_t(i)];
      }
    }
    const data::DrawDay d = data::DrawDate(k);
    std::snprintf(line, sizeof line, "%d,%04d-%02d-%02d,%d,%d,%d,%d,%d,%d\n", k, d.year, d.month, d.day, n[0], n[1],
                  n[2], n[3], n[4], n[5]);
    csv += line;
  }
  return csv;
}

data::DrawHistory ReadHistory(const std::string& csv) {
  std::string error;
  std::optional<data::DrawHistory> history = data::ReadHistoryCsv(csv, "generated.csv", &error);
  if (!history) Fail("the generated history does not import: " + error);
  return std::move(*history);
}

const data::DrawHistory& GeneratedHistory(int draws) {
  // Map nodes stay in place when another size is added, so references handed out earlier remain
  // valid.
  static std::map<int, data::DrawHistory> made;
  auto it = made.find(draws);
  if (it == made.end()) it = made.emplace(draws, ReadHistory(MakeHistoryCsv(draws))).first;
  return it->second;
}

}  // namespace bench
