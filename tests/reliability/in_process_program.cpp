/*
 * Starts the program on a file's history or the built-in one, then runs it on a headless backend
 * whose script stream calls the callback for a line only when the previous one is used up.
 */
#include "reliability/in_process_program.h"

#include <istream>
#include <stdexcept>

#include "platform/backend/headless_backend.h"

namespace reliability {
namespace {

// A stream whose text is produced a line at a time, when the reader gets to it.
class LineSource : public std::streambuf {
 public:
  explicit LineSource(const InProcessProgram::NextLine& next) : next_(next) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::optional<std::string> line = next_();
    if (!line) return traits_type::eof();
    // The added newline keeps the buffer non-empty even for an empty line, so the read of *gptr()
    // below is valid.
    line_ = *line + "\n";
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  const InProcessProgram::NextLine& next_;
  std::string line_;
};

}  // namespace

InProcessProgram::InProcessProgram(std::uint64_t seed, const std::string& dataPath) {
  std::optional<data::DrawHistory> history;
  if (!dataPath.empty()) {
    file_ = std::make_unique<data::HistoryFile>(dataPath);
    std::string error;
    if (file_->Lock(&error) != data::HistoryFile::LockResult::Locked) throw std::runtime_error(error);
    data::LoadResult loaded = file_->Load();
    // Any message from the load ends construction, even if a history came with it.
    if (!loaded.message.empty()) throw std::runtime_error(loaded.message);
    history = std::move(loaded.history);
  } else {
    history = data::BuiltinHistory();
  }
  // file_ is declared before program_, so it is destroyed after the program that was given it to
  // save to.
  program_.Start(std::move(*history), data::RandomSource(seed), true,
                 file_ ? program::SaveTo(*file_) : program::Program::Persist());
}

int InProcessProgram::Run(const NextLine& nextLine) {
  LineSource source(nextLine);
  std::istream script(&source);
  platform::HeadlessBackend backend(script, "soak");
  program_.AddScriptCommands(backend);
  return program_.Run(backend);
}

}  // namespace reliability
