/*
 * Turns the command line into one run of the program and gives the process its exit code.
 * ParseOptions fills Options or gives a reason; RunProgram then either answers help, version,
 * check, import, merge or export and returns, or goes on to the interactive program. That path
 * takes the history lock, opens the window unless headless, loads the history, builds the
 * application and its windows, and runs the event loop on the SDL or headless backend. A bad
 * command line ends with code 2; a script, lock or window that cannot be had ends with 1.
 */
#include "shell/program.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/history_commands.h"
#include "data/history_file.h"
#include "data/random_set.h"
#include "data/ticket_check.h"
#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "shell/commands.h"
#include "shell/inspect.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"

namespace shell {
namespace {

constexpr const char* kUsage =
    "Usage: halvern [--scale N] [--data FILE] [--seed N]\n"
    "       halvern --headless [--script FILE] [--data FILE] [--seed N]\n"
    "       halvern [--data FILE] --import FILE [--dry-run] [--date-order DMY|MDY|YMD]\n"
    "       halvern [--data FILE] --merge FILE [--dry-run] [--date-order DMY|MDY|YMD]\n"
    "       halvern [--data FILE] --export FILE.csv\n"
    "       halvern [--data FILE] --check TICKET\n"
    "       halvern [--data FILE] --check FILE\n"
    "       halvern --help | --version\n"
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
    "  --export FILE    write the stored history to a CSV file\n"
    "  --check TICKET   check six numbers, such as 3,7,15,21,33,40, against every stored draw;\n"
    "                   a FILE of tickets, one a line, checks each of them\n"
    "  --help           show this help\n"
    "  --version        show the program's version\n";

// What the command line asked for. An empty optional means that the option was not given, and
// scale 0 means the same, since ParseOptions refuses 0 as a value. --import and --merge share
// importFile; merge tells them apart.
struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  int scale = 0;
  bool merge = false, dryRun = false;
  std::optional<std::string> data, script, importFile, exportFile, ticket, dateOrder;
  std::optional<std::uint64_t> seed;
};

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves end short of the text and fails. Empty text, a leading blank or plus sign and a
// value too large for T fail as well, and so does a minus sign when T is unsigned.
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
    // Only the first '=' splits, so --data=a=b gives the name --data and the value a=b. An
    // argument without the two leading dashes is left whole.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Takes the text after '=' or else the next argument, moving i past it so that the loop does
    // not read it as an option. The next argument is taken whatever it looks like: --data
    // --headless makes --headless the file name.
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
    // A switch refuses a value, so --headless=0 is an error and does not turn headless on.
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
    } else if (name == "--scale") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.scale) || o.scale < 1 || o.scale > 16) {
        error = "--scale takes a whole number from 1 to 16, not '" + v + "'";
        return false;
      }
    } else if (name == "--seed") {
      std::uint64_t seed = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, seed)) {
        error = "--seed takes a whole number, not '" + v + "'";
        return false;
      }
      o.seed = seed;
    } else if (name == "--dry-run") {
      if (!flag(o.dryRun)) return false;
    } else if (name == "--date-order") {
      if (!value(v)) return false;
      // Parsed here only to refuse a bad value. The text is what is kept; RunProgram parses it
      // again and relies on this test when it dereferences the result.
      if (!data::ParseDateOrder(v)) {
        error = "--date-order takes DMY, MDY or YMD, not '" + v + "'";
        return false;
      }
      o.dateOrder = v;
    } else if (name == "--merge") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--merge needs a file name";
        return false;
      }
      // Catches --import followed by --merge; the test of o.merge further down catches the
      // opposite order.
      if (o.importFile) {
        error = "--import and --merge cannot be combined";
        return false;
      }
      o.importFile = v;
      o.merge = true;
    } else if (name == "--check") {
      if (!value(v)) return false;
      o.ticket = v;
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
      // Quotes the argument as typed, with any "=value" that was cut off name.
      error = "unknown option '" + args[i] + "'";
      return false;
    }
  }
  // Rules between options wait until every argument is read, so the order in which they were given
  // does not matter.
  if (o.script && !o.headless) {
    error = "--script goes with --headless";
    return false;
  }
  const char* importName = o.merge ? "--merge" : "--import";
  if ((o.dryRun || o.dateOrder) && !o.importFile) {
    error = std::string(o.dryRun ? "--dry-run" : "--date-order") + " goes with --import or --merge";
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
  if (o.ticket && (o.importFile || o.exportFile || o.headless)) {
    error = std::string("--check cannot be combined with ") + (o.importFile   ? importName
                                                               : o.exportFile ? "--export"
                                                                              : "--headless");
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
  std::cerr << "halvern: HALVERN_SCALE takes a whole number from 1 to 16, not '" << text
            << "'; the window takes the largest scale that fits\n";
  return 0;
}

// Takes the history file's lock. Held by another copy: this copy ends at once, showing nothing.
enum class LockOutcome { Locked, Busy, Failed };
// Only a real failure is reported. Busy stays silent, and RunProgram turns it into exit code 0,
// where Failed gives 1.
LockOutcome TakeLock(data::HistoryFile& file) {
  std::string error;
  switch (file.lock(&error)) {
    case data::HistoryFile::LockResult::Locked:
      return LockOutcome::Locked;
    case data::HistoryFile::LockResult::HeldByOther:
      return LockOutcome::Busy;
    case data::HistoryFile::LockResult::Failed:
      break;
  }
  std::cerr << "halvern: cannot lock " << file.path() << ": " << error << "\n";
  return LockOutcome::Failed;
}

// Shows a message box over the main window as soon as the loop first waits for input; the box's own
// modal loop then reads its input through this same backend.
class StartupMessage : public platform::Backend {
 public:
  StartupMessage(platform::Backend& inner, std::string text) : inner_(inner), text_(std::move(text)) {}
  bool waitEvent(platform::Application& app, platform::InputEvent& event) override {
    if (!text_.empty()) {
      // The box's modal loop comes back into waitEvent, so text_ must be empty before MessageBox
      // is called, or each wait would open another box. The explicit clear is needed because a
      // moved-from string has no guaranteed content.
      std::string text = std::move(text_);
      text_.clear();
      app.MessageBox(app.MainWindow(), text, kMainCaption);
    }
    return inner_.waitEvent(app, event);
  }
  void present(const platform::Surface& desktop) override { inner_.present(desktop); }
  void setTitle(const std::string& title) override { inner_.setTitle(title); }
  void minimize() override { inner_.minimize(); }

 private:
  platform::Backend& inner_;
  std::string text_;
};

// Adds two script commands that print their answer to standard output, or return false with a
// reason when the arguments are wrong. The handlers hold shell by reference, so it must outlive
// the backend.
void AddHeadlessCommands(platform::HeadlessBackend& backend, Shell& shell) {
  backend.addCommand("state", [&shell](const std::vector<std::string>& args, std::string& reason) {
    if (!args.empty()) {
      reason = "state takes no arguments";
      return false;
    }
    std::cout << StateLine(shell) << std::endl;
    return true;
  });
  backend.addCommand("menustate", [&shell](const std::vector<std::string>& args, std::string& reason) {
    int id = 0;
    // The count is tested first, so args[1] is read only when it exists.
    if (args.size() != 2 || !ParseNumber(args[1], id)) {
      reason = "usage: menustate main|active|owner ID";
      return false;
    }
    std::optional<std::string> word = MenuStateWord(shell, args[0], id);
    if (!word) {
      reason = "menustate: no window '" + args[0] + "' (main, active or owner)";
      return false;
    }
    std::cout << *word << std::endl;
    return true;
  });
}

}  // namespace

// The order of the steps matters: commands that need no window return first, the script is opened
// before the lock is taken, and the lock is held before the history is loaded. Locals declared
// earlier outlive the later ones that refer to them, except app, which is reset by hand at the
// end.
int RunProgram(int argc, char** argv, const std::function<void(Shell&)>& registerScreens, const char* version) {
  Options options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "halvern: " << error << "\n" << kUsage;
    return 2;
  }
  // A command-line error wins over help, so --help with an unknown option still ends with code 2.
  // Help in turn wins over --version.
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "halvern " << version << "\n";
    return 0;
  }

  // --import, --merge and --export take the history file's lock themselves; --check only reads the file.
  if (options.importFile || options.exportFile || options.ticket) {
    std::string path = options.data ? *options.data : data::DefaultHistoryPath();
    if (options.ticket) return data::CheckCommand(*options.ticket, path, std::cout, std::cerr);
    if (options.importFile) {
      data::ImportOptions how;
      how.merge = options.merge;
      how.dryRun = options.dryRun;
      if (options.dateOrder) how.dateOrder = *data::ParseDateOrder(*options.dateOrder);
      return data::ImportCommand(*options.importFile, path, std::cout, std::cerr, how);
    }
    return data::ExportCommand(*options.exportFile, path, std::cout, std::cerr);
  }

  // Declared at this level because the headless backend reads from it until the loop ends.
  std::ifstream scriptFile;
  if (options.script) {
    scriptFile.open(*options.script);
    if (!scriptFile) {
      std::cerr << "halvern: cannot read the script " << *options.script << "\n";
      return 1;
    }
  }

  // The history file and its lock. Headless without --data the program keeps the built-in history in
  // memory, takes no lock and writes nothing.
  std::unique_ptr<data::HistoryFile> file;
  if (!options.headless || options.data) {
    file = std::make_unique<data::HistoryFile>(options.data ? *options.data : data::DefaultHistoryPath());
    switch (TakeLock(*file)) {
      case LockOutcome::Locked:
        break;
      case LockOutcome::Busy:
        return 0;
      case LockOutcome::Failed:
        return 1;
    }
  }

  platform::Resources resources;
  AddProgramResources(resources);

  // The window comes before the history is read, so that no file is set aside by a run that cannot
  // show anything.
  std::unique_ptr<platform::Backend> sdl;
  if (!options.headless) {
    // A scale on the command line keeps the environment from being read. If neither gives one, 0
    // goes on to the backend and stands for as large as fits.
    if (options.scale == 0) options.scale = ScaleFromEnvironment();
    sdl = platform::MakeSdlBackend(options.scale, resources.icon("ZQ"), error);
    if (!sdl) {
      std::cerr << "halvern: cannot open a window (" << error << "); use --headless to run without a display\n";
      return 1;
    }
  }

  std::optional<data::DrawHistory> history;
  std::string brokenFileMessage;
  if (file) {
    // A message from load does not end the run; it is kept until there is a box or standard error
    // to show it.
    data::LoadResult loaded = file->load();
    history = std::move(loaded.history);
    brokenFileMessage = std::move(loaded.message);
  } else {
    history = data::BuiltinHistory();
  }

  // app is declared before state and shell, so leaving the function would destroy it after them;
  // the reset at the end turns that order round.
  auto app = std::make_unique<platform::Application>("ZQ", resources);
  app->setHeadless(options.headless);
  SharedState state(std::move(*history), options.seed ? data::RandomSource(*options.seed) : data::RandomSource());
  // The pointer is only borrowed: file is declared before state and so outlives it. Without a
  // history file persist is not set here.
  if (file) state.persist = [f = file.get()](const data::DrawHistory& h, std::string* why) { return f->save(h, why); };
  Shell shell{*app, state};
  RegisterShellCommands(shell);
  registerScreens(shell);
  app->SetMainWindow(std::make_unique<MainWindow>(shell));

  int exitCode = 0;
  if (options.headless) {
    // No box in this branch, as its modal loop would read the script's events as its own input.
    if (!brokenFileMessage.empty()) std::cerr << brokenFileMessage << "\n";
    std::istream& script = options.script ? static_cast<std::istream&>(scriptFile) : std::cin;
    platform::HeadlessBackend backend(script, options.script ? *options.script : "script");
    AddHeadlessCommands(backend, shell);
    exitCode = app->Run(backend);
    // A nonzero code from the backend wins over the loop's; zero leaves the loop's code standing.
    if (backend.exitCode() != 0) exitCode = backend.exitCode();
  } else if (!brokenFileMessage.empty()) {
    StartupMessage backend(*sdl, brokenFileMessage);
    exitCode = app->Run(backend);
  } else {
    exitCode = app->Run(*sdl);
  }
  // The windows go while the shell and the globals they use still exist.
  app.reset();
  return exitCode;
}

}  // namespace shell
