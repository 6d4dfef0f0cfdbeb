// Looks up arbitrary addresses in arbitrary map files and checks the lookup
// against a plain reading of the same bytes: the whole file split into lines
// at once, each line cut to 80 bytes, the entries walked in file order. The
// lookup reads the file in small pieces and decides about a Ctrl-Z only once
// it sees what follows, so line ends, Ctrl-Z runs and long lines that fall
// across its reads are where the two could part.
//
// The first four bytes are the address (segment in the high word); the rest
// is the map file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ending/code_address.h"
#include "ending/map_lookup.h"
#include "platform/file_system.h"
#include "text/char_class.h"
#include "text/number_text.h"
#include "text/text_bytes.h"
#include "text/word_split.h"

namespace {

using quillet::CharClass;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The bytes without their end padding: the run of Ctrl-Z, CR and LF at the
// end, from its first Ctrl-Z on.
std::string_view WithoutPadding(std::string_view bytes) {
  std::size_t cut = bytes.size();
  for (std::size_t i = bytes.size(); i > 0; --i) {
    const char c = bytes[i - 1];
    if (c != quillet::kCtrlZ && c != quillet::kCr && c != quillet::kLf) break;
    if (c == quillet::kCtrlZ) cut = i - 1;
  }
  return bytes.substr(0, cut);
}

std::vector<std::string_view> PlainLines(std::string_view bytes) {
  bytes = WithoutPadding(bytes);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start).substr(0, 80));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start).substr(0, 80));
  return lines;
}

std::int32_t PlainLineOf(std::string_view bytes, std::uint32_t address, std::string& module) {
  constexpr std::string_view kKey = "Line numbers for ";
  const std::uint32_t target = quillet::LinearAddress(address);
  std::string current;
  module.clear();
  std::uint32_t previous = 0;
  std::int32_t previous_line = 0;
  for (const std::string_view line : PlainLines(bytes)) {
    const std::size_t key = line.find(kKey);
    if (key != std::string_view::npos) {
      const std::size_t paren = line.find('(');
      const std::size_t start = key + kKey.size();
      current = paren != std::string_view::npos && paren > start
                    ? std::string(line.substr(start, paren - start).substr(0, 18))
                    : std::string();
      continue;
    }
    if (current.empty() || line.find(':') == std::string_view::npos) continue;
    for (int k = 0; k < 4; ++k) {
      std::int16_t n = static_cast<std::int16_t>(2 * k + 1);
      const std::string_view number = quillet::ExtractWord(line, n, CharClass::Of(" "));
      if (n < 0) continue;
      n = static_cast<std::int16_t>(2 * k + 2);
      const std::string_view word = quillet::ExtractWord(line, n, CharClass::Of(" "));
      const std::uint32_t linear = quillet::LinearAddress(quillet::StrToAddress(word));
      if (previous <= target && target < linear) return previous_line;
      previous = linear;
      const double value = std::trunc(quillet::StrToReal(number));
      previous_line = value > 0 && value <= 2147483647.0 ? static_cast<std::int32_t>(value) : 0;
      module = current;
    }
  }
  module.clear();
  return 0;
}

// The map file of the run, removed when the fuzzer ends.
struct ScratchMap {
  ScratchMap() {
    std::random_device random;
    path = (std::filesystem::temp_directory_path() /
            ("map_lookup_fuzzer-" + std::to_string(random()) + ".map"))
               .string();
  }
  ~ScratchMap() { (void)quillet::platform::DeleteHostFile(path); }
  std::string path;
};

const std::string& MapPath() {
  static const ScratchMap scratch;
  return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t address = static_cast<std::uint32_t>(data[0]) << 24 |
                                static_cast<std::uint32_t>(data[1]) << 16 |
                                static_cast<std::uint32_t>(data[2]) << 8 | data[3];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string& path = MapPath();
  (void)quillet::platform::DeleteHostFile(path);
  Check(quillet::platform::AppendToFile(path, bytes) == 0);

  std::string module;
  const std::int32_t line = quillet::MapLineOf(path, address, module);
  std::string plain_module;
  const std::int32_t plain_line = PlainLineOf(bytes, address, plain_module);
  Check(line == plain_line);
  Check(module == plain_module);
  Check(line >= 0);
  Check(module.size() <= quillet::kMapModuleMax);
  if (line == 0 && module.empty()) return 0;
  Check(!module.empty());
  return 0;
}
