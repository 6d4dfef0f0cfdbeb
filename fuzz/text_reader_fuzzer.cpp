// Fuzzes the text-file reader over arbitrary bytes and line options.
//
// The first four bytes of the input are the line options (little-endian), the
// rest is the file. The bytes are split in memory and read from a file with
// ReadLines; both must give the same lines and the same first line end.
// Every line holds no CR and no LF, and is no longer than the bytes it came
// from; with StripComments it holds no ';', with SkipEmptyLines or
// StripComments it is not empty. Without line bits the lines joined back
// with the line end each one had (CR LF, LF, CR, or none for the last) give
// the input without its end padding (from the first Ctrl-Z that only Ctrl-Z,
// CR and LF follow), and the first line end is the first one of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "lists/line_list.h"
#include "storage/text_file.h"
#include "storage/text_lines.h"
#include "text/text_bytes.h"

namespace {

using quillet::LineList;
using quillet::LineListVar;
using quillet::LineOptions;

// The scratch file, in a directory of its own that goes when the process
// ends (the name is never destroyed, so the clean-up can still use it).
const std::string& FileName() {
  static const std::string* const name = [] {
    std::random_device random;
    const auto dir =
        std::filesystem::temp_directory_path() / ("quillet-text-fuzz-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    auto* file = new std::string((dir / "input.txt").string());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::path(FileName()).parent_path(), ignored);
    });
    return file;
  }();
  return *name;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsPadding(char c) { return c == quillet::kCtrlZ || c == quillet::kCr || c == quillet::kLf; }

// Where the text ends: at the earliest Ctrl-Z of the run of padding bytes
// that ends the data.
std::size_t TextEnd(std::string_view data) {
  std::size_t cut = data.size();
  for (std::size_t i = data.size(); i > 0 && IsPadding(data[i - 1]); --i) {
    if (data[i - 1] == quillet::kCtrlZ) cut = i - 1;
  }
  return cut;
}

quillet::LineEnd CheckJoinsBack(LineList& lines, std::string_view data) {
  const std::size_t cut = TextEnd(data);
  quillet::LineEnd first = quillet::LineEnd::kNone;
  std::size_t at = 0;
  for (std::int32_t p = 1; p <= lines.Count(); ++p) {
    const std::string_view line = lines.GetLine(p);
    Check(data.substr(at, line.size()) == line);
    at += line.size();
    if (at < cut) {
      const bool pair = data[at] == '\r' && at + 1 < cut && data[at + 1] == '\n';
      Check(data[at] == '\r' || data[at] == '\n');
      if (first == quillet::LineEnd::kNone) {
        first = pair ? quillet::LineEnd::kCrLf
                     : (data[at] == '\r' ? quillet::LineEnd::kCr : quillet::LineEnd::kLf);
      }
      at += pair ? 2 : 1;
    }
  }
  Check(at == cut);
  return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  LineOptions mode = quillet::kLinesAsIs;
  for (int i = 3; i >= 0; --i) mode = (mode << 8) | bytes[i];
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 4, size - 4);

  auto buffer = std::unique_ptr<char[]>(new char[data.size()]);
  std::memcpy(buffer.get(), data.data(), data.size());
  LineList split;
  const quillet::LineEnd first = quillet::AddTextLines(split, std::move(buffer), data.size(), mode);
  for (std::int32_t p = 1; p <= split.Count(); ++p) {
    const std::string_view line = split.GetLine(p);
    Check(line.find_first_of("\r\n") == std::string_view::npos);
    Check(line.size() <= data.size());
    if ((mode & quillet::kStripComments) != 0) Check(line.find(';') == std::string_view::npos);
    if ((mode & (quillet::kStripComments | quillet::kSkipEmptyLines)) != 0) Check(!line.empty());
  }
  if ((mode & quillet::kLineBits) == 0) Check(CheckJoinsBack(split, data) == first);

  {
    std::ofstream out(FileName(), std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  LineListVar read;
  quillet::LineEnd read_first = quillet::LineEnd::kNone;
  const quillet::ResultCode code = quillet::ReadLines(FileName(), read, mode, read_first);
  Check(read != nullptr);
  Check(code == 0);
  Check(read_first == first);
  Check(read->Count() == split.Count());
  for (std::int32_t p = 1; p <= split.Count(); ++p) Check(read->GetLine(p) == split.GetLine(p));
  return 0;
}
