/*
 * Checks that asking for an SDL backend with no display in the environment gives a null pointer
 * and a readable reason, with the variables put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backend/sdl_backend.h"

namespace {

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the setenv or unsetenv below may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlBackend, WithoutADisplayThereIsNoBackendAndAReason) {
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  std::string error;
  EXPECT_EQ(platform::MakeSdlBackend(1, nullptr, error), nullptr);
  EXPECT_EQ(error, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

}  // namespace
