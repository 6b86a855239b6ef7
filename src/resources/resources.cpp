/*
 * Fills the caller's resource table with the menus, dialogs and images.
 */
#include "shell/program_resources.h"

namespace shell {

void AddProgramResources(platform::Resources& resources) {
  AddMenus(resources);
  AddDialogs(resources);
  AddImages(resources);
}

}  // namespace shell
