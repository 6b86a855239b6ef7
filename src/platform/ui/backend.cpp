#include "platform/ui/backend.h"

#include "platform/ui/application.h"

namespace platform {

int RunApplication(Application& app, Backend& backend) {
  backend.attach(app);
  int code = app.Run(backend);
  return backend.exitCode() != 0 ? backend.exitCode() : code;
}

}  // namespace platform
