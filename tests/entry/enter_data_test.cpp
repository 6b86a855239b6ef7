// The Enter New Data screen: the hit test, the slot texts, the red boxes and the validity message
// through the program, and the save that writes the history file before it takes effect.
#include "entry/enter_data.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/screen_script.h"
#include "data/draw_history.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;
using testing_support::Menu;

namespace entry {
namespace {

using screen_script::Lines;
using screen_script::StateOf;
using testing_support::TraceOf;

struct HitCase {
  int x, y;
  bool inBand;
  int number;  // what the validity routine then takes, 0 for none
};

TEST(EntryHitTest, AcceptsTheGridBandAndItsCellsOnly) {
  const HitCase cases[] = {
      {43, 158, true, 1},   {42, 158, false, 1},   {323, 158, true, 43}, {324, 158, false, 43}, {59, 143, true, 1},
      {59, 142, false, 1},  {59, 410, true, 7},    {59, 411, false, 7},  {78, 158, true, 1},    {79, 158, true, 8},
      {59, 178, true, 1},   {59, 179, true, 2},    {305, 182, true, 44}, {305, 221, true, 0},   {305, 400, true, 0},
      {182, 300, true, 26}, {1000, 158, false, 0}, {150, 30, false, 0},
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(InGridBand(c.x, c.y), c.inBand) << c.x << "," << c.y;
    EXPECT_EQ(NumberAt(c.x, c.y), c.number) << c.x << "," << c.y;
  }
  // The paint's click position never names a number.
  for (int y : {0, 158, 400}) EXPECT_EQ(NumberAt(1000, y), 0);
}

TEST(EntryTexts, SlotsAndBoxes) {
  EXPECT_EQ(SlotText(0), "  0 ");
  EXPECT_EQ(SlotText(7), "  7 ");
  EXPECT_EQ(SlotText(17), " 17 ");
  EXPECT_EQ(GridCell(1), (platform::Rect{41, 141, 78, 176}));
  EXPECT_EQ(GridCell(44), (platform::Rect{287, 180, 324, 215}));
  EXPECT_EQ(ChosenBox(1), (platform::Rect{47, 146, 73, 172}));
  EXPECT_EQ(ChosenBox(30), (platform::Rect{211, 185, 237, 211}));
}

// ---- Through the headless program -------------------------------------------------------------

const std::string kCaption = "[Enter New Data] ";
const std::string kOpenNext = Command(shell::kCmdEnterData) + Command(shell::kCmdOneDrawAhead) +
                              Command(shell::kCmdOpenSecondLevel);  // the next draw, row 209
const std::string kOpenNewest =
    Command(shell::kCmdEnterData) + Command(shell::kCmdOpenSecondLevel);  // row 208: 1 2 5 12 42 44

// A click on number n's cell, in desktop pixels.
std::string ClickOn(int n) {
  const int c = (n - 1) / 7, r = (n - 1) % 7;
  return "click " + std::to_string(41 * c + 59 + 1) + " " + std::to_string(39 * r + 158 + 39) + "\n";
}
std::string ClickAt(int x, int y) { return "click " + std::to_string(x + 1) + " " + std::to_string(y + 39) + "\n"; }

// The six slot texts the screen wrote last.
std::vector<std::string> Slots(const std::vector<std::string>& trace) {
  std::vector<std::string> slots;
  for (const std::string& line : trace) {
    const auto at = line.find("TextOut ");
    if (line.rfind(kCaption, 0) != 0 || at == std::string::npos) continue;
    for (int k = 1; k <= 6; ++k) {
      const std::string prefix = "TextOut " + std::to_string(48 * k + 3) + " 77 0000ff c0c0c0 \"";
      if (line.compare(at, prefix.size(), prefix) == 0) slots.push_back(line.substr(at + prefix.size(), 4));
    }
  }
  if (slots.size() > 6) slots.erase(slots.begin(), slots.end() - 6);
  return slots;
}

std::string LastMessage(const std::vector<std::string>& trace) {
  std::string last;
  for (const std::string& line : trace)
    if (line.rfind(kCaption + "TextOut 62 114 ", 0) == 0 || line.rfind(kCaption + "TextOut 65 114 ", 0) == 0)
      last = line.substr(kCaption.size());
  return last;
}
const std::string kValid = "TextOut 62 114 0000ff c0c0c0 \"    Data is VALID and CAN be Saved   \"";
const std::string kInvalid = "TextOut 65 114 ff0000 c0c0c0 \"Data is INVALID and CAN'T be Saved\"";

using V = std::vector<std::string>;

TEST(EnterDataScreen, OpensOnTheNextDrawEmpty) {
  const auto trace = TraceOf(kOpenNext);
  EXPECT_EQ(Slots(trace), (V{"  0 ", "  0 ", "  0 ", "  0 ", "  0 ", "  0 "}));
  EXPECT_EQ(Lines(trace, " solid 4 ff0000"), 0u);
  EXPECT_EQ(LastMessage(trace), kInvalid);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 80 33 ffff00 c0c0c0 \"Friday February 21, 1997\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 41 7 00007f c0c0c0 \"Enter New Data for:\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 298 190 00007f c0c0c0 \"44\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 298 229 "), 0u);  // the cells of 45..49 stay empty
  auto s = StateOf(kOpenNext);
  EXPECT_EQ(s.at("ViewState"), "13");
  EXPECT_EQ(s.at("DrawCursor"), "1260");
}

TEST(EnterDataScreen, ClickSequences) {
  struct Case {
    std::string open;
    std::vector<int> clicks;
    V slots;
    std::string message;
  };
  const Case cases[] = {
      {kOpenNext, {44, 3, 17, 44}, {"  0 ", "  0 ", "  0 ", "  0 ", "  3 ", " 17 "}, kInvalid},
      {kOpenNext, {40, 2, 33, 7, 21, 15}, {"  2 ", "  7 ", " 15 ", " 21 ", " 33 ", " 40 "}, kValid},
      {kOpenNext, {40, 2, 33, 7, 21}, {"  0 ", "  2 ", "  7 ", " 21 ", " 33 ", " 40 "}, kInvalid},
      {kOpenNewest, {}, {"  1 ", "  2 ", "  5 ", " 12 ", " 42 ", " 44 "}, kValid},
      {kOpenNewest, {30}, {"  1 ", "  2 ", "  5 ", " 12 ", " 42 ", " 44 "}, kValid},
      {kOpenNewest, {42}, {"  0 ", "  1 ", "  2 ", "  5 ", " 12 ", " 44 "}, kInvalid},
      {kOpenNewest, {42, 30}, {"  1 ", "  2 ", "  5 ", " 12 ", " 30 ", " 44 "}, kValid},
  };
  for (const Case& c : cases) {
    std::string script = c.open;
    for (int n : c.clicks) script += ClickOn(n);
    const auto trace = TraceOf(script);
    EXPECT_EQ(Slots(trace), c.slots) << script;
    EXPECT_EQ(LastMessage(trace), c.message) << script;
  }
}

TEST(EnterDataScreen, RedBoxesFollowTheChosenNumbers) {
  // Deselecting 42 wipes its box in grey; choosing 30 boxes it in red.
  const auto trace = TraceOf(kOpenNewest + "trace off\n");
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 252 380 278 380 solid 4 ff0000"), 1u);  // 42
  const std::string dir = testing_support::MakeTempDir();
  testing_support::RunHalvern(kOpenNewest + "trace " + dir + "/t\n" + ClickOn(42) + ClickOn(30));
  const auto clicks = testing_support::ReadLines(dir + "/t");
  EXPECT_EQ(Lines(clicks, kCaption + "LineTo 252 380 278 380 solid 4 c0c0c0"), 1u);
  EXPECT_EQ(Lines(clicks, kCaption + "LineTo 211 185 237 185 solid 4 ff0000"), 1u);  // 30, after the second
  // Five boxes after the first click, six after the second: 11 frames of 4 lines.
  EXPECT_EQ(Lines(clicks, " solid 4 ff0000"), 4u * 11u);
}

TEST(EnterDataScreen, HitTestLimitsThroughTheMouse) {
  struct Case {
    int x, y;
    const char* lastSlot;  // after one click on the empty next draw; nullptr: the click is ignored
  };
  const Case cases[] = {
      {43, 158, "  1 "},  {42, 158, nullptr}, {323, 158, " 43 "}, {324, 158, nullptr}, {59, 143, "  1 "},
      {59, 142, nullptr}, {59, 410, "  7 "},  {59, 411, nullptr}, {305, 221, "  0 "},  {305, 260, "  0 "},
      {305, 299, "  0 "}, {305, 338, "  0 "}, {305, 377, "  0 "},  // 45..49: the routine runs, nothing is chosen
  };
  for (const Case& c : cases) {
    const std::string dir = testing_support::MakeTempDir();
    testing_support::RunHalvern(kOpenNext + "trace " + dir + "/t\n" + ClickAt(c.x, c.y));
    const auto trace = testing_support::ReadLines(dir + "/t");
    if (c.lastSlot == nullptr) {
      EXPECT_TRUE(trace.empty()) << c.x << "," << c.y;
      continue;
    }
    const auto slots = Slots(trace);
    ASSERT_EQ(slots.size(), 6u) << c.x << "," << c.y;
    EXPECT_EQ(slots[5], c.lastSlot) << c.x << "," << c.y;
    EXPECT_EQ(Lines(trace, "solid 4 ff0000"), std::string(c.lastSlot) == "  0 " ? 0u : 4u) << c.x << "," << c.y;
  }
}

TEST(EnterDataScreen, ARepaintDoesNotApplyTheLastClickAgain) {
  // The help dialog covers the screen; when it closes the screen repaints with the same numbers.
  const auto trace = TraceOf(kOpenNext + ClickOn(9) + Menu(shell::kCmdHelpEnterDataScreen));
  EXPECT_EQ(Slots(trace), (V{"  0 ", "  0 ", "  0 ", "  0 ", "  0 ", "  9 "}));
}

TEST(EnterDataScreen, SaveWhileInvalidDoesNothing) {
  auto s = StateOf(kOpenNext + ClickOn(4) + Command(shell::kCmdSaveAndExit) + ClickAt(360, 150));
  EXPECT_EQ(s.at("ViewState"), "13");
  EXPECT_EQ(s.at("DrawCount"), "1260");
  s = StateOf(kOpenNewest + ClickOn(42) + Command(shell::kCmdSaveAndExit));
  EXPECT_EQ(s.at("ViewState"), "13");
}

TEST(EnterDataScreen, ExitWithoutSavingStoresNothing) {
  const auto trace = TraceOf(kOpenNewest + ClickOn(42) + ClickOn(30) + Command(shell::kCmdExitSecondLevel));
  const std::string selector = "[Enter New or Change Old Data - Select Date] TextOut 534 168 0000ff c0c0c0 ";
  EXPECT_EQ(Lines(trace, selector + "\" 30 \""), 0u);
  auto s = StateOf(kOpenNewest + ClickOn(42) + ClickOn(30) + Command(shell::kCmdExitSecondLevel));
  EXPECT_EQ(s.at("ViewState"), "7");
}

// ---- Saving -------------------------------------------------------------------------------------

const std::string kSelector = "[Enter New or Change Old Data - Select Date] ";

// The six numbers the entry selector showed last.
V SelectorNumbers(const std::vector<std::string>& trace) {
  V out;
  for (const std::string& line : trace)
    for (int k = 1; k <= 6; ++k) {
      const std::string prefix = kSelector + "TextOut " + std::to_string(48 * k + 294) + " 168 0000ff c0c0c0 \"";
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size(), 4));
    }
  if (out.size() > 6) out.erase(out.begin(), out.end() - 6);
  return out;
}

TEST(EnterDataSave, ChangingTheNewestDrawShowsEverywhere) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string file = dir + "/history.dat";
  const std::string change = kOpenNewest + ClickOn(42) + ClickOn(30) + ClickAt(490, 180);  // "Save New Data and Exit"
  auto s = StateOf(change, {"--data", file});
  EXPECT_EQ(s.at("ViewState"), "7");
  EXPECT_EQ(s.at("EntryPosition"), "208");
  EXPECT_EQ(s.at("DrawCount"), "1260");
  EXPECT_TRUE(std::filesystem::exists(file));

  // In the same run: the selector beneath shows the new numbers once the entry screen has closed.
  const auto trace = TraceOf(change + "state\n");
  EXPECT_EQ(SelectorNumbers(trace), (V{"  1 ", "  2 ", "  5 ", " 12 ", " 30 ", " 44 "}));

  // Later paints in the same run: Patterns shows 30 in place of 42 in its newest column.
  const auto patterns = TraceOf(change + Command(shell::kCmdExit) + Command(shell::kCmdPatterns));
  EXPECT_EQ(Lines(patterns, "[Patterns] Rectangle 629 240 630 "), 1u);  // 30
  EXPECT_EQ(Lines(patterns, "[Patterns] Rectangle 629 324 630 "), 0u);  // 42

  // A later run on the same file: the chart selector's DrawArchive and the entry screen agree.
  const auto chart = TraceOf(Command(shell::kCmdFrequencyChart), {"--data", file});
  EXPECT_EQ(Lines(chart, "[Frequency Chart - Select Date] TextOut 534 168 0000ff c0c0c0 \" 30 \""), 1u);
  EXPECT_EQ(Lines(TraceOf(kOpenNewest, {"--data", file}), kCaption + "TextOut 243 77 0000ff c0c0c0 \" 30 \""), 1u);
}

TEST(EnterDataSave, AppendingTheNextDrawFollowsOnTheSelector) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string file = dir + "/history.dat";
  std::string fill;
  for (int n : {40, 2, 33, 7, 21, 15}) fill += ClickOn(n);
  const std::string append = kOpenNext + fill + Command(shell::kCmdSaveAndExit);

  auto s = StateOf(append, {"--data", file});
  EXPECT_EQ(s.at("ViewState"), "7");
  EXPECT_EQ(s.at("DrawCount"), "1261");
  EXPECT_EQ(s.at("DrawCursor"), "1260");
  EXPECT_EQ(s.at("EntryPosition"), "208");
  EXPECT_EQ(s.at("EntryBase"), "1261");

  // Back on the selector: the saved draw with its numbers; one ahead, the new empty draw.
  const auto same = TraceOf(append + Command(shell::kCmdOneDrawAhead));
  V shown;
  for (const std::string& line : same)
    if (line.rfind(kSelector + "TextOut 320 96 ", 0) == 0) shown.push_back(line);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_NE(shown[shown.size() - 2].find("Friday February 21, 1997"), std::string::npos);
  EXPECT_NE(shown.back().find("Tuesday February 25, 1997"), std::string::npos);
  const auto onSaved = TraceOf(append + "state\n");
  EXPECT_EQ(SelectorNumbers(onSaved), (V{"  2 ", "  7 ", " 15 ", " 21 ", " 33 ", " 40 "}));
  EXPECT_EQ(SelectorNumbers(same), (V{"  0 ", "  0 ", "  0 ", "  0 ", "  0 ", "  0 "}));
  s = StateOf(append + Command(shell::kCmdOneDrawAhead));
  EXPECT_EQ(s.at("EntryPosition"), "209");
  EXPECT_EQ(s.at("DrawCursor"), "1261");

  // A second run on the file holds 1261 draws; the chart runs to the new draw.
  s = StateOf("", {"--data", file});
  EXPECT_EQ(s.at("DrawCount"), "1261");
  const auto chart =
      TraceOf(Command(shell::kCmdFrequencyChart) + Command(shell::kCmdOpenSecondLevel), {"--data", file});
  EXPECT_EQ(
      Lines(chart, "[Frequency Chart] TextOut 51 415 0000ff c0c0c0 \"Friday February 21, 1997      (1261 Draws)\""),
      1u);
  // Row 208 of the recent analyses: the newest column of Patterns holds the saved numbers.
  const auto patterns = TraceOf(Command(shell::kCmdPatterns), {"--data", file});
  for (int m = 1; m <= 44; ++m) {
    const bool saved = m == 2 || m == 7 || m == 15 || m == 21 || m == 33 || m == 40;
    const std::string mark = "[Patterns] Rectangle 629 " + std::to_string(7 * m + 30) + " 630 ";
    EXPECT_EQ(Lines(patterns, mark), saved ? 1u : 0u) << m;
  }
  // Row 208 of the entry selector is the saved draw.
  EXPECT_EQ(SelectorNumbers(TraceOf(Command(shell::kCmdEnterData), {"--data", file})),
            (V{"  2 ", "  7 ", " 15 ", " 21 ", " 33 ", " 40 "}));
}

TEST(EnterDataSave, AFailedWriteKeepsTheScreenOpenAndTheFileAsItWas) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string file = dir + "/history.dat";
  std::string fill;
  for (int n : {40, 2, 33, 7, 21, 15}) fill += ClickOn(n);
  ASSERT_EQ(StateOf(kOpenNext + fill + Command(shell::kCmdSaveAndExit), {"--data", file}).at("DrawCount"), "1261");
  const std::string before = testing_support::ReadFile(file);
  ASSERT_EQ(before.size(), 1254u + 6u * 1261u);

  // Root writes through any permission, so the write is made to fail with a file-size limit that the
  // program inherits: the image no longer fits, and writing reports EFBIG instead of raising SIGXFSZ.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  small.rlim_cur = 4096;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto r =
      testing_support::RunHalvern(kOpenNext + fill + Command(shell::kCmdSaveAndExit) + "state\n", {"--data", file});
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("The draw could not be saved: "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("ViewState=13"), std::string::npos) << r.out;    // the entry stays open
  EXPECT_NE(r.out.find("DrawCount=1261"), std::string::npos) << r.out;  // nothing changed in memory
  EXPECT_EQ(testing_support::ReadFile(file), before);
  EXPECT_EQ(StateOf("", {"--data", file}).at("DrawCount"), "1261");
}

TEST(EnterDataSave, AFullHistoryRefusesTheNextDraw) {
  // A history of the most draws a 16-bit count allows: the append is refused like a failed write.
  std::vector<data::DrawRecord> draws(data::kMaxDraws, data::DrawRecord{1, 2, 3, 4, 5, 6});
  std::string error;
  auto full = data::DrawHistory::FromDraws(draws, &error);
  ASSERT_TRUE(full) << error;
  const std::string file = testing_support::MakeTempDir() + "/history.dat";
  const auto& image = full->Image();
  testing_support::WriteFile(file, std::string(image.begin(), image.end()));

  std::string fill;
  for (int n : {40, 2, 33, 7, 21, 15}) fill += ClickOn(n);
  const auto r =
      testing_support::RunHalvern(kOpenNext + fill + Command(shell::kCmdSaveAndExit) + "state\n", {"--data", file});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("The draw could not be saved: "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("ViewState=13"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DrawCount=32767"), std::string::npos) << r.out;
  EXPECT_EQ(testing_support::ReadFile(file), std::string(image.begin(), image.end()));
}

TEST(EnterDataGolden, NewestDrawWith42ReplacedBy30) {
  EXPECT_EQ(testing_support::GoldenOfScript(kOpenNewest + ClickOn(42) + ClickOn(30), "enter_data"), "");
}

TEST(EnterDataGolden, NextDrawHalfFilled) {
  EXPECT_EQ(testing_support::GoldenOfScript(kOpenNext + ClickOn(44) + ClickOn(3) + ClickOn(17), "enter_data_next"), "");
}

}  // namespace
}  // namespace entry
