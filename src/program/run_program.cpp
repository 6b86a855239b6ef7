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
#ifdef HALVERN_WIN32_WINDOW
#include "platform/backend/win32_backend.h"
#endif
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

// One option of the command line as it was written, with the value of "--name=value" if it has one.
class OptionReader {
 public:
  OptionReader(const std::vector<std::string>& args, std::size_t& i, std::string& error)
      : args_(args), i_(i), error_(error), name_(args[i]) {
    if (auto eq = name_.find('='); name_.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue_ = name_.substr(eq + 1);
      name_ = name_.substr(0, eq);
    }
  }
  const std::string& Name() const { return name_; }
  bool Is(const char* name) const { return name_ == name; }

  // The option's value: after its '=', else the next argument; false with a reason when it has none.
  bool Value(std::string& out) {
    if (inlineValue_) {
      out = *inlineValue_;
      return true;
    }
    if (i_ + 1 >= args_.size()) {
      error_ = name_ + " needs a value";
      return false;
    }
    out = args_[++i_];
    return true;
  }
  // Sets a flag; false with a reason when the option was given a value.
  bool Flag(bool& out) {
    if (inlineValue_) {
      error_ = name_ + " takes no value";
      return false;
    }
    out = true;
    return true;
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t& i_;
  std::string& error_;
  std::string name_;
  std::optional<std::string> inlineValue_;
};

// The options that take no value. nullopt: the option is none of them; else whether it was read.
std::optional<bool> ReadFlagOption(OptionReader& r, Options& o, std::string& error) {
  if (r.Is("--headless")) return r.Flag(o.headless);
  if (r.Is("--help") || r.Is("-h")) return r.Flag(o.help);
  if (r.Is("--version")) return r.Flag(o.version);
  if (r.Is("--restore-backup")) return r.Flag(o.restoreBackup);
  if (r.Is("--dry-run")) return r.Flag(o.dryRun);
  if (r.Is("--start-over")) return r.Flag(o.startOver);
  if (r.Is("--oldest-first") || r.Is("--newest-first")) {
    if (!r.Flag(r.Is("--oldest-first") ? o.oldestFirst : o.newestFirst)) return false;
    if (o.oldestFirst && o.newestFirst) {
      error = "--oldest-first and --newest-first cannot be combined";
      return false;
    }
    return true;
  }
  return std::nullopt;
}

// The options whose value must be a number, a date or a date order.
std::optional<bool> ReadCheckedOption(OptionReader& r, Options& o, std::string& error) {
  std::string v;
  if (r.Is("--scale")) {
    if (!r.Value(v)) return false;
    if (!ParseNumber(v, o.scale) || o.scale < 1 || o.scale > 16) {
      error = "--scale takes a whole number from 1 to 16, not " + base::QuoteInput(v);
      return false;
    }
    return true;
  }
  if (r.Is("--seed")) {
    std::uint64_t seed = 0;
    if (!r.Value(v)) return false;
    if (!ParseNumber(v, seed)) {
      error = "--seed takes a whole number, not " + base::QuoteInput(v);
      return false;
    }
    o.seed = seed;
    return true;
  }
  if (r.Is("--first-date")) {
    if (!r.Value(v)) return false;
    std::string why;
    if (!data::DrawIndexOfDate(v, &why)) {
      error = "--first-date " + base::QuoteInput(v) + " " + why;
      return false;
    }
    o.firstDate = v;
    return true;
  }
  if (r.Is("--date-order")) {
    if (!r.Value(v)) return false;
    if (!data::ParseDateOrder(v)) {
      error = "--date-order takes DMY, MDY or YMD, not " + base::QuoteInput(v);
      return false;
    }
    o.dateOrder = v;
    return true;
  }
  return std::nullopt;
}

// The options whose value is a file name or a text the command reads later.
std::optional<bool> ReadFileOption(OptionReader& r, Options& o, std::string& error) {
  std::string v;
  if (r.Is("--merge")) {
    if (!r.Value(v)) return false;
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
    return true;
  }
  if (r.Is("--check")) {
    if (!r.Value(v)) return false;
    o.ticket = v;
    return true;
  }
  if (r.Is("--report") || r.Is("--period") || r.Is("--to")) {
    if (!r.Value(v)) return false;
    (r.Is("--report") ? o.report : r.Is("--period") ? o.reportPeriod : o.reportTo) = v;
    return true;
  }
  if (r.Is("--tickets")) {
    if (!r.Value(v)) return false;
    if (v.empty()) {
      error = "--tickets needs a file name";
      return false;
    }
    o.reportTickets = v;
    return true;
  }
  if (r.Is("--data") || r.Is("--script") || r.Is("--import") || r.Is("--export")) {
    if (!r.Value(v)) return false;
    if (v.empty()) {
      error = r.Name() + " needs a file name";
      return false;
    }
    if (r.Is("--import") && o.merge) {
      error = "--import and --merge cannot be combined";
      return false;
    }
    (r.Is("--data") ? o.data : r.Is("--script") ? o.script : r.Is("--import") ? o.importFile : o.exportFile) = v;
    return true;
  }
  return std::nullopt;
}

// The options that were each read well but do not go together; false with a reason.
bool CheckCombinations(const Options& o, std::string& error) {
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

// Reads the command line; false with a reason when it is not one halvern takes.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    OptionReader r(args, i, error);
    std::optional<bool> read = ReadFlagOption(r, o, error);
    if (!read) read = ReadCheckedOption(r, o, error);
    if (!read) read = ReadFileOption(r, o, error);
    if (!read) {
      error = "unknown option " + base::QuoteInput(args[i]);
      return false;
    }
    if (!*read) return false;
  }
  return CheckCombinations(o, error);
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
  switch (file.Lock(&error)) {
    case data::HistoryFile::LockResult::Locked:
      return LockOutcome::Locked;
    case data::HistoryFile::LockResult::HeldByOther:
      if (headless) std::cerr << "halvern: " << error << "\n";
      return LockOutcome::Busy;
    case data::HistoryFile::LockResult::Failed:
      break;
  }
  std::cerr << "halvern: cannot lock " << base::EscapeBytes(file.Path()) << ": " << error << "\n";
  return LockOutcome::Failed;
}

// The raise socket of the copies of the window program that run on this history, or empty when there
// is no private place for it.
std::string RaiseSocket(const data::HistoryFile& file) {
  std::string why;
  return platform::RaiseSocketPath("halvern", file.InstanceKey(), why);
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

// The commands that work on the history file and end: --import, --merge, --export, --check and
// --restore-backup. nullopt when the command line asks for none of them.
std::optional<int> RunFileCommand(const Options& options) {
  // --import, --merge and --restore-backup take the history file's lock themselves; --export and --check
  // only read the file, beside a running copy too.
  if (!(options.importFile || options.exportFile || options.ticket || options.restoreBackup)) return std::nullopt;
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

// Opens --script for reading; false, having said why, when it is a folder or cannot be read.
bool OpenScript(const std::string& path, std::ifstream& scriptFile) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << "halvern: the script " << base::QuoteInput(path) << " is a folder, not a file\n";
    return false;
  }
  scriptFile.open(path);
  if (!scriptFile) {
    std::cerr << "halvern: cannot read the script " << base::QuoteInput(path) << ": " << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

// The real window, at the scale asked for (else from the environment), where it was left, with the
// program's icons; nullptr, having said why, when there is no display for it.
std::unique_ptr<platform::Backend> OpenWindow(Options& options, const Program& program) {
  if (options.scale == 0) options.scale = ScaleFromEnvironment();
  std::string error, note;
  const std::optional<platform::WindowPlace> place = ReadWindowPlace(WindowPlacePath());
  const platform::Resources& res = program.GetResources();
  std::vector<platform::ImageDef> icons;
  for (int size : platform::kIconSizes)
    icons.push_back(platform::IconAtSize({res.Icon("ZQ"), res.Icon("ZQ128"), res.Icon("ZQ256")}, size));
#ifdef HALVERN_WIN32_WINDOW
  std::unique_ptr<platform::Backend> sdl =
      platform::MakeWin32Backend(options.scale, res.Icon("ZQ"), error, &note, place ? &*place : nullptr, &icons);
#else
  std::unique_ptr<platform::Backend> sdl =
      platform::MakeSdlBackend(options.scale, res.Icon("ZQ"), error, &note, place ? &*place : nullptr, &icons);
#endif
  if (!sdl) {
    std::cerr << "halvern: cannot open a window (" << error << "); use --headless to run without a display\n";
    return nullptr;
  }
  if (!note.empty()) std::cerr << "halvern: " << note << "\n";
  return sdl;
}

// Reads the history file by the loading rule of every start (none: the built-in history). nullopt, having
// said why, when the file is there but cannot be used now.
std::optional<StartingHistory> LoadStartHistory(data::HistoryFile* file, Program& program, platform::Backend* sdl) {
  if (!file) return StartingHistory{.history = data::BuiltinHistory(), .standIn = true, .refused = false, .notice = ""};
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
    return std::nullopt;
  }
  return loaded;
}

// The history file and its lock. Headless without --data the program keeps the built-in history in
// memory, takes no lock and writes nothing: file stays empty. An exit code when the run ends here.
std::optional<int> OpenHistoryFile(const Options& options, std::unique_ptr<data::HistoryFile>& file) {
  if (options.headless && !options.data) return std::nullopt;
  file = std::make_unique<data::HistoryFile>(options.data ? *options.data : data::DefaultHistoryPath());
  switch (TakeLock(*file, options.headless)) {
    case LockOutcome::Locked:
      return std::nullopt;
    case LockOutcome::Busy:
      // The window program's running copy comes to the front and this one ends, as a second copy always
      // has; a headless run was told the history is in use.
      if (options.headless) return 1;
      if (const std::string socket = RaiseSocket(*file); !socket.empty()) platform::AskToRaise(socket);
      return 0;
    case LockOutcome::Failed:
      return 1;
  }
  return 1;
}

// Runs the started program in the window until it closes, keeping the window's place, or headless on
// the script (--script, else standard input).
int RunStarted(Program& program, platform::Backend* sdl, const Options& options, std::ifstream& scriptFile) {
  if (sdl) {
    const int code = program.Run(*sdl);
    // Kept for the next start, only now that the window closed.
    std::string why;
    if (const auto place = sdl->GetPlace(); place && !WriteWindowPlace(WindowPlacePath(), *place, why))
      std::cerr << "halvern: the window's place is not kept: " << why << "\n";
    return code;
  }
  std::istream& script = options.script ? static_cast<std::istream&>(scriptFile) : std::cin;
  platform::HeadlessBackend backend(script, options.script ? *options.script : "script");
  program.AddScriptCommands(backend);
  backend.KeepOff(data::HistoryFiles(options.data ? *options.data : data::DefaultHistoryPath()));
  return program.Run(backend);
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

  if (const std::optional<int> code = RunFileCommand(options)) return *code;

  // From here on SIGTERM, SIGINT and SIGHUP close the program as the user would, with exit code 0.
  platform::InstallQuitSignals();

  std::ifstream scriptFile;
  if (options.script && !OpenScript(*options.script, scriptFile)) return 1;

  std::unique_ptr<data::HistoryFile> file;
  if (const std::optional<int> code = OpenHistoryFile(options, file)) return *code;

  Program program;

  // The window comes before the history is read, so that no file is set aside by a run that cannot
  // show anything.
  std::unique_ptr<platform::Backend> sdl;
  if (!options.headless && !(sdl = OpenWindow(options, program))) return 1;
  // A second copy started later brings this window to the front through the socket. Without one
  // (no private folder for it) the program runs as well; the second copy then just ends.
  platform::RaiseListener raiseListener;
  if (sdl && file) {
    std::string why;
    const std::string socket = RaiseSocket(*file);
    if (!socket.empty() && raiseListener.Listen(socket, why)) sdl->AcceptRaiseRequests(raiseListener.GetFd());
  }

  std::optional<StartingHistory> start = LoadStartHistory(file.get(), program, sdl.get());
  if (!start) return 1;
  const bool standIn = start->standIn;
  const std::string brokenFileMessage = std::move(start->notice);

  program.Start(std::move(start->history), options.seed ? data::RandomSource(*options.seed) : data::RandomSource(),
                options.headless, file ? SaveTo(*file) : Program::Persist());

  // Shown over the main window before the loop takes any input (headless: on stderr).
  if (!brokenFileMessage.empty())
    program.App().MessageBox(program.App().MainWindow(), brokenFileMessage, shell::kMainCaption);

  // The window says what the built-in history is, until the user has a history of their own or asks it
  // not to (the choice is kept in the user's config folder). Headless runs show nothing.
  if (sdl && standIn && !std::filesystem::exists(NoticeOffPath())) {
    platform::Application& app = program.App();
    app.AtLoopStart([&app] {
      if (app.ExecDialog(shell::kGeneratedHistoryDialog, app.MainWindow()) == shell::kIdDontShowAgain) KeepNoticeOff();
    });
  }

  return RunStarted(program, sdl.get(), options, scriptFile);
}

}  // namespace

int RunProgram(int argc, char** argv, const char* version) {
  // A write past the file-size limit fails with EFBIG, and is told, instead of ending the program with
  // half a file.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  int code = 0;
  try {
    code = Run(argc, argv, version);
  } catch (const shell::RegistrationError& e) {
    // A screen wired in against the screen table: said once, at start, in every build.
    std::cerr << "halvern: " << e.what() << "\n";
    return 1;
  }
  // A run that failed has said why already; one that succeeded fails when its output did not get out.
  if (code == 0 && !StandardOutputWritten()) return 1;
  return code;
}

}  // namespace program
