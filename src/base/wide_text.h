#pragma once
// Names on Windows: the program keeps every path in UTF-8, and the system's wide calls take UTF-16, so
// that names outside ASCII reach the file they name whatever the machine's code page.
#ifdef _WIN32
#include <string>

namespace base {

std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const std::wstring& wide);
// The system's last error in errno's values (ENOENT, EACCES, EEXIST, EAGAIN, ENOSPC, EROFS, ELOOP, EIO).
int ErrnoOfLastError();
int ErrnoOfError(unsigned long error);

}  // namespace base
#endif
