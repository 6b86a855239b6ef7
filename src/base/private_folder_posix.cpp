/*
 * Judges a folder by its own metadata, and makes it first when asked, handing back the reason as
 * text when it is unfit.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/private_folder.h"

namespace base {

std::string PrivateFolderFault(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::geteuid()) return "it belongs to user " + std::to_string(st.st_uid);
  // Mode 0750 is refused: 0750 & 077 leaves 050.
  if ((st.st_mode & 077) != 0) return "others have access to it";
  return {};
}

std::string MakePrivateFolder(const std::string& folder) {
  // An existing name is not yet a failure; the check below decides.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  return PrivateFolderFault(folder);
}

}  // namespace base
