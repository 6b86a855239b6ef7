/*
 * Passes each table row to the window's own AddButton, from first to last.
 */
#include "shell/buttons.h"

namespace shell {

void AddButton(AnalyzerWindow& window, const ButtonDef& b) {
  window.AddButton(b.id, b.text, b.x, b.y, b.width, b.height);
}

void AddButtons(AnalyzerWindow& window, std::span<const ButtonDef> buttons) {
  for (const ButtonDef& b : buttons) AddButton(window, b);
}

}  // namespace shell
