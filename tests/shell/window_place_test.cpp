// The window's place kept between runs: what the file must hold to be taken, and the path it lives at.
#include "program/window_place.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

TEST(WindowPlace, OnlyAWholeLineOfThreeNumbersWithAScaleIsTaken) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {"220 20 2\n", true},   {"-1280 0 1\n", true}, {"220 20\n", false},  {"220 20 0\n", false},
      {"220 20 17\n", false}, {"a b c\n", false},    {"1 2 3 4\n", false}, {"", false},
  };
  const std::string path = testing_support::MakeTempDir() + "/window";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::WriteFile(path, c.text);
    EXPECT_EQ(program::ReadWindowPlace(path).has_value(), c.taken);
  }
  EXPECT_FALSE(program::ReadWindowPlace(path + ".none"));
}

TEST(WindowPlace, WrittenIntoAFolderItMakesAndReadBack) {
  const std::string path = testing_support::MakeTempDir() + "/state/halvern-analyzer/window";
  std::string error;
  ASSERT_TRUE(program::WriteWindowPlace(path, {-5, 300, 3}, error)) << error;
  const auto place = program::ReadWindowPlace(path);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->x, -5);
  EXPECT_EQ(place->y, 300);
  EXPECT_EQ(place->scale, 3);
  EXPECT_EQ(testing_support::ReadFile(path), "-5 300 3\n");
  // A folder where the file should be: said, not thrown.
  EXPECT_FALSE(program::WriteWindowPlace(testing_support::MakeTempDir(), {0, 0, 1}, error));
  EXPECT_FALSE(error.empty());
}

TEST(WindowPlace, LivesInTheStateFolder) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_STATE_HOME", "/somewhere/state", 1);
  EXPECT_EQ(program::WindowPlacePath(), "/somewhere/state/halvern-analyzer/window");
  setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: left aside, as the XDG rules say
  const char* home = std::getenv("HOME");
  EXPECT_EQ(program::WindowPlacePath(), std::string(home ? home : "") + "/.local/state/halvern-analyzer/window");
  if (saved) {
    setenv("XDG_STATE_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}

}  // namespace
