#pragma once
#include <string>

// A folder where one user keeps files that stand for a running copy of the program (a lock, a socket):
// only a folder of that user's own, no link, with no access for group or others, may hold them, so that
// no other user can plant, hold or read them.
namespace base {

// Empty when path is such a folder of the effective user; else why not, for a message.
std::string PrivateFolderFault(const std::string& path);

// Makes folder (its parent must exist) with mode 0700 unless it is there, then checks it as
// PrivateFolderFault does: empty when it is fit, else why not.
std::string MakePrivateFolder(const std::string& folder);

}  // namespace base
