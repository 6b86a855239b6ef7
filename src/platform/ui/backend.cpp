/*
 * Attaches the backend before the loop starts; its nonzero exit code overrides the loop's.
 */
#include "platform/ui/backend.h"

#include "platform/ui/application.h"

namespace platform {

int RunApplication(Application& app, Backend& backend) {
  backend.Attach(app);
  int code = app.Run(backend);
  return backend.ExitCode() != 0 ? backend.ExitCode() : code;
}

}  // namespace platform
