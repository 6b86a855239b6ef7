#pragma once
// Modal dialogs: made from a dialog template (in dialog units) or laid out by MessageBox. A dialog shows
// static texts, a black frame, an icon and push buttons; any of its buttons, Return (its default
// button), Escape or its system-menu close ends it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace platform {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Dialog units to pixels: x in quarters of the system font's average character width, y in eighths of
// its height.
int DialogUnitsX(int units);
int DialogUnitsY(int units);

// Breaks text into lines no wider than width at its blanks (and at line feeds); a word wider than
// width stands alone on its line. The blanks at a break are dropped.
std::vector<std::string> WrapText(std::string_view text, int width);

class Dialog : public Window {
 public:
  // A static item, laid out in the dialog's client coordinates.
  struct Item {
    DialogItemDef::Kind kind = DialogItemDef::Kind::LeftText;
    std::string text;  // for an icon: its resource name
    Rect rect;
  };

  // From a template, placed from the owner's client origin (the desktop's without an owner); the
  // template's size is the client area's.
  Dialog(Application& app, Window* owner, const DialogDef& def);
  // Laid out already: client is the client area on the desktop; add the buttons with AddButton.
  Dialog(Application& app, Window* owner, std::string caption, Rect client, std::vector<Item> items);

  bool Modal() const override { return true; }
  Color Background() const override;
  bool Command(int id) override;
  void Paint(HDC dc, const Rect& paintRect) override;

  const std::vector<Item>& GetItems() const { return items_; }
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void End(int result);

 private:
  std::vector<Item> items_;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

// A message box: the text wrapped, an OK button below it, centred on the desktop.
std::unique_ptr<Dialog> MakeMessageBox(Application& app, Window* owner, const std::string& text,
                                       const std::string& caption);

}  // namespace platform
