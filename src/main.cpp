// Program entry: the command line, the screens and the report, all in program/.
#include "program/run_program.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs what windows.h defines first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// On Windows the arguments come as UTF-16 and are handed on as UTF-8, as the program reads every name;
// the standard streams carry bytes as they are, without turning "\n" into "\r\n".
int main(int, char**) {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; wide && i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? std::size_t(size - 1) : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return program::RunProgram(int(args.size()), argv.data(), HALVERN_VERSION);
}
#else
int main(int argc, char** argv) { return program::RunProgram(argc, argv, HALVERN_VERSION); }
#endif
