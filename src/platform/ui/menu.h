#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/ui/resources.h"

namespace platform {

inline constexpr unsigned MF_BYCOMMAND = 0x0000;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;

enum class MenuItemState { Enabled, Grayed, Absent };

// A window's menu bar, made from a MenuDef; items are found by command id anywhere in the tree.
class Menu {
 public:
  explicit Menu(MenuDef def);
  const MenuDef& Def() const { return def_; }
  // Grays or enables item id; returns the previous flags, or -1 when the menu has no such item.
  int EnableMenuItem(int id, unsigned flags);
  MenuItemState GetState(int id) const;
  // Grows with every change of an item's state, so that the window layer knows when to redraw the bar.
  unsigned GetChanges() const { return changes_; }

 private:
  MenuDef def_;
  std::map<int, bool> grayed_;  // present items: id -> grayed
  unsigned changes_ = 0;
};

// LoadMenu by name, case-insensitive; null when there is no such menu.
std::unique_ptr<Menu> LoadMenu(const Resources& resources, const std::string& name);

}  // namespace platform
