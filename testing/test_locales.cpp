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

// The environment of the locale `source`.`charmap` made into a temporary
// directory that lives until the process ends; empty when it cannot be made.
std::vector<std::string> MadeLocale(const std::string& source, const std::string& charmap) {
  const std::string localedef = FindLocaledef();
  if (localedef.empty()) return {};
  static TempDir dir;
  const std::string name = source + "." + charmap;
  ProgramRun run;
  run.program = localedef;
  run.arguments = {"-i", source, "-f", charmap, dir.File(name)};
  const ProgramResult result = RunProgram(run);
  std::error_code ignored;
  if (result.exit_code != 0 || !std::filesystem::exists(dir.File(name + "/LC_CTYPE"), ignored)) {
    return {};
  }
  return {"LOCPATH=" + dir.path(), "LC_ALL=" + name};
}

}  // namespace

std::vector<std::string> Koi8rLocale() {
  static const std::vector<std::string> environment = MadeLocale("ru_RU", "KOI8-R");
  return environment;
}

std::vector<std::string> Cp866Locale() {
  static const std::vector<std::string> environment = MadeLocale("ru_RU", "IBM866");
  return environment;
}

std::vector<std::string> RussianUtf8Locale() {
  static const std::vector<std::string> environment = MadeLocale("ru_RU", "UTF-8");
  return environment;
}

std::vector<std::string> EnglishUtf8Locale() {
  static const std::vector<std::string> environment = MadeLocale("en_US", "UTF-8");
  return environment;
}

}  // namespace quillet::testing
