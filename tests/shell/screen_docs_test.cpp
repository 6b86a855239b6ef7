// The screen pictures of the README come from the list in scripts/make-docs: every window of the screen
// table must be on it, reached by the commands that open it, and its picture shown in the README tour.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/screen_table.h"
#include "support/test_support.h"

namespace {

struct DocsEntry {
  std::string name;
  int viewState = -1;
  std::string steps;  // the script's commands, ';' between them
};

std::string SourceFile(const std::string& relative) {
  return testing_support::ReadFile(std::string(HALVERN_SOURCE_DIR) + "/" + relative);
}

// The lines "name|view|steps" of the script's screens=( … ) list.
std::vector<DocsEntry> DocsEntries() {
  std::istringstream script(SourceFile("scripts/make-docs"));
  std::vector<DocsEntry> entries;
  bool inList = false;
  for (std::string line; std::getline(script, line);) {
    if (line.rfind("screens=(", 0) == 0) {
      inList = true;
      continue;
    }
    if (!inList) continue;
    if (line == ")") break;
    const auto open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    std::istringstream fields(line.substr(open + 1, close - open - 1));
    DocsEntry e;
    std::string view;
    std::getline(fields, e.name, '|');
    std::getline(fields, view, '|');
    std::getline(fields, e.steps);
    e.viewState = std::stoi(view);
    entries.push_back(e);
  }
  return entries;
}

// The commands that open a window from the MainWindow: its parent's, then its own opening command.
std::string OpeningSteps(shell::ViewState kind) {
  const shell::ScreenInfo* screen = shell::FindScreen(kind);
  if (!screen) return "";
  const std::string own = "command " + std::to_string(screen->openCommand);
  const std::string parent = OpeningSteps(screen->parent);
  return parent.empty() ? own : parent + ";" + own;
}

TEST(ScreenDocs, MakeDocsRendersEveryWindowFromItsOpeningCommands) {
  std::map<int, DocsEntry> byView;
  for (const DocsEntry& e : DocsEntries())
    EXPECT_TRUE(byView.emplace(e.viewState, e).second) << "ViewState " << e.viewState << " twice in make-docs";
  ASSERT_EQ(int(byView.size()), shell::kViewStates) << "make-docs must list the MainWindow and every screen";
  for (int v = 0; v < shell::kViewStates; ++v) {
    ASSERT_TRUE(byView.count(v)) << "make-docs has no picture of ViewState " << v;
    EXPECT_EQ(byView[v].steps, OpeningSteps(shell::ViewState(v))) << byView[v].name;
  }
}

TEST(ScreenDocs, ReadmeTourShowsEveryRenderedPicture) {
  const std::string readme = SourceFile("README.md");
  ASSERT_FALSE(readme.empty());
  for (const DocsEntry& e : DocsEntries())
    EXPECT_NE(readme.find("(docs/" + e.name + ".png)"), std::string::npos) << e.name << " is not in the README";
}

}  // namespace
