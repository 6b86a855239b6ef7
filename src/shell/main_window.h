#pragma once
// The program's top-level window: the picture in its rounded frame, its launch buttons and the
// menu "menum". Its constructor prepares what every screen shares.
#include <span>

#include "shell/analyzer_window.h"
#include "shell/buttons.h"

namespace shell {

inline constexpr const char* kMainCaption = "Halvern Analyzer";

// The main window's buttons in creation (Tab) order: the launch buttons and "Exit Program".
std::span<const ButtonDef> MainWindowButtons();
// The item of the main window's Help menu that tells of the screen launchId opens; 0 for any other id.
int LaunchHelpItem(int launchId);

class MainWindow : public AnalyzerWindow {
 public:
  explicit MainWindow(Shell& shell);
  ~MainWindow() override;

  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  // F1: the help of the screen whose launch button has the focus; elsewhere the Help menu, open.
  bool KeyDown(platform::Key key, bool shift) override;
};

}  // namespace shell
