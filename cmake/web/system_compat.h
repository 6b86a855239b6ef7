// Included before every source of the WebAssembly build: the Linux calls its C library lacks, answered
// as a kernel without them answers, so that the program's own fallbacks take over.
#pragma once
#include <cerrno>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#endif

// A rename that never replaces: not there, so the caller looks first and renames plainly.
inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
