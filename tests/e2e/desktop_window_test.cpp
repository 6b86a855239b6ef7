// The real window on a desktop with a window manager (openbox under a virtual X server): the program's
// drawn caption is its only title bar and moves it, its outer edge resizes it, the minimize box iconifies it, a larger
// window shows the desktop at the largest whole scale centred with the mouse following, a scale too large for the
// display is reduced and said, and what it shows is the headless picture, enlarged, at every scale.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/golden.h"
#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Geometry;
using testing_support::VirtualDisplay;

constexpr std::uint32_t kBackground = 0x202020;  // round the desktop in a larger window

// The headless pictures of the main window at start and of each script, 0x00RRGGBB.
std::vector<std::vector<std::uint32_t>> HeadlessPictures(const std::vector<std::string>& scripts) {
  const std::string dir = testing_support::MakeTempDir();
  std::string script = "screenshot " + dir + "/0.png\n";
  for (std::size_t i = 0; i < scripts.size(); ++i)
    script += scripts[i] + "\nscreenshot " + dir + "/" + std::to_string(i + 1) + ".png\n";
  testing_support::RunResult run = testing_support::RunHalvern(script, {"--seed", "11"});
  std::vector<std::vector<std::uint32_t>> pictures;
  for (std::size_t i = 0; run.exitCode == 0 && i <= scripts.size(); ++i) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!testing_support::ReadPngPixels(dir + "/" + std::to_string(i) + ".png", w, h, pixels)) break;
    for (std::uint32_t& p : pixels) p &= 0xffffff;
    pictures.push_back(std::move(pixels));
  }
  return pictures;
}

// What a window of size shows when the desktop picture sits in it at scale with its top-left at (left, top).
std::vector<std::uint32_t> Enlarged(const std::vector<std::uint32_t>& picture, int width, int height, int scale,
                                    int left, int top) {
  std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(height), kBackground);
  for (int y = 0; y < 480 * scale; ++y)
    for (int x = 0; x < 640 * scale; ++x)
      out[std::size_t(top + y) * std::size_t(width) + std::size_t(left + x)] =
          picture[std::size_t(y / scale) * 640 + std::size_t(x / scale)];
  return out;
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "openbox"})
      if (!testing_support::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }

  // Starts the program on a display of the given size under the window manager and finds its window.
  void Open(const std::string& size, const std::vector<std::string>& args) {
    x = std::make_unique<VirtualDisplay>(size, true);
    ASSERT_TRUE(x->Ready()) << testing_support::ReadFile(x->Dir() + "/openbox.log");
    std::vector<std::string> all{"--data", x->Dir() + "/history.dat", "--seed", "11"};
    all.insert(all.end(), args.begin(), args.end());
    x->Start(all);
    window = x->Window();
    ASSERT_NE(window, "") << Log();
  }
  std::string Log() { return testing_support::ReadFile(x->Dir() + "/halvern.log"); }
  Geometry Where() { return x->GeometryOf(window).value_or(Geometry{}); }
  std::string State() { return x->X("xprop -id " + window + " WM_STATE").value_or(""); }
  bool Do(const std::string& xdotool) { return x->X("xdotool " + xdotool).has_value(); }
  bool Click(int px, int py) { return Do("mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1"); }

  // Presses the left button at (fromX, fromY) and moves the pointer to (toX, toY). The window manager takes
  // a move or resize over once it has the pointer, so the pointer goes on moving until the window is at
  // until (or a few seconds have passed).
  void Drag(int fromX, int fromY, int toX, int toY, const Geometry& until) {
    ASSERT_TRUE(Do("mousemove " + std::to_string(fromX) + " " + std::to_string(fromY) + " mousedown 1"));
    for (int i = 0; i < 50 && Where() != until; ++i) {
      Do("mousemove " + std::to_string(toX - i % 2) + " " + std::to_string(toY));
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(Do("mousemove " + std::to_string(toX) + " " + std::to_string(toY) + " mouseup 1"));
    std::this_thread::sleep_for(200ms);
  }

  // Until the window shows expected (its whole area), up to a few seconds; an empty string when it does,
  // else where it differed last.
  std::string Shows(const std::vector<std::uint32_t>& expected) {
    std::string why = "no picture";
    for (int i = 0; i < 50; ++i) {
      const Geometry at = Where();
      const std::vector<std::uint32_t> seen = x->Pixels(at);
      if (seen.size() == expected.size()) {
        std::size_t k = 0;
        while (k < seen.size() && seen[k] == expected[k]) ++k;
        if (k == seen.size()) return "";
        why = "first difference at (" + std::to_string(k % std::size_t(at.width)) + "," +
              std::to_string(k / std::size_t(at.width)) + ")";
      } else {
        why = "a picture of " + std::to_string(seen.size()) + " pixels, not " + std::to_string(expected.size());
      }
      std::this_thread::sleep_for(100ms);
    }
    return why;
  }

  std::unique_ptr<VirtualDisplay> x;
  std::string window;
};

TEST_F(DesktopWindow, OneTitleBarThatMovesTheWindowAndADoubleClickThatChangesNothing) {
  const auto pictures = HeadlessPictures({});
  ASSERT_EQ(pictures.size(), 1u);
  Open("1024x768", {"--scale", "1"});
  // Centred, and no frame of the window manager's round it: the drawn caption is its top row.
  EXPECT_EQ(Where(), (Geometry{192, 144, 640, 480}));
  EXPECT_NE(x->X("xprop -id " + window + " _NET_FRAME_EXTENTS").value_or("").find("= 0, 0, 0, 0"), std::string::npos);
  EXPECT_EQ(Shows(pictures[0]), "");

  // Dragging the caption by (100, 50) moves the window as far.
  Drag(512, 153, 612, 203, Geometry{292, 194, 640, 480});
  EXPECT_EQ(Where(), (Geometry{292, 194, 640, 480}));
  EXPECT_EQ(Shows(pictures[0]), "");

  // A double click on the caption neither maximizes, minimizes nor closes it.
  ASSERT_TRUE(Do("mousemove 612 203 click --repeat 2 --delay 60 1"));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Where(), (Geometry{292, 194, 640, 480}));
  EXPECT_NE(State().find("Normal"), std::string::npos) << State();
  EXPECT_TRUE(x->Running());
  EXPECT_EQ(Shows(pictures[0]), "");
}

TEST_F(DesktopWindow, TheCaptionBoxesStayTheProgramsAndMinimizeIconifies) {
  // The system-menu box opens the system menu; Escape closes it, and Escape again leaves the menu bar.
  const auto pictures = HeadlessPictures({"click 9 9", "key Escape", "key Escape"});
  ASSERT_EQ(pictures.size(), 4u);
  Open("1024x768", {"--scale", "1"});
  ASSERT_EQ(Shows(pictures[0]), "");
  ASSERT_TRUE(Click(192 + 9, 144 + 9));
  EXPECT_EQ(Shows(pictures[1]), "");
  ASSERT_TRUE(Do("key Escape"));
  EXPECT_EQ(Shows(pictures[2]), "");
  ASSERT_TRUE(Do("key Escape"));
  EXPECT_EQ(Shows(pictures[3]), "");
  EXPECT_EQ(pictures[3], pictures[0]);

  ASSERT_NE(State().find("Normal"), std::string::npos) << State();
  ASSERT_TRUE(Do("mousemove " + std::to_string(192 + 630) + " 153 mousedown 1"));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(Do("mouseup 1"));
  std::string state;
  for (int i = 0; i < 50 && state.find("Iconic") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    state = State();
  }
  EXPECT_NE(state.find("Iconic"), std::string::npos) << state;
  EXPECT_TRUE(x->Running());
}

TEST_F(DesktopWindow, ALargerWindowShowsTheLargestScaleCentredAndTheMouseFollows) {
  const auto pictures = HeadlessPictures({"click 125 316"});  // "Frequency Analyses"
  ASSERT_EQ(pictures.size(), 2u);
  Open("1920x1080", {});
  // The default scale on this display is 2, and the window shows the picture enlarged exactly.
  ASSERT_EQ(Where(), (Geometry{320, 60, 1280, 960}));
  EXPECT_EQ(Shows(Enlarged(pictures[0], 1280, 960, 2, 0, 0)), "");

  ASSERT_TRUE(Do("windowsize --sync " + window + " 1400 1000"));
  const Geometry at = Where();
  ASSERT_EQ(at.width, 1400);
  ASSERT_EQ(at.height, 1000);
  EXPECT_EQ(Shows(Enlarged(pictures[0], 1400, 1000, 2, 60, 20)), "");
  // A press on the background round the desktop reaches no window of the program.
  ASSERT_TRUE(Do("mousemove " + std::to_string(at.x + 30) + " " + std::to_string(at.y + 20 + 632) + " mousedown 1"));
  ASSERT_TRUE(Do("mouseup 1"));
  EXPECT_EQ(Shows(Enlarged(pictures[0], 1400, 1000, 2, 60, 20)), "");
  // Desktop (125, 316) is window (60 + 250, 20 + 632).
  const Geometry now = Where();
  ASSERT_TRUE(Click(now.x + 60 + 250, now.y + 20 + 632));
  EXPECT_EQ(Shows(Enlarged(pictures[1], 1400, 1000, 2, 60, 20)), "");
}

TEST_F(DesktopWindow, ItsOuterEdgeResizesIt) {
  const auto pictures = HeadlessPictures({});
  ASSERT_EQ(pictures.size(), 1u);
  Open("2560x1600", {"--scale", "1"});
  ASSERT_EQ(Where(), (Geometry{960, 560, 640, 480}));
  // The bottom-right corner of the main window's border, dragged by (760, 520).
  Drag(960 + 639, 560 + 479, 960 + 639 + 760, 560 + 479 + 520, Geometry{960, 560, 1400, 1000});
  EXPECT_EQ(Where(), (Geometry{960, 560, 1400, 1000}));
  EXPECT_EQ(Shows(Enlarged(pictures[0], 1400, 1000, 2, 60, 20)), "");
}

TEST_F(DesktopWindow, AScaleTooLargeForTheDisplayOpensAtTheLargestThatFitsAndSaysSo) {
  Open("1920x1080", {"--scale", "3"});
  EXPECT_EQ(Where(), (Geometry{320, 60, 1280, 960}));
  EXPECT_EQ(Log(), "halvern: scale 3 does not fit the display (1920 x 1080 free); the window opens at scale 2\n");
}

// Where the window was when it closed, and its scale, are where it opens next time; a place no longer on
// the display is left aside, and --scale wins over the scale kept.
TEST_F(DesktopWindow, TheWindowReopensWhereItWasClosed) {
  Open("1920x1080", {});
  ASSERT_EQ(Where(), (Geometry{320, 60, 1280, 960}));
  Drag(960, 69, 860, 29, Geometry{220, 20, 1280, 960});
  ASSERT_EQ(Where(), (Geometry{220, 20, 1280, 960}));
  const std::string kept = x->Dir() + "/.local/state/halvern-analyzer/window";
  EXPECT_FALSE(std::filesystem::exists(kept)) << "written before the window closed";
  // Ends the program with its Exit Program button (desktop (320, 334)) and starts it again.
  auto exitProgram = [&] {
    const Geometry at = Where();
    const int scale = at.width / 640;
    ASSERT_TRUE(Click(at.x + 320 * scale, at.y + 334 * scale));
    for (int i = 0; i < 100 && x->Running(); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_FALSE(x->Running()) << Log();
    for (int i = 0; i < 100 && x->GeometryOf(window); ++i) std::this_thread::sleep_for(50ms);
  };
  auto reopen = [&](const std::vector<std::string>& args) {
    exitProgram();
    std::vector<std::string> all{"--data", x->Dir() + "/history.dat", "--seed", "11"};
    all.insert(all.end(), args.begin(), args.end());
    x->Start(all);
    window = x->Window();
    ASSERT_NE(window, "") << Log();
  };
  reopen({});
  EXPECT_EQ(testing_support::ReadFile(kept), "220 20 2\n");
  EXPECT_EQ(Where(), (Geometry{220, 20, 1280, 960}));
  reopen({"--scale", "1"});
  EXPECT_EQ(Where(), (Geometry{220, 20, 640, 480}));
  // Kept at scale 1 now; a place off the display opens centred at the default scale again.
  exitProgram();
  EXPECT_EQ(testing_support::ReadFile(kept), "220 20 1\n");
  testing_support::WriteFile(kept, "1500 700 2\n");
  x->Start({"--data", x->Dir() + "/history.dat", "--seed", "11"});
  window = x->Window();
  ASSERT_NE(window, "") << Log();
  EXPECT_EQ(Where(), (Geometry{320, 60, 1280, 960}));
}

// The keys in the real window under the window manager: F1 on the main window opens its help; after a
// screen closes, Return presses the button that opened it; Home on a date screen goes to the first draw;
// and Ctrl+Shift+S, which window managers leave alone, saves a picture and the caption then says where.
TEST_F(DesktopWindow, TheKeysReachTheProgram) {
  const std::vector<std::string> steps = {"key F1",
                                          "key Escape",
                                          "key Tab\nkey Return",
                                          "key Escape",
                                          "key Return",
                                          "key Escape",
                                          "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Return",
                                          "key Home"};
  const auto pictures = HeadlessPictures(steps);
  ASSERT_EQ(pictures.size(), steps.size() + 1);
  EXPECT_NE(pictures[1], pictures[0]);  // the help
  EXPECT_EQ(pictures[5], pictures[3]);  // Return presses "Frequency Analyses" again
  EXPECT_NE(pictures[8], pictures[7]);  // Home moved the date

  x = std::make_unique<VirtualDisplay>("1024x768", true);
  ASSERT_TRUE(x->Ready());
  const std::string shots = x->Dir() + "/shots";
  x->Start({"--data", x->Dir() + "/history.dat", "--seed", "11", "--scale", "1"}, "XDG_PICTURES_DIR=" + shots);
  window = x->Window();
  ASSERT_NE(window, "") << Log();
  ASSERT_EQ(Shows(pictures[0]), "");
  const std::vector<std::string> keys = {
      "F1", "Escape", "Tab Return", "Escape", "Return", "Escape", "Tab Tab Tab Tab Tab Return", "Home"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    ASSERT_TRUE(Do("key --delay 40 " + keys[i]));
    ASSERT_EQ(Shows(pictures[i + 1]), "");
  }

  // The X title names the screen, then the program; the class is the desktop file's StartupWMClass; the
  // icon comes in every size.
  EXPECT_EQ(x->X("xprop -id " + window + " _NET_WM_NAME").value_or(""),
            "_NET_WM_NAME(UTF8_STRING) = \"Frequency Chart - Select Date \u2014 Halvern Analyzer\"\n");
  EXPECT_EQ(x->X("xprop -id " + window + " WM_NAME").value_or(""),
            "WM_NAME(STRING) = \"Frequency Chart - Select Date - Halvern Analyzer\"\n");
  EXPECT_NE(x->X("xprop -id " + window + " WM_CLASS").value_or("").find("\"halvern\""), std::string::npos);
  const std::string icons =
      x->X("xprop -len 1000000 -id " + window + " _NET_WM_ICON | grep -o 'Icon ([0-9 x]*):'").value_or("");
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    EXPECT_NE(icons.find("Icon (" + n + " x " + n + "):"), std::string::npos) << n;
  }

  ASSERT_TRUE(Do("key ctrl+shift+s"));
  std::vector<std::filesystem::path> saved;
  for (int i = 0; i < 100 && saved.empty(); ++i) {
    // The picture is written to a temporary beside it and then renamed: a listing in between sees the
    // temporary, which is not the saved picture.
    if (std::filesystem::is_directory(shots))
      for (const auto& e : std::filesystem::directory_iterator(shots))
        if (e.path().filename().string().find(".tmp-") == std::string::npos) saved.push_back(e.path());
    if (saved.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].filename().string().starts_with("Frequency Chart - Select Date ")) << saved[0];
  // The picture is the screen as it was; then only the caption bar changes, to tell where it went.
  std::vector<std::uint32_t> picture = pictures.back(), told;
  for (int i = 0; i < 50; ++i) {
    told = x->Pixels(Where());
    if (told.size() == picture.size() && told != picture) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(told.size(), picture.size());
  int changed = 0;
  for (std::size_t k = 0; k < told.size(); ++k) {
    if (told[k] == picture[k]) continue;
    ++changed;
    ASSERT_TRUE(k / 640 >= 1 && k / 640 <= 18) << "changed outside the caption at " << k % 640 << ", " << k / 640;
  }
  EXPECT_GT(changed, 100);
  int w = 0, h = 0;
  std::vector<std::uint32_t> file;
  ASSERT_TRUE(testing_support::ReadPngPixels(saved[0].string(), w, h, file));
  for (std::uint32_t& p : file) p &= 0xffffff;
  EXPECT_EQ(file, picture);
}

}  // namespace
