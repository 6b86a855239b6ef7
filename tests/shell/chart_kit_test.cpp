// The bar charts' shared drawing, read back from the trace of a window DC.
#include "shell/chart_kit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/trace.h"
#include "shell/palette.h"
#include "support/test_support.h"

namespace shell {
namespace {

class ChartKit : public ::testing::Test {
 protected:
  ChartKit() : path_(testing_support::MakeTempDir() + "/trace.txt"), surface_(640, 480) {
    EXPECT_TRUE(trace_.open(path_));
    dc_ = std::make_unique<platform::DeviceContext>(&surface_, platform::Point{1, 39},
                                                    std::vector<platform::Rect>{surface_.bounds()}, &trace_, "Chart");
    platform::SetBkColor(dc_.get(), palette::kLightGrey);
    platform::SetTextColor(dc_.get(), palette::kDarkBlue);
  }
  std::vector<std::string> lines() {
    trace_.close();
    return testing_support::ReadLines(path_);
  }
  platform::HDC dc() { return dc_.get(); }

  std::string path_;
  platform::Trace trace_;
  platform::Surface surface_;
  std::unique_ptr<platform::DeviceContext> dc_;
};

TEST_F(ChartKit, ScaleWritesLabelledTicksLongAndTheOthersShortThenTheFoot) {
  const ScaleLayout layout{.textX = 3, .digits = 4, .footY = 355, .longLeft = 35, .shortLeft = 37, .tickRight = 39};
  DrawScale(dc(), {{6, 105, true}, {9, 106, false}}, 103, layout);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "[Chart] TextOut 3 341 00007f c0c0c0 \" 105\"",
                         "[Chart] LineTo 35 349 39 349 solid 1 7f007f",
                         "[Chart] LineTo 37 346 39 346 solid 1 7f007f",
                         "[Chart] TextOut 3 355 00007f c0c0c0 \" 103\"",
                     }));
}

TEST_F(ChartKit, BarsRunRightToLeftWithTheirGuidesAndSkipOneNumber) {
  ChartBars bars{};
  for (int n = 1; n <= 44; ++n) bars[std::size_t(n)] = BarAt(n, 0, false);
  bars[44] = BarAt(44, 10, true);
  bars[43] = BarAt(43, 20, true);  // skipped
  bars[2] = BarAt(2, 30, true);
  DrawBars(dc(), kNumberRow, bars, {.color = palette::kDarkBlue, .guideLeft = 44}, 43);
  const std::vector<std::string> trace = lines();
  ASSERT_EQ(trace.size(), 43u + 2u);
  EXPECT_EQ(trace[0], "[Chart] LineTo 616 355 616 345 solid 3 00007f");
  EXPECT_EQ(trace[1], "[Chart] LineTo 44 345 616 345 dot 1 ff00ff");
  EXPECT_EQ(trace[2], "[Chart] LineTo 590 355 590 356 solid 3 00007f");  // 42, a stub without a guide
  EXPECT_EQ(trace[42], "[Chart] LineTo 70 355 70 325 solid 3 00007f");
  EXPECT_EQ(trace[43], "[Chart] LineTo 44 325 70 325 dot 1 ff00ff");
  EXPECT_EQ(trace[44], "[Chart] LineTo 57 355 57 356 solid 3 00007f");
}

TEST_F(ChartKit, LabelsStandAsTensAboveUnits) {
  DrawNumberLabel(dc(), 7);
  DrawNumberLabel(dc(), 44);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "[Chart] TextOut 131 363 00007f c0c0c0 \" \"",
                         "[Chart] TextOut 131 376 00007f c0c0c0 \"7\"",
                         "[Chart] TextOut 612 363 00007f c0c0c0 \"4\"",
                         "[Chart] TextOut 612 376 00007f c0c0c0 \"4\"",
                     }));
}

}  // namespace
}  // namespace shell
