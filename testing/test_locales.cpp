#include "testing/test_locales.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "testing/program_runner.h"
#include "testing/temp_dir.h"

namespace quillet::testing {
namespace {

// localedef on the search path, or empty.
std::string FindLocaledef() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(0, colon)) / "localedef";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  return {};
}

}  // namespace

std::vector<std::string> Koi8rLocale() {
  static const std::vector<std::string> environment = [] {
    const std::string localedef = FindLocaledef();
    if (localedef.empty()) return std::vector<std::string>{};
    // Lives until the process ends; the temporary directory goes with it.
    static TempDir dir;
    ProgramRun run;
    run.program = localedef;
    run.arguments = {"-i", "ru_RU", "-f", "KOI8-R", dir.File("ru_RU.KOI8-R")};
    const ProgramResult result = RunProgram(run);
    std::error_code ignored;
    if (result.exit_code != 0 ||
        !std::filesystem::exists(dir.File("ru_RU.KOI8-R/LC_CTYPE"), ignored)) {
      return std::vector<std::string>{};
    }
    return std::vector<std::string>{"LOCPATH=" + dir.path(), "LC_ALL=ru_RU.KOI8-R"};
  }();
  return environment;
}

}  // namespace quillet::testing
