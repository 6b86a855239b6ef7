#pragma once
// What an install of the program puts in place, and the checks of each installed file, shared by the
// install test (`make install` into a prefix) and the package test (the .deb unpacked into a root).
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace installed_files {

// What a command printed, standard output and standard error together.
using Ran = testing_support::ShellRun;

// Runs argv through the shell, every word quoted.
Ran RunCommand(const std::vector<std::string>& argv);

// Every file and (with a trailing '/') every folder under root, as full paths.
std::set<std::string> TreeOf(const std::string& root);

// The files an install writes, relative to its prefix.
extern const std::vector<std::string> kFiles;

// The checks, one a kind of file, each given the prefix the files were installed into.
void ExpectProgramRuns(const std::string& prefix);
void ExpectDesktopEntry(const std::string& prefix);
void ExpectMetainfo(const std::string& prefix);
void ExpectIcons(const std::string& prefix);
void ExpectScalableIcon(const std::string& prefix);
void ExpectManualPage(const std::string& prefix);
// The copyright file parses as machine-readable, and names the licence of every file it covers.
void ExpectCopyright(const std::string& prefix);

}  // namespace installed_files
