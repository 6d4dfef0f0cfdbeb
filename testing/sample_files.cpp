#include "testing/sample_files.h"

#include <fstream>
#include <iterator>

#include "testing/program_runner.h"

namespace quillet::testing {

std::filesystem::path SamplePath(std::string_view name) {
  return std::filesystem::path(SourceDir()) / "examples" / name;
}

std::string ReadSample(std::string_view name) {
  std::ifstream file(SamplePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void CopySampleRules(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(SamplePath(""))) {
    if (entry.path().extension() != ".dat") continue;
    std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace quillet::testing
