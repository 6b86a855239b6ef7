#pragma once
// The program's side of the web page around the canvas (WebAssembly build only): the history kept in the
// page's storage, and the functions the page's script calls for its import, merge, downloads and notice.
#include <string>

#include "data/history_file.h"
#include "program/page_actions.h"
#include "program/program.h"

namespace program {

// Loads the history from the page's storage by the loading rule of a start (the file, else its backup,
// else the built-in history, setting a faulty file aside) and starts program on it; the page's own
// functions then act on it, and each save is made durable by the page's sync. Refused (the history is
// there but cannot be used): false with the reason in *why, and nothing started.
bool StartOnPageHistory(Program& program, data::HistoryFile& file, std::uint64_t seed, bool seeded, std::string* why);

}  // namespace program
