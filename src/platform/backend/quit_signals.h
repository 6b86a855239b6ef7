#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP as a request to end the program: the handler only notes the request and
// wakes the backend's wait through a pipe, so that the loop closes the main window as the user would
// and the program ends with exit code 0, whatever dialog or menu is open. Nothing is saved on the way.
// The state lives in the process, as signal dispositions do; installing twice is harmless.
void InstallQuitSignals();
bool QuitRequested();
// The pipe end that becomes readable once a request came (-1 before InstallQuitSignals, and on Windows).
int QuitWakeFd();
// On Windows, the console's Ctrl+C, Ctrl+Break, closing the console, logging off and shutting down are
// the requests; the event handle (a HANDLE) that is set once one came, for the window's wait (null
// before InstallQuitSignals, and elsewhere).
void* QuitWakeEvent();
// Empties the pipe after a wake-up.
void DrainQuitWake();

// While set, the process waits for its next script line and holds nothing that would need saving or
// flushing: a request then ends the process at once with exit code 0, since a blocking read of the
// script would otherwise go on after the signal.
void SetIdleInScriptRead(bool idle);

}  // namespace platform
