#include <windows.h>

#include <atomic>

#include "platform/backend/quit_signals.h"

namespace platform {

namespace {

std::atomic<bool> quitRequested{false};
std::atomic<bool> idleInScriptRead{false};
HANDLE wakeEvent = nullptr;

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI OnConsoleEvent(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  if (idleInScriptRead) ExitProcess(0);
  quitRequested = true;
  if (wakeEvent) SetEvent(wakeEvent);
  // After a close, log-off or shut-down the system ends the process as soon as this returns: wait here
  // for the loop to finish its quit path and end the process itself (the system's own time limit
  // still applies).
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void InstallQuitSignals() {
  if (!wakeEvent) wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool QuitRequested() { return quitRequested; }

int QuitWakeFd() { return -1; }

void* QuitWakeEvent() { return wakeEvent; }

void DrainQuitWake() {
  if (wakeEvent) ResetEvent(wakeEvent);
}

void SetIdleInScriptRead(bool idle) {
  idleInScriptRead = idle;
  if (idle && quitRequested) ExitProcess(0);
}

}  // namespace platform
