#pragma once
// The program's own resources: the menus, the dialog templates (the About box, the help dialogs and the start
// notice's), the picture "BITMAP_1" and the icon "ZQ", as the platform's resource container holds them.
#include <span>

#include "platform/ui/resources.h"

namespace shell {

// The commands that open a dialog, with the template each asks for: About, and every menu's help items.
struct DialogCommand {
  int id;
  const char* templateName;
};
std::span<const DialogCommand> DialogCommands();

// The notice that the draws are the built-in history's generated examples, shown at the window program's
// start; its second button asks for it never to come back.
inline constexpr const char* kGeneratedHistoryDialog = "GENERATED_HISTORY";
inline constexpr int kIdDontShowAgain = 3;

void AddProgramResources(platform::Resources& resources);

// The three parts of it, one source file each under src/resources/.
void AddMenus(platform::Resources& resources);
void AddDialogs(platform::Resources& resources);
void AddImages(platform::Resources& resources);

}  // namespace shell
