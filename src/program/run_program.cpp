#include "program/run_program.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/quote.h"
#include "data/builtin_notice.h"
#include "data/history_access.h"
#include "data/history_commands.h"
#include "data/history_file.h"
#include "data/random_set.h"
#include "data/ticket_check.h"
#include "platform/backend/headless_backend.h"
#include "platform/backend/quit_signals.h"
#include "platform/backend/raise_socket.h"
#include "platform/backend/sdl_backend.h"
#include "program/program.h"
#include "program/window_place.h"
#include "report/report_command.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"

namespace program {
namespace {

constexpr const char* kUsage =
    "Usage: halvern [--scale N] [--data FILE] [--seed N]\n"
    "       halvern --headless [--script FILE] [--data FILE] [--seed N]\n"
    "       halvern [--data FILE] --import FILE [--dry-run] [--date-order DMY|MDY|YMD]\n"
    "               [--oldest-first|--newest-first]\n"
    "       halvern [--data FILE] --merge FILE [--dry-run] [--date-order DMY|MDY|YMD]\n"
    "               [--first-date YYYY-MM-DD] [--oldest-first|--newest-first] [--start-over]\n"
    "       halvern [--data FILE] --export FILE.csv\n"
    "       halvern [--data FILE] --check TICKET\n"
    "       halvern [--data FILE] --check FILE\n"
    "       halvern [--data FILE] --report FILE|- [--period P] [--to DATE] [--tickets FILE]\n"
    "       halvern [--data FILE] --restore-backup\n"
    "       halvern -h | --help | --version\n"
    "\n"
    "  --scale N        show the 640 x 480 desktop N times enlarged (default: $HALVERN_SCALE,\n"
    "                   else as large as fits the display)\n"
    "  --data FILE      keep the draw history in FILE (default: $HALVERN_DATA, else\n"
    "                   $XDG_DATA_HOME/halvern-analyzer/history.dat)\n"
    "  --headless       run without a window, driven by a script of input events\n"
    "  --script FILE    read the script from FILE instead of standard input\n"
    "  --seed N         seed the random numbers with N instead of the time of day\n"
    "  --import FILE    replace the stored history by the draws of a result file\n"
    "  --merge FILE     bring the draws of a result file into the stored history: append\n"
    "                   the new ones, correct the ones that differ\n"
    "  --dry-run        with --import or --merge: report what would change, change nothing\n"
    "  --date-order O   read numeric dates as DMY, MDY or YMD where the file leaves it open\n"
    "  --oldest-first, --newest-first\n"
    "                   for a file without dates: how its lines run (the dates decide otherwise)\n"
    "  --first-date D   for a file without dates: the draw date (YYYY-MM-DD) of its oldest draw\n"
    "  --start-over     with --merge: merge into the built-in history although set-aside copies\n"
    "                   of a faulty history (FILE.broken-...) hold your earlier draws\n"
    "  --export FILE    write the stored history to a CSV file\n"
    "  --check TICKET   check six numbers, such as 3,7,15,21,33,40, against every stored draw;\n"
    "                   a FILE of tickets, one a line, checks each of them\n"
    "  --report FILE    write a report of every analysis, with tests of chance, as FILE.html,\n"
    "                   FILE.md or FILE.csv, or as Markdown on standard output for -\n"
    "  --period P       report only period P: 208, 104, 52, 26, 12 (draws) or all\n"
    "  --to DATE        report the history as it stood on the draw of DATE (YYYY-MM-DD)\n"
    "  --tickets FILE   add to the report how the draws match each ticket of FILE, one a line\n"
    "  --restore-backup make the backup (FILE.bak) the history, keeping the current one as the backup\n"
    "  -h, --help       show this help\n"
    "  --version        show the program's version\n";

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool restoreBackup = false;
  int scale = 0;
  bool merge = false, dryRun = false, startOver = false, oldestFirst = false, newestFirst = false;
  std::optional<std::string> data, script, importFile, exportFile, ticket, dateOrder, firstDate;
  std::optional<std::string> report, reportPeriod, reportTo, reportTickets;
  std::optional<std::uint64_t> seed;
};

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Reads the command line; false with a reason when it is not one halvern takes.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto flag = [&](bool& out) {
      if (inlineValue) {
        error = name + " takes no value";
        return false;
      }
      out = true;
      return true;
    };
    std::string v;
    if (name == "--headless") {
      if (!flag(o.headless)) return false;
    } else if (name == "--help" || name == "-h") {
      if (!flag(o.help)) return false;
    } else if (name == "--version") {
      if (!flag(o.version)) return false;
    } else if (name == "--restore-backup") {
      if (!flag(o.restoreBackup)) return false;
    } else if (name == "--scale") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.scale) || o.scale < 1 || o.scale > 16) {
        error = "--scale takes a whole number from 1 to 16, not " + base::QuoteInput(v);
        return false;
      }
    } else if (name == "--seed") {
      std::uint64_t seed = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, seed)) {
        error = "--seed takes a whole number, not " + base::QuoteInput(v);
        return false;
      }
      o.seed = seed;
    } else if (name == "--dry-run") {
      if (!flag(o.dryRun)) return false;
    } else if (name == "--start-over") {
      if (!flag(o.startOver)) return false;
    } else if (name == "--oldest-first" || name == "--newest-first") {
      if (!flag(name == "--oldest-first" ? o.oldestFirst : o.newestFirst)) return false;
      if (o.oldestFirst && o.newestFirst) {
        error = "--oldest-first and --newest-first cannot be combined";
        return false;
      }
    } else if (name == "--first-date") {
      if (!value(v)) return false;
      std::string why;
      if (!data::DrawIndexOfDate(v, &why)) {
        error = "--first-date " + base::QuoteInput(v) + " " + why;
        return false;
      }
      o.firstDate = v;
    } else if (name == "--date-order") {
      if (!value(v)) return false;
      if (!data::ParseDateOrder(v)) {
        error = "--date-order takes DMY, MDY or YMD, not " + base::QuoteInput(v);
        return false;
      }
      o.dateOrder = v;
    } else if (name == "--merge") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--merge needs a file name";
        return false;
      }
      if (o.importFile) {
        error = "--import and --merge cannot be combined";
        return false;
      }
      o.importFile = v;
      o.merge = true;
    } else if (name == "--check") {
      if (!value(v)) return false;
      o.ticket = v;
    } else if (name == "--report" || name == "--period" || name == "--to") {
      if (!value(v)) return false;
      (name == "--report" ? o.report : name == "--period" ? o.reportPeriod : o.reportTo) = v;
    } else if (name == "--tickets") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--tickets needs a file name";
        return false;
      }
      o.reportTickets = v;
    } else if (name == "--data" || name == "--script" || name == "--import" || name == "--export") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = name + " needs a file name";
        return false;
      }
      if (name == "--import" && o.merge) {
        error = "--import and --merge cannot be combined";
        return false;
      }
      (name == "--data"     ? o.data
       : name == "--script" ? o.script
       : name == "--import" ? o.importFile
                            : o.exportFile) = v;
    } else {
      error = "unknown option " + base::QuoteInput(args[i]);
      return false;
    }
  }
  if (o.script && !o.headless) {
    error = "--script goes with --headless";
    return false;
  }
  const char* importName = o.merge ? "--merge" : "--import";
  if ((o.dryRun || o.dateOrder || o.oldestFirst || o.newestFirst || o.firstDate) && !o.importFile) {
    error = std::string(o.dryRun        ? "--dry-run"
                        : o.dateOrder   ? "--date-order"
                        : o.oldestFirst ? "--oldest-first"
                        : o.newestFirst ? "--newest-first"
                                        : "--first-date") +
            " goes with --import or --merge";
    return false;
  }
  if (o.firstDate && !o.merge) {
    error = "--first-date goes with --merge: an --import starts with the first draw";
    return false;
  }
  if (o.startOver && !o.merge) {
    error = "--start-over goes with --merge";
    return false;
  }
  if (o.importFile && o.exportFile) {
    error = std::string(importName) + " and --export cannot be combined";
    return false;
  }
  if ((o.importFile || o.exportFile) && o.headless) {
    error = (o.importFile ? importName : "--export") + std::string(" cannot be combined with --headless");
    return false;
  }
  if (o.restoreBackup && (o.importFile || o.exportFile || o.ticket || o.headless)) {
    error = std::string("--restore-backup cannot be combined with ") + (o.importFile   ? importName
                                                                        : o.exportFile ? "--export"
                                                                        : o.ticket     ? "--check"
                                                                                       : "--headless");
    return false;
  }
  if (o.ticket && (o.importFile || o.exportFile || o.headless)) {
    error = std::string("--check cannot be combined with ") + (o.importFile   ? importName
                                                               : o.exportFile ? "--export"
                                                                              : "--headless");
    return false;
  }
  if ((o.reportPeriod || o.reportTo || o.reportTickets) && !o.report) {
    error = std::string(o.reportPeriod ? "--period" : o.reportTo ? "--to" : "--tickets") + " goes with --report";
    return false;
  }
  if (o.report && (o.importFile || o.exportFile || o.ticket || o.headless || o.restoreBackup)) {
    error = std::string("--report cannot be combined with ") + (o.importFile   ? "--import"
                                                                : o.exportFile ? "--export"
                                                                : o.ticket     ? "--check"
                                                                : o.headless   ? "--headless"
                                                                               : "--restore-backup");
    return false;
  }
  return true;
}

// HALVERN_SCALE stands in for --scale; a value that is not a scale is said and left aside, so that a
// stray setting never keeps the program from starting. 0: as large as fits.
int ScaleFromEnvironment() {
  const char* text = std::getenv("HALVERN_SCALE");
  if (!text || !*text) return 0;
  int scale = 0;
  if (ParseNumber(std::string(text), scale) && scale >= 1 && scale <= 16) return scale;
  std::cerr << "halvern: HALVERN_SCALE takes a whole number from 1 to 16, not " << base::QuoteInput(text)
            << "; the window takes the largest scale that fits\n";
  return 0;
}

// Takes the history file's lock. Held by another copy: the window program brings that copy to the front;
// the headless program, which may write the history, says so in one line.
enum class LockOutcome { Locked, Busy, Failed };
LockOutcome TakeLock(data::HistoryFile& file, bool headless) {
  std::string error;
  switch (file.lock(&error)) {
    case data::HistoryFile::LockResult::Locked:
      return LockOutcome::Locked;
    case data::HistoryFile::LockResult::HeldByOther:
      if (headless) std::cerr << "halvern: " << error << "\n";
      return LockOutcome::Busy;
    case data::HistoryFile::LockResult::Failed:
      break;
  }
  std::cerr << "halvern: cannot lock " << base::EscapeBytes(file.path()) << ": " << error << "\n";
  return LockOutcome::Failed;
}

// The raise socket of the copies of the window program that run on this history, or empty when there
// is no private place for it.
std::string RaiseSocket(const data::HistoryFile& file) {
  std::string why;
  return platform::RaiseSocketPath("halvern", file.instanceKey(), why);
}

// Whatever went to standard output must have reached it: a full disk or a closed stream fails the run.
bool StandardOutputWritten() {
  errno = 0;
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::cerr << "halvern: cannot write to standard output: " << (errno != 0 ? std::strerror(errno) : "write error")
            << "\n";
  return false;
}

// Where the choice not to show the generated-history notice again is kept: a file in the user's config
// folder ($XDG_CONFIG_HOME, else ~/.config).
std::string NoticeOffPath() { return base::UserFile("XDG_CONFIG_HOME", "/.config", "no-generated-history-notice"); }

void KeepNoticeOff() {
  const std::filesystem::path path = NoticeOffPath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path);
  out << "The notice that the draws are generated examples is not shown at start.\n";
  if (!out) std::cerr << "halvern: " << path.string() << " could not be written; the notice will show again\n";
}

int Run(int argc, char** argv, const char* version) {
  Options options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "halvern: " << error << "\nTry 'halvern --help' for more information.\n";
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "halvern " << version << "\n";
    std::error_code ec;
    if (!std::filesystem::exists(options.data ? *options.data : data::DefaultHistoryPath(), ec))
      std::cout << data::kBuiltinNoticeLine << "\n";
    return 0;
  }

  if (options.report) {
    return report::ReportCommand({*options.report, options.reportPeriod, options.reportTo,
                                  options.data ? *options.data : data::DefaultHistoryPath(), options.reportTickets},
                                 std::cout, std::cerr);
  }

  // --import, --merge and --restore-backup take the history file's lock themselves; --export and --check
  // only read the file, beside a running copy too.
  if (options.importFile || options.exportFile || options.ticket || options.restoreBackup) {
    std::string path = options.data ? *options.data : data::DefaultHistoryPath();
    if (options.restoreBackup) return data::RestoreBackupCommand(path, std::cout, std::cerr);
    if (options.ticket) return data::CheckCommand(*options.ticket, path, std::cout, std::cerr);
    if (options.importFile) {
      data::ImportOptions how;
      how.merge = options.merge;
      how.dryRun = options.dryRun;
      how.startOver = options.startOver;
      if (options.dateOrder) how.dateOrder = *data::ParseDateOrder(*options.dateOrder);
      how.rowOrder = options.oldestFirst   ? data::RowOrder::OldestFirst
                     : options.newestFirst ? data::RowOrder::NewestFirst
                                           : data::RowOrder::Unknown;
      if (options.firstDate) how.firstIndex = *data::DrawIndexOfDate(*options.firstDate, nullptr);
      return data::ImportCommand(*options.importFile, path, std::cout, std::cerr, how);
    }
    return data::ExportCommand(*options.exportFile, path, std::cout, std::cerr);
  }

  // From here on SIGTERM, SIGINT and SIGHUP close the program as the user would, with exit code 0.
  platform::InstallQuitSignals();

  std::ifstream scriptFile;
  if (options.script) {
    std::error_code ec;
    if (std::filesystem::is_directory(*options.script, ec)) {
      std::cerr << "halvern: the script " << base::QuoteInput(*options.script) << " is a folder, not a file\n";
      return 1;
    }
    scriptFile.open(*options.script);
    if (!scriptFile) {
      std::cerr << "halvern: cannot read the script " << base::QuoteInput(*options.script) << ": "
                << std::strerror(errno) << "\n";
      return 1;
    }
  }

  // The history file and its lock. Headless without --data the program keeps the built-in history in
  // memory, takes no lock and writes nothing.
  std::unique_ptr<data::HistoryFile> file;
  if (!options.headless || options.data) {
    file = std::make_unique<data::HistoryFile>(options.data ? *options.data : data::DefaultHistoryPath());
    switch (TakeLock(*file, options.headless)) {
      case LockOutcome::Locked:
        break;
      case LockOutcome::Busy:
        // The window program's running copy comes to the front and this one ends, as a second copy always
        // has; a headless run was told the history is in use.
        if (options.headless) return 1;
        if (const std::string socket = RaiseSocket(*file); !socket.empty()) platform::AskToRaise(socket);
        return 0;
      case LockOutcome::Failed:
        return 1;
    }
  }

  Program program;

  // The window comes before the history is read, so that no file is set aside by a run that cannot
  // show anything.
  std::unique_ptr<platform::Backend> sdl;
  if (!options.headless) {
    if (options.scale == 0) options.scale = ScaleFromEnvironment();
    std::string note;
    const std::optional<platform::WindowPlace> place = ReadWindowPlace(WindowPlacePath());
    const platform::Resources& res = program.resources();
    std::vector<platform::ImageDef> icons;
    for (int size : platform::kIconSizes)
      icons.push_back(platform::IconAtSize({res.icon("ZQ"), res.icon("ZQ128"), res.icon("ZQ256")}, size));
    sdl = platform::MakeSdlBackend(options.scale, res.icon("ZQ"), error, &note, place ? &*place : nullptr, &icons);
    if (!sdl) {
      std::cerr << "halvern: cannot open a window (" << error << "); use --headless to run without a display\n";
      return 1;
    }
    if (!note.empty()) std::cerr << "halvern: " << note << "\n";
  }
  // A second copy started later brings this window to the front through the socket. Without one
  // (no private folder for it) the program runs as well; the second copy then just ends.
  platform::RaiseListener raiseListener;
  if (sdl && file) {
    std::string why;
    const std::string socket = RaiseSocket(*file);
    if (!socket.empty() && raiseListener.listen(socket, why)) sdl->acceptRaiseRequests(raiseListener.fd());
  }

  std::optional<data::DrawHistory> history;
  std::string brokenFileMessage;
  bool standIn = !file;
  if (file) {
    StartingHistory loaded = LoadForStart(*file);
    // A history that is there but cannot be used now is left alone: running on another one would invite
    // a save over it. The window program says so in its message box over a MainWindow that saves
    // nothing, then ends.
    if (loaded.refused) {
      std::cerr << "halvern: " << loaded.notice << "\n";
      if (sdl) {
        program.Start(data::BuiltinHistory(), data::RandomSource(), false);
        program.ShowNotice(*sdl, loaded.notice);
      }
      return 1;
    }
    standIn = loaded.standIn;
    history = std::move(loaded.history);
    brokenFileMessage = std::move(loaded.notice);
  } else {
    history = data::BuiltinHistory();
  }

  program.Start(std::move(*history), options.seed ? data::RandomSource(*options.seed) : data::RandomSource(),
                options.headless, file ? SaveTo(*file) : Program::Persist());

  // Shown over the main window before the loop takes any input (headless: on stderr).
  if (!brokenFileMessage.empty())
    program.app().MessageBox(program.app().MainWindow(), brokenFileMessage, shell::kMainCaption);

  // The window says what the built-in history is, until the user has a history of their own or asks it
  // not to (the choice is kept in the user's config folder). Headless runs show nothing.
  if (sdl && standIn && !std::filesystem::exists(NoticeOffPath())) {
    platform::Application& app = program.app();
    app.AtLoopStart([&app] {
      if (app.ExecDialog(shell::kGeneratedHistoryDialog, app.MainWindow()) == shell::kIdDontShowAgain) KeepNoticeOff();
    });
  }

  if (sdl) {
    const int code = program.Run(*sdl);
    // Kept for the next start, only now that the window closed.
    std::string why;
    if (const auto place = sdl->place(); place && !WriteWindowPlace(WindowPlacePath(), *place, why))
      std::cerr << "halvern: the window's place is not kept: " << why << "\n";
    return code;
  }
  std::istream& script = options.script ? static_cast<std::istream&>(scriptFile) : std::cin;
  platform::HeadlessBackend backend(script, options.script ? *options.script : "script");
  program.AddScriptCommands(backend);
  backend.keepOff(data::HistoryFiles(options.data ? *options.data : data::DefaultHistoryPath()));
  return program.Run(backend);
}

}  // namespace

int RunProgram(int argc, char** argv, const char* version) {
  // A write past the file-size limit fails with EFBIG, and is told, instead of ending the program with
  // half a file.
  std::signal(SIGXFSZ, SIG_IGN);
  const int code = Run(argc, argv, version);
  // A run that failed has said why already; one that succeeded fails when its output did not get out.
  if (code == 0 && !StandardOutputWritten()) return 1;
  return code;
}

}  // namespace program
