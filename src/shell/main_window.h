#pragma once
// The program's top-level window: the picture in its rounded frame, the eleven launch buttons and the
// menu "menum". Its constructor prepares what every screen shares.
#include "shell/analyzer_window.h"

namespace shell {

inline constexpr const char* kMainCaption = "Halvern Analyzer";

class MainWindow : public AnalyzerWindow {
 public:
  explicit MainWindow(Shell& shell);
  ~MainWindow() override;

  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  // F1: the help of the screen whose launch button has the focus; elsewhere the Help menu, open.
  bool KeyDown(platform::Key key, bool shift) override;
};

}  // namespace shell
