#pragma once
// A screen's push buttons as a constant table: one row a button, created in table order (the Tab order).
#include <span>

#include "shell/analyzer_window.h"

namespace shell {

struct ButtonDef {
  int id;
  const char* text;
  int x, y, width, height;
};

void AddButton(AnalyzerWindow& window, const ButtonDef& button);
// Creates window's buttons from the table, in its order.
void AddButtons(AnalyzerWindow& window, std::span<const ButtonDef> buttons);

}  // namespace shell
