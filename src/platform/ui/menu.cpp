/*
 * Keeps the grayed state of a menu's commands apart from its definition: construction walks the
 * item tree once into grayed_, and the state methods then work on that map by id.
 */
#include "platform/ui/menu.h"

namespace platform {

namespace {

// Items with a pop-up or with id 0 add no entry; items sharing an id share one state, since
// emplace keeps the first.
void Collect(const std::vector<MenuItemDef>& items, std::map<int, bool>& grayed) {
  for (const MenuItemDef& item : items) {
    if (item.popup.empty() && item.id != 0) grayed.emplace(item.id, false);
    Collect(item.popup, grayed);
  }
}

}  // namespace

Menu::Menu(MenuDef def) : def_(std::move(def)) { Collect(def_, grayed_); }

int Menu::EnableMenuItem(int id, unsigned flags) {
  auto it = grayed_.find(id);
  if (it == grayed_.end()) return -1;
  int previous = it->second ? int(MF_GRAYED) : int(MF_ENABLED);
  bool gray = (flags & MF_GRAYED) != 0;
  if (it->second != gray) {
    it->second = gray;
    ++changes_;
  }
  return previous;
}

MenuItemState Menu::GetState(int id) const {
  auto it = grayed_.find(id);
  if (it == grayed_.end()) return MenuItemState::Absent;
  return it->second ? MenuItemState::Grayed : MenuItemState::Enabled;
}

std::unique_ptr<Menu> LoadMenu(const Resources& resources, const std::string& name) {
  const MenuDef* def = resources.Menu(name);
  if (!def) return nullptr;
  return std::make_unique<Menu>(*def);
}

}  // namespace platform
