// The lookup reads the map file once from the start, in small fixed reads,
// keeping only the previous entry: the file may be large, and the lookup runs
// while the program ends, possibly because memory ran out. It reads at most
// kMapFileMax bytes, and only from a regular file, so that it always ends. Each line is cut to
// its first 80 bytes; CR, LF and CR LF all end a line, and Ctrl-Z ends the
// data only where nothing but Ctrl-Z, CR and LF follows it, as in every text
// file of the system.
#include "ending/map_lookup.h"

#include <cmath>
#include <limits>

#include "ending/code_address.h"
#include "platform/file_system.h"
#include "text/char_class.h"
#include "text/number_text.h"
#include "text/short_text.h"
#include "text/text_bytes.h"
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr std::string_view kSectionKey = "Line numbers for ";
constexpr CharClass kWordDelimiters = CharClass::Of(" ");
constexpr int kPairsPerLine = 4;
// The code of invalid data in a file, for a map file too large to be one.
constexpr std::int16_t kNotAMapFile = platform::kNotARegularFile;

// Never destroyed: the error report looks the map file up at the end of
// the run, which may come after the destructors of static objects.
std::string& DefaultMapFileName() {
  static auto* name = new std::string;
  return *name;
}

// The whole part of the number in `word`; 0 when it is none, negative or
// out of range.
std::int32_t LineNumberOf(std::string_view word) {
  const double value = std::trunc(StrToReal(word));
  if (!(value > 0)) return 0;
  if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

// Follows the entries line by line until two consecutive ones enclose the
// target.
class MapScan {
 public:
  MapScan(std::uint32_t target, std::string& module) : target_(target), module_(module) {
    module_.clear();
  }

  // True when the answer is found (then line() holds it).
  bool TakeLine(std::string_view line) {
    const std::size_t key = line.find(kSectionKey);
    if (key != std::string_view::npos) {
      const std::size_t start = key + kSectionKey.size();
      const std::size_t paren = line.find('(');
      current_module_.clear();
      if (paren != std::string_view::npos && paren > start) {
        current_module_ = ShortText(line.substr(start, paren - start), kMapModuleMax);
      }
      return false;
    }
    if (current_module_.empty() || line.find(':') == std::string_view::npos) return false;
    for (int k = 0; k < kPairsPerLine; ++k) {
      std::int16_t number_word = static_cast<std::int16_t>(2 * k + 1);
      const std::string_view number = ExtractWord(line, number_word, kWordDelimiters);
      if (number_word < 0) continue;
      std::int16_t address_word = static_cast<std::int16_t>(2 * k + 2);
      const std::string_view address = ExtractWord(line, address_word, kWordDelimiters);
      const std::uint32_t linear = LinearAddress(StrToAddress(address));
      if (previous_linear_ <= target_ && target_ < linear) return true;
      previous_linear_ = linear;
      previous_line_ = LineNumberOf(number);
      module_ = current_module_;
    }
    return false;
  }

  std::int32_t line() const { return previous_line_; }

 private:
  const std::uint32_t target_;
  std::string& module_;
  std::string current_module_;
  std::uint32_t previous_linear_ = 0;
  std::int32_t previous_line_ = 0;
};

// Splits bytes into lines for the scan, byte by byte, with memory of its
// own for one cut line only. A run of Ctrl-Z, CR and LF that begins with a
// Ctrl-Z is held back until a byte of another kind shows that it is text;
// at the end of the data it is padding, and the data ends at its first
// Ctrl-Z. Of a run that turns out to be text only its Ctrl-Zs before its
// first line end and after its last one can reach a line the scan looks at:
// the lines in between hold nothing but Ctrl-Zs, which is neither a header
// nor an entry. So the splitter keeps just those two counts.
class MapLineSplitter {
 public:
  explicit MapLineSplitter(MapScan& scan) : scan_(scan) {}

  // True when the scan has found its answer.
  bool Add(char byte) {
    if (held_ && Hold(byte)) return false;
    if (held_ && Release()) return true;
    if (byte == kCtrlZ) {
      held_ = true;
      after_cr_ = false;
      lead_marks_ = 1;
      return false;
    }
    if (byte == '\n' && after_cr_) {  // the LF of a CR LF
      after_cr_ = false;
      return false;
    }
    after_cr_ = byte == '\r';
    if (byte == '\r' || byte == '\n') return TakeLine();
    Append(byte, 1);
    return false;
  }

  // At the end of the data: the last line without its line end.
  bool Finish() { return size_ > 0 && TakeLine(); }

 private:
  // Takes `byte` into the held run; false when it is of another kind.
  bool Hold(char byte) {
    if (byte == kCtrlZ) {
      after_cr_ = false;
      ++(run_has_line_end_ ? tail_marks_ : lead_marks_);
      return true;
    }
    if (byte != '\r' && byte != '\n') return false;
    if (byte == '\r' || !after_cr_) {
      run_has_line_end_ = true;
      tail_marks_ = 0;
    }
    after_cr_ = byte == '\r';
    return true;
  }

  // The held run is text after all; true when the scan is done.
  bool Release() {
    held_ = false;
    Append(kCtrlZ, lead_marks_);
    const bool ended = run_has_line_end_;
    const std::size_t tail = tail_marks_;
    lead_marks_ = tail_marks_ = 0;
    run_has_line_end_ = false;
    if (!ended) return false;
    if (TakeLine()) return true;
    Append(kCtrlZ, tail);
    return false;
  }

  bool TakeLine() {
    const bool found = scan_.TakeLine(std::string_view(line_, size_));
    size_ = 0;
    return found;
  }

  void Append(char byte, std::size_t count) {
    for (; count > 0 && size_ < kMapLineMax; --count) line_[size_++] = byte;
  }

  MapScan& scan_;
  char line_[kMapLineMax] = {};
  std::size_t size_ = 0;
  bool after_cr_ = false;
  bool held_ = false;
  bool run_has_line_end_ = false;
  std::size_t lead_marks_ = 0;
  std::size_t tail_marks_ = 0;
};

}  // namespace

void SetDefaultMapFile(std::string_view name) { DefaultMapFileName() = std::string(name); }

const std::string& DefaultMapFile() { return DefaultMapFileName(); }

std::int32_t MapLineOf(std::string_view map_file, std::uint32_t address, std::string& module) {
  module.clear();
  const std::string_view name =
      map_file.empty() ? std::string_view(DefaultMapFileName()) : map_file;
  // An unnamed file would be standard input: the default file is missing.
  if (name.empty()) return -2;
  // Only a regular file of a map's size is read: a FIFO, a device or a file
  // that grows without end must not hold up the report of an error.
  platform::HostFile file;
  const std::int16_t open_code =
      platform::OpenHostFile(name, platform::HostOpen::kReadRegular, file);
  if (open_code != 0) return -open_code;
  std::uint64_t size = 0;
  if (platform::HostFileSize(file, size) != 0 || size > kMapFileMax) {
    (void)platform::CloseHostFile(file);
    return -kNotAMapFile;
  }

  MapScan scan(LinearAddress(address), module);
  MapLineSplitter lines(scan);
  char buffer[4096];
  bool found = false;
  std::int16_t code = 0;
  while (!found) {
    std::size_t got = 0;
    code = platform::ReadHostFile(file, buffer, sizeof buffer, got);
    if (code != 0) break;
    if (got == 0) {
      found = lines.Finish();
      break;
    }
    for (std::size_t i = 0; i < got && !found; ++i) found = lines.Add(buffer[i]);
  }
  (void)platform::CloseHostFile(file);
  if (code != 0) return -code;
  if (found) return scan.line();
  module.clear();
  return 0;
}

}  // namespace quillet
