#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/backend/quit_signals.h"

namespace platform {

namespace {

volatile sig_atomic_t quitRequested = 0;
volatile sig_atomic_t idleInScriptRead = 0;
int wakePipe[2] = {-1, -1};

void OnQuitSignal(int) {
  if (idleInScriptRead) _exit(0);
  const int saved = errno;
  quitRequested = 1;
  if (wakePipe[1] >= 0) {
    const char byte = 'q';
    // A full pipe already holds a wake-up; nothing is lost when this write fails.
    [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void InstallQuitSignals() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on: the request is served by the loop, not by failing a write halfway.
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool QuitRequested() { return quitRequested != 0; }

int QuitWakeFd() { return wakePipe[0]; }

void* QuitWakeEvent() { return nullptr; }

void DrainQuitWake() {
  if (wakePipe[0] < 0) return;
  char buffer[64];
  while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void SetIdleInScriptRead(bool idle) {
  idleInScriptRead = idle ? 1 : 0;
  // A request that came just before the read began is served now rather than after the read.
  if (idle && quitRequested) _exit(0);
}

}  // namespace platform
