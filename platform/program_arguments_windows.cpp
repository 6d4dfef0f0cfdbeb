/*
 * Rebuilds the argument list from the process's wide command line, using argv only when splitting
 * that line fails.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    // The ANSI arguments are still better than none.
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> arguments;
  // Index 0 is the program's name. The strings live in the block freed below, so convert first.
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace quillet::platform
