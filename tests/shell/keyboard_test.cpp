// Everything the mouse does on the launch buttons, the menus, the dialogs and the screen buttons, done
// with the keys alone: Tab and Shift+Tab move the focus among a window's buttons, Return and Space press
// the focused one, F10 or Alt enter the menu bar, the arrows move in it, Return chooses, Escape backs
// out, and Print Screen saves the desktop as a picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/ids.h"
#include "shell/launches.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"
#include "shell/screen_table.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunHalvern;
using testing_support::RunResult;

const std::vector<std::string> kSeed = {"--seed", "1997"};

// "key Tab" n times.
std::string Tabs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "key Tab\n";
  return keys;
}

// Each word of keys as a key command: Keys("F10 Right Return").
std::string Keys(const std::string& names) {
  std::istringstream in(names);
  std::string script;
  for (std::string name; in >> name;) script += "key " + name + "\n";
  return script;
}

// The fields of the last state line the script printed.
std::map<std::string, std::string> LastState(const std::string& out) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(out);
  std::string last;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("ViewState=")) last = line;
  std::size_t windows = last.find(" Windows=");
  if (windows != std::string::npos) {
    fields["Windows"] = last.substr(windows + 9);
    last.resize(windows);
  }
  std::istringstream words(last);
  for (std::string word; words >> word;)
    if (std::size_t eq = word.find('='); eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
  return fields;
}

// Runs script, then prints the state; the fields of that state, or an empty map when the program
// ended before it.
std::map<std::string, std::string> StateAfter(const std::string& script) {
  RunResult r = RunHalvern(script + "state\n", kSeed);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return LastState(r.out);
}

std::string Windows(std::initializer_list<const char*> captions) {
  std::string text;
  for (const char* c : captions) text += (text.empty() ? "" : "|") + std::string(c);
  return "\"" + text + "\"";
}

using testing_support::Command;
std::string MenuAbout() { return testing_support::Menu(shell::kCmdAbout); }

// The Tab presses from no focus to the main window button id: its place in the button table, from 1.
int TabsTo(int id) {
  const auto buttons = shell::MainWindowButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].id == id) return int(i) + 1;
  ADD_FAILURE() << "no main window button " << id;
  return 0;
}

// The ViewState the main window button id opens, as the `state` line prints it.
std::string ViewOpenedBy(int id) {
  const shell::ScreenInfo* s = shell::ScreenOpenedBy(shell::ViewState::Main, id);
  if (!s) ADD_FAILURE() << "main window button " << id << " opens no screen";
  return s ? std::to_string(int(s->kind)) : "";
}

// The launch buttons of the button table, each with the Tabs that reach it and the screen it opens.
struct Launch {
  int tabs;
  std::string view;
  const char* caption;
};
std::vector<Launch> Launches() {
  std::vector<Launch> launches;
  const auto buttons = shell::MainWindowButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (const shell::ScreenInfo* s = shell::ScreenOpenedBy(shell::ViewState::Main, buttons[i].id))
      launches.push_back({int(i) + 1, std::to_string(int(s->kind)), s->caption});
  return launches;
}

// Keys that open a first-level screen: Tabs to its launch button, then Return. A screen the main window
// opens from its menu instead is opened by its command.
std::string OpenFromMain(int openCommand) {
  return launches::HasLaunchButton(openCommand) ? Tabs(TabsTo(openCommand)) + Keys("Return") : Command(openCommand);
}

// True for a date selector: a second-level screen opens from it.
bool IsSelector(shell::ViewState kind) {
  for (const shell::ScreenInfo& s : shell::Screens())
    if (s.level == shell::ScreenLevel::Second && s.parent == kind) return true;
  return false;
}

TEST(Keyboard, TabThenReturnOrSpacePressesEachLaunchButton) {
  for (const Launch& l : Launches()) {
    for (const char* key : {"Return", "space"}) {
      SCOPED_TRACE(std::string(l.caption) + " with " + key);
      auto state = StateAfter(Tabs(l.tabs) + "key " + key + "\n");
      EXPECT_EQ(state["ViewState"], l.view);
      EXPECT_EQ(state["Windows"], Windows({"Halvern Analyzer", l.caption}));
    }
  }
}

TEST(Keyboard, TheFocusWrapsAroundAndShiftTabGoesBack) {
  struct Case {
    std::string keys;
    std::string view;
  };
  const auto buttons = shell::MainWindowButtons();
  ASSERT_GE(buttons.size(), 3u);
  ASSERT_EQ(buttons.back().id, shell::kCmdExitProgram);
  const int count = int(buttons.size());
  const Case cases[] = {
      // past the last button back to the first
      {Tabs(count + 1) + Keys("Return"), ViewOpenedBy(buttons[0].id)},
      // from no focus, backwards: Exit Program, then the last launch button
      {Keys("shift+Tab shift+Tab Return"), ViewOpenedBy(buttons[std::size_t(count - 2)].id)},
      {Tabs(3) + Keys("shift+Tab Return"), ViewOpenedBy(buttons[1].id)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(StateAfter(c.keys)["ViewState"], c.view);
  }
}

TEST(Keyboard, ExitProgramAltF4AndTheSystemMenuCloseEndTheProgram) {
  for (const std::string& keys :
       {Tabs(TabsTo(shell::kCmdExitProgram)) + Keys("Return"), Keys("shift+Tab space"), Keys("alt+F4"),
        Keys("F10 Left Return Down Return"), Keys("alt Left Down Down Return")}) {
    SCOPED_TRACE(keys);
    RunResult r = RunHalvern(keys + "state\n", kSeed);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");  // the state after it never ran
  }
}

// Each screen opened and closed again with keys alone: its Exit button is the last one in Tab order
// (reached by Shift+Tab), on the date selection screens the second one.
TEST(Keyboard, EveryScreenOpensAndClosesByKeyboard) {
  struct Case {
    std::string open;
    std::string view;
    std::string exit;
    std::string backTo;
  };
  std::vector<Case> cases;
  for (const shell::ScreenInfo& s : shell::Screens()) {
    const std::string view = std::to_string(int(s.kind));
    if (s.level == shell::ScreenLevel::First) {
      const std::string exit = IsSelector(s.kind) ? Keys("Tab Tab Return") : Keys("shift+Tab Return");
      cases.push_back({OpenFromMain(s.openCommand), view, exit, "0"});
    } else {
      // The open button is a selector's first.
      const std::string parent = OpenFromMain(shell::FindScreen(s.parent)->openCommand);
      cases.push_back({parent + Keys("Tab Return"), view, Keys("shift+Tab Return"), std::to_string(int(s.parent))});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("ViewState " + c.view);
    EXPECT_EQ(StateAfter(c.open)["ViewState"], c.view);
    EXPECT_EQ(StateAfter(c.open + c.exit)["ViewState"], c.backTo);
    // The keys go on working in the window that came back: Tab and Return press one of its buttons.
    EXPECT_NE(StateAfter(c.open + c.exit + Keys("Tab Return"))["ViewState"], c.backTo);
  }
}

// A screen button pressed from the keyboard does what a click on it does.
TEST(Keyboard, ScreenButtonsDoWhatTheirClicksDo) {
  struct Case {
    const char* what;
    std::string open;
    std::string keys;
    std::string click;  // desktop pixel inside the same button
  };
  const Case cases[] = {
      {"Frequency Analyzer: 6 Months", Command(shell::kCmdFrequencyAnalyses), Tabs(3) + Keys("space"),
       "click 268 454\n"},
      {"Regression Analyzer: Number UP", Command(shell::kCmdRegressionAnalyses), Tabs(2) + Keys("Return"),
       "click 320 454\n"},
      {"Skipping Habit Table: Number UP", Command(shell::kCmdSkippingHabit), Tabs(2) + Keys("space"),
       "click 320 454\n"},
      {"Frequency Chart - Select Date: 8 Draws Back", Command(shell::kCmdFrequencyChart), Tabs(4) + Keys("Return"),
       "click 86 409\n"},
      {"Trend Graph - Select Date: 1 Draw Ahead", Command(shell::kCmdArchives), Tabs(6) + Keys("space"),
       "click 236 369\n"},
      {"Entry - Select Date: 1 Draw Ahead", Command(shell::kCmdEnterData), Tabs(5) + Keys("Return"), "click 236 369\n"},
      {"Random Numbers Generator: Generate", Command(shell::kCmdRandomGenerator), Tabs(1) + Keys("Return"),
       "click 213 450\n"},
      {"Trend Graph: Number DN", Command(shell::kCmdArchives) + Command(shell::kCmdOpenSecondLevel),
       Tabs(1) + Keys("space"), "click 112 454\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult before = RunHalvern(c.open + "state\n", kSeed);
    RunResult byKeys = RunHalvern(c.open + c.keys + "state\n", kSeed);
    RunResult byMouse = RunHalvern(c.open + c.click + "state\n", kSeed);
    EXPECT_EQ(byKeys.err, "");
    EXPECT_EQ(byKeys.out, byMouse.out);
    EXPECT_NE(byKeys.out, before.out);  // the button changed something
  }
}

// The letter each item of the main window's Help pop-up starts with (its first character but blanks,
// in lower case), in menu order.
std::vector<char> MainHelpLetters() {
  platform::Resources resources;
  shell::AddProgramResources(resources);
  std::vector<char> letters;
  for (const platform::MenuItemDef& item : resources.Menu(shell::kMenuMain)->back().popup) {
    const std::size_t at = item.text.find_first_not_of(' ');
    letters.push_back(at == std::string::npos ? ' ' : char(std::tolower(static_cast<unsigned char>(item.text[at]))));
  }
  return letters;
}

// The index of the item highlighted after pressing the letters in a pop-up just opened on its first
// item: each letter moves on to the next item, round the end, that starts with it.
std::size_t HighlightAfter(const std::vector<char>& items, const std::string& letters) {
  std::size_t at = 0;
  for (char letter : letters)
    for (std::size_t step = 1; step <= items.size(); ++step)
      if (items[(at + step) % items.size()] == letter) {
        at = (at + step) % items.size();
        break;
      }
  return at;
}

// Menu items chosen with F10 or Alt, the arrows or letters and Return do what choosing them with the mouse does.
TEST(Keyboard, MenusAreWalkedWithTheArrowsAndChosenWithReturn) {
  struct Case {
    const char* what;
    std::string open;
    std::string keys;
    int item;
  };
  const Case cases[] = {
      {"About by F10", "", Keys("F10 Return Return"), shell::kCmdAbout},
      {"About by Alt", "", Keys("alt Down Return"), shell::kCmdAbout},
      {"the second Help item", "", Keys("alt Right Down Down Return"), shell::kCmdHelpRegressionAnalyzer},
      {"the last Help item, Up from the first", "", Keys("F10 Right Return Up Return"),
       launches::MainHelpItems().back()},
      {"a screen's Help", Command(shell::kCmdFrequencyAnalyses), Keys("F10 Return Return"),
       shell::kCmdHelpFrequencyAnalyzer},
      {"a number in a cascade", Command(shell::kCmdRegressionAnalyses), Keys("F10 Return Down Down Right Down Return"),
       shell::kCmdNumberBase + 16},
      {"the second pop-up of the bar", Command(shell::kCmdSkippingHabit), Keys("F10 Right Down Down Down Return"),
       shell::kCmdPeriodFirst + 2},
      {"Go Back", Command(shell::kCmdFrequencyChart), Keys("F10 Return Down Return"), shell::kCmdGoBackFirst + 1},
      {"Go Forward", Command(shell::kCmdArchives), Keys("F10 Right Return Return"), shell::kCmdGoForwardFirst},
      // The menus mark no access keys: a letter opens the bar's menu whose title starts with it, then
      // highlights the next item starting with it, and chooses it when it is the only one.
      {"About, the only item, by letters", "", Keys("F10 a a"), shell::kCmdAbout},
      {"a screen's pop-up, then its item", Command(shell::kCmdSkippingHabit), Keys("F10 t p p p Return"),
       shell::kCmdPeriodFirst + 3},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The letters of the main window's Help pop-up, which has an item for every first-level screen: a
  // letter only one item starts with chooses it; another steps from the highlighted first item to the
  // next item that starts with it, and pressed once more than there are such items comes round again.
  const std::vector<char> help = MainHelpLetters();
  const std::vector<int> ids = launches::MainHelpItems();
  ASSERT_EQ(help.size(), ids.size());
  for (std::size_t i = 0; i < help.size(); ++i) {
    const char letter = help[i];
    if (!std::isalpha(static_cast<unsigned char>(letter)) ||
        std::find(help.begin(), help.begin() + long(i), letter) != help.begin() + long(i))
      continue;  // not a letter, or not the first item of its letter
    const auto count = std::count(help.begin(), help.end(), letter);
    const std::string key(1, letter);
    if (count == 1) {
      all.push_back({"the only item of its letter", "", Keys("F10 h " + key), ids[i]});
      continue;
    }
    std::string presses;
    for (long k = 0; k <= count; ++k) presses += " " + key;
    all.push_back({"the next item of its letter", "", Keys("alt h " + key + " Return"),
                   ids[HighlightAfter(help, std::string(1, letter))]});
    all.push_back({"round the items of its letter", "", Keys("F10 h" + presses + " Return"),
                   ids[HighlightAfter(help, std::string(std::size_t(count + 1), letter))]});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    RunResult byKeys = RunHalvern(c.open + c.keys + "state\n", kSeed);
    RunResult byMenu = RunHalvern(c.open + "menu " + std::to_string(c.item) + "\nstate\n", kSeed);
    RunResult before = RunHalvern(c.open + "state\n", kSeed);
    EXPECT_EQ(byKeys.err, "");
    EXPECT_EQ(byKeys.out, byMenu.out);
    EXPECT_NE(byKeys.out, before.out);
  }
}

// Escape closes the innermost open menu first; with the bar left (Escape, F10 or Alt again), the keys
// go to the window's buttons again.
TEST(Keyboard, EscapeBacksOutOfMenusOneLevelAtATime) {
  struct Case {
    const char* what;
    std::string open;
    std::string keys;
    const char* tested;
    const char* windows;
  };
  const Case cases[] = {
      {"pop-up closed, bar still active", "", Keys("F10 Return Escape Return Return"), "1",
       "\"Halvern Analyzer|About \""},
      {"bar left by Escape", "", Keys("F10 Return Escape Escape Tab Return"), "1",
       "\"Halvern Analyzer|Frequency Analyzer\""},
      {"bar left by F10", "", Keys("F10 F10 Tab Return"), "1", "\"Halvern Analyzer|Frequency Analyzer\""},
      {"bar left by Alt", "", Keys("alt alt Tab Return"), "1", "\"Halvern Analyzer|Frequency Analyzer\""},
      {"cascade closed, its pop-up still open", Command(shell::kCmdRegressionAnalyses),
       Keys("F10 Return Down Down Right Escape Down Right Return"), "22", "\"Halvern Analyzer|Regression Analyzer\""},
      {"nothing chosen", Command(shell::kCmdRegressionAnalyses), Keys("F10 Return Down Right Escape Escape Escape"),
       "1", "\"Halvern Analyzer|Regression Analyzer\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto state = StateAfter(c.open + c.keys);
    EXPECT_EQ(state["TestedNumber"], c.tested);
    EXPECT_EQ(state["Windows"], c.windows);
  }
}

// A dialog ends with Return, Escape or its focused OK button, and while it is open the keys reach no
// window below it.
TEST(Keyboard, DialogsEndByKeyboardAndHoldTheKeysWhileOpen) {
  struct Case {
    const char* what;
    std::string keys;
    const char* windows;
  };
  const Case cases[] = {
      {"open", MenuAbout(), "\"Halvern Analyzer|About \""},
      {"Return", MenuAbout() + Keys("Return"), "\"Halvern Analyzer\""},
      {"Escape", MenuAbout() + Keys("Escape"), "\"Halvern Analyzer\""},
      {"Tab to OK, Space", MenuAbout() + Keys("Tab space"), "\"Halvern Analyzer\""},
      // F10 enters the dialog's own system menu, not the main window's menu bar.
      {"system menu Close", MenuAbout() + Keys("F10 Return Return"), "\"Halvern Analyzer\""},
      {"system menu left, then Escape", MenuAbout() + Keys("F10 Escape Escape"), "\"Halvern Analyzer\""},
      // Tab stays among the dialog's buttons: Return presses OK, and no launch button.
      {"Tab stays in the dialog", MenuAbout() + Keys("Tab Tab Tab Return"), "\"Halvern Analyzer\""},
      // Then the keys go to the main window again.
      {"focus back", MenuAbout() + Keys("Escape Tab Return"), "\"Halvern Analyzer|Frequency Analyzer\""},
      {"help over a screen",
       Command(shell::kCmdRegressionAnalyses) + "menu " + std::to_string(shell::kCmdHelpRegressionAnalyzer) + "\n",
       "\"Halvern Analyzer|Regression Analyzer|Regression Analyses Help\""},
      {"help ended, focus back on the screen",
       Command(shell::kCmdRegressionAnalyses) + "menu " + std::to_string(shell::kCmdHelpRegressionAnalyzer) + "\n" +
           Keys("Return shift+Tab Return"),
       "\"Halvern Analyzer\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StateAfter(c.keys)["Windows"], c.windows);
  }
}

// The main window starts with the focus on its first launch button, and a screen that closes gives it
// back to the button that opened it, by keys or by the mouse; F1 there opens that button's help.
TEST(Keyboard, TheFocusStartsOnTheFirstButtonAndComesBackToTheOpener) {
  struct Case {
    const char* what;
    std::string keys;
    const char* windows;
  };
  const std::string conjunction = Tabs(3) + Keys("Return");
  const Case cases[] = {
      {"Return at start", Keys("Return"), "\"Halvern Analyzer|Frequency Analyzer\""},
      {"Return after Escape", conjunction + Keys("Escape Return"), "\"Halvern Analyzer|Conjunction Analyzer\""},
      {"Tab after Escape shows the opener", conjunction + Keys("Escape Tab Return"),
       "\"Halvern Analyzer|Conjunction Analyzer\""},
      {"and goes on from it", conjunction + Keys("Escape Tab Tab Return"), "\"Halvern Analyzer|'OVERDUE' Chart\""},
      {"opened by a click, left by Exit", "click 514 316\n" + Keys("shift+Tab Return Return"),
       "\"Halvern Analyzer|Patterns\""},
      {"F1 at start", Keys("F1"), "\"Halvern Analyzer|Frequency Analyses Help\""},
      {"F1 on the second button", Tabs(2) + Keys("F1"), "\"Halvern Analyzer|Regression Analyses Help\""},
      {"F1 on Exit Program opens the Help menu", Keys("shift+Tab F1 Down Return"),
       "\"Halvern Analyzer|Regression Analyses Help\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StateAfter(c.keys)["Windows"], c.windows);
  }
}

// ---- Print Screen ----

// Runs the headless program on a script in dir, with dir/home as HOME and the extra environment, so
// that the test sees where the picture goes.
testing_support::ShellRun RunWithEnvironment(const std::string& dir, const std::string& script,
                                             const std::string& environment) {
  testing_support::WriteFile(dir + "/script.txt", script);
  const std::string command = "cd '" + dir + "' && env -u XDG_PICTURES_DIR -u HALVERN_DATA -u DISPLAY HOME='" + dir +
                              "/home' XDG_CONFIG_HOME='" + dir + "/home/.config' " + environment + " '" +
                              HALVERN_BINARY + "' --headless --seed 1997 --script script.txt 2>&1";
  std::filesystem::create_directories(dir + "/home");
  return testing_support::RunShell(command);
}

std::vector<std::filesystem::path> PngsIn(const std::string& dir) {
  std::vector<std::filesystem::path> found;
  if (!std::filesystem::is_directory(dir)) return found;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".png") found.push_back(e.path());
  return found;
}

// The picture is the desktop as a screenshot shows it, named after the active caption and the time;
// then the caption says where it went, until the next key. Ctrl+Shift+S does what Print does.
TEST(Keyboard, PrintScreenSavesTheDesktopInThePicturesFolder) {
  for (const char* key : {"Print", "ctrl+shift+s"}) {
    SCOPED_TRACE(key);
    const std::string pictures = MakeTempDir() + "/My Pictures";
    const std::string dir = MakeTempDir();
    const std::string script = Command(shell::kCmdFrequencyAnalyses) + "screenshot before.png\nkey " +
                               std::string(key) + "\nscreenshot told.png\nkey F2\nscreenshot after.png\n";
    testing_support::ShellRun ran = RunWithEnvironment(dir, script, "XDG_PICTURES_DIR='" + pictures + "'");
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    auto pngs = PngsIn(pictures);
    ASSERT_EQ(pngs.size(), 1u) << "no picture in " << pictures;
    EXPECT_TRUE(std::regex_match(pngs[0].filename().string(), std::regex("Frequency Analyzer.*[0-9]{2}.*\\.png")))
        << pngs[0];
    const std::string before = testing_support::ReadFile(dir + "/before.png");
    EXPECT_EQ(testing_support::ReadFile(pngs[0].string()), before);
    EXPECT_EQ(testing_support::ReadFile(dir + "/after.png"), before);
    // Only the caption bar (desktop rows 1..18) tells.
    int w = 0, h = 0;
    std::vector<std::uint32_t> told, shown;
    ASSERT_TRUE(testing_support::ReadPngPixels(dir + "/told.png", w, h, told));
    ASSERT_TRUE(testing_support::ReadPngPixels(dir + "/before.png", w, h, shown));
    ASSERT_EQ(told.size(), shown.size());
    int changed = 0;
    for (std::size_t i = 0; i < told.size(); ++i) {
      if (told[i] == shown[i]) continue;
      ++changed;
      const int y = int(i) / w;
      EXPECT_TRUE(y >= 1 && y <= 18) << "pixel " << i % std::size_t(w) << ", " << y;
    }
    EXPECT_GT(changed, 100);
  }
}

TEST(Keyboard, PrintScreenFallsBackToPicturesInTheHomeFolder) {
  const std::string dir = MakeTempDir();
  testing_support::ShellRun ran = RunWithEnvironment(dir, "key Print\n", "");
  EXPECT_EQ(ran.exitCode, 0) << ran.output;
  auto pngs = PngsIn(dir + "/home/Pictures");
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_TRUE(pngs[0].filename().string().starts_with("Halvern Analyzer")) << pngs[0];
}

}  // namespace
