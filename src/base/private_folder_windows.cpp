// Private folders on Windows: the folders the program makes under the user's own profile (the local
// application data, the user's temporary folder) inherit an access list that gives no other user entry,
// so what is checked here is that the name is a real folder and no link or junction to elsewhere.
#include <windows.h>

#include <cstring>

#include "base/private_folder.h"
#include "base/wide_text.h"

namespace base {

std::string PrivateFolderFault(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideOf(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::strerror(ErrnoOfLastError());
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "it is a symbolic link";
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "it is not a folder";
  return {};
}

std::string MakePrivateFolder(const std::string& folder) {
  if (!::CreateDirectoryW(WideOf(folder).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return std::strerror(ErrnoOfLastError());
  return PrivateFolderFault(folder);
}

}  // namespace base
