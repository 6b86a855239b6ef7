#pragma once
// The globals every window shares, under their own names, with the draw history. One object, made by
// the program (or a test) and handed to every window; there are no other mutable globals.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "data/draw_history.h"
#include "data/random_set.h"
#include "shell/screen_table.h"

namespace shell {

class AnalyzerWindow;

struct SharedState {
  SharedState(data::DrawHistory history, data::RandomSource random)
      : history(std::move(history)), random(std::move(random)) {}

  data::DrawHistory history;  // DrawCount and the WorkingTable live in it
  data::RandomSource random;

  shell::ViewState ViewState = shell::ViewState::Main;
  std::int16_t TestedNumber = 1;
  std::int16_t TimePeriod = 1;
  std::int16_t DrawCursor = 0;
  std::int16_t EntryPosition = 0;
  std::int16_t EntryBase = 0;
  std::array<std::uint8_t, 6> RandomSet{};
  std::string SelectedDateText;
  std::string SelectedDateCountText;

  // Screen globals of the Conjunction Analyzer, Patterns and Enter New Data.
  std::int16_t ConjunctionClickX = 1000;
  std::int16_t PatternsClickY = -1;
  std::array<std::uint8_t, 7> EntryNumbers{};  // slots 1..6; entry 0 unused
  std::int16_t EntryInvalid = 1;
  std::int16_t EntryClickX = 0;
  std::int16_t EntryClickY = 0;

  // Writes a changed history to disk before it takes effect in memory; false with a reason when it could
  // not. Empty: the history lives in memory only (headless without --data).
  std::function<bool(const data::DrawHistory&, std::string* error)> persist;

  AnalyzerWindow* MainWindow = nullptr;
};

}  // namespace shell
