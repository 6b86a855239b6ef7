// A modal dialog blocks every window beneath it, from the moment it opens: a button held down there does
// not fire when the mouse is released over it, and a menu open there closes. (Both found by the soak: a
// screen opened above a help dialog; a menu item chosen beneath one opened a second dialog, and the
// focus went to the main window beneath the first.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/push_button.h"
#include "reliability/in_process_program.h"
#include "reliability/soak.h"
#include "shell/ids.h"

namespace {

using reliability::InProcessProgram;

std::string Windows(InProcessProgram& p) {
  std::string out;
  for (const platform::Window* w : p.App().GetDesktop().GetWindows()) out += (out.empty() ? "" : "|") + w->GetCaption();
  return out;
}

// The desktop point in the middle of button id of the window with the focus.
std::string Centre(InProcessProgram& p, int id) {
  for (const auto& b : p.App().FocusWindow()->GetButtons()) {
    if (b->Id() != id) continue;
    const platform::Point o = b->Owner().ClientOrigin();
    const platform::Rect r = b->GetRect().Offset(o.x, o.y);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
  }
  ADD_FAILURE() << "no button " << id;
  return "0 0";
}

struct HeldButton {
  const char* name;
  std::vector<std::string> open;  // to the window that holds the button
  int button;
  std::string dialog;  // the line that opens the dialog while the button is held
  std::string windowsWithDialog;
};

TEST(ModalDialog, AButtonHeldWhenADialogOpensDoesNotFireBeneathIt) {
  const std::vector<HeldButton> cases = {
      {"View Chart beneath the selector's help",
       {"command " + std::to_string(shell::kCmdFrequencyChart)},
       shell::kCmdOpenSecondLevel,
       "menu " + std::to_string(shell::kCmdHelpChartDateSelect),
       "Halvern Analyzer|Frequency Chart - Select Date|Frequency Chart - Select Date Help"},
      {"a launch button beneath About",
       {},
       shell::kCmdFrequencyAnalyses,
       "menu " + std::to_string(shell::kCmdAbout),
       "Halvern Analyzer|About "},
      {"a launch button beneath a help dialog chosen by keys",
       {},
       shell::kCmdPatterns,
       "key F10",
       "Halvern Analyzer|About "},
  };
  for (const HeldButton& c : cases) {
    SCOPED_TRACE(c.name);
    InProcessProgram program(1, "");
    reliability::InvariantChecker checker(program);
    std::vector<std::string> script = c.open;
    std::size_t next = 0;
    std::string held, beneath, withDialog, after;
    program.Run([&]() -> std::optional<std::string> {
      if (auto why = checker.Check()) ADD_FAILURE() << *why << " before line " << next;
      if (next == c.open.size() && held.empty()) {
        held = Centre(program, c.button);
        beneath = Windows(program);
        script.push_back("down " + held);
        script.push_back(c.dialog);
        if (c.dialog == "key F10") {
          // About is the first item of the main window's first pop-up.
          script.push_back("key Return");
          script.push_back("key Return");
        }
        script.push_back("up " + held);
        script.push_back("# at rest with the dialog open");
        script.push_back("key Return");
        script.push_back("# at rest after the dialog");
      }
      if (next > 0 && script[next - 1] == "# at rest with the dialog open") withDialog = Windows(program);
      if (next > 0 && script[next - 1] == "# at rest after the dialog") after = Windows(program);
      if (next >= script.size()) return std::nullopt;
      return script[next++];
    });
    EXPECT_EQ(withDialog, c.windowsWithDialog);
    EXPECT_EQ(after, beneath);
  }
}

// A command that opens a dialog while a menu of the window is open (as a script's `command` line does):
// the menu closes, so the keys go to the dialog and no item of the menu beneath can be chosen.
TEST(ModalDialog, AMenuOpenWhenADialogOpensCloses) {
  InProcessProgram program(1, "");
  reliability::InvariantChecker checker(program);
  const std::vector<platform::Rect> bar = platform::MenuBarItemRects(*program.App().MainWindow());
  ASSERT_FALSE(bar.empty());
  const platform::Rect help = bar.back();
  const std::vector<std::string> script{
      "click " + std::to_string((help.left + help.right) / 2) + " " + std::to_string((help.top + help.bottom) / 2),
      "command " + std::to_string(shell::kCmdHelpRandomGenerator), "key Down", "key Return"};
  std::vector<std::string> windows;
  std::vector<bool> menuOpen;
  std::size_t next = 0;
  program.Run([&]() -> std::optional<std::string> {
    if (auto why = checker.Check()) ADD_FAILURE() << *why << " before line " << next;
    windows.push_back(Windows(program));
    menuOpen.push_back(program.App().GetMenus().IsActive());
    if (next >= script.size()) return std::nullopt;
    return script[next++];
  });
  ASSERT_EQ(windows.size(), 5u);
  EXPECT_TRUE(menuOpen[1]) << "the Help pop-up did not open";
  EXPECT_EQ(windows[2], "Halvern Analyzer|Random Number Generator Help");
  EXPECT_FALSE(menuOpen[2]) << "the menu stayed open over the dialog";
  // Return ends the dialog; it chooses nothing from the menu beneath.
  EXPECT_EQ(windows[4], "Halvern Analyzer");
}

}  // namespace
