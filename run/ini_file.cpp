// Every operation first gets the file's lines: the cached list when the file
// is in the text-file cache, else a list read for the call alone. It then
// walks the lines from the top: the first header of the section, then the
// section's lines down to the next line that begins with "[". Lines are
// compared in their trimmed form and without regard to letter case, one byte
// at a time, so that walking a file allocates nothing per line.
#include "run/ini_file.h"

#include <array>

#include "lists/line_list.h"
#include "storage/file_cache.h"
#include "storage/file_charset.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "storage/text_file.h"
#include "storage/text_file_mode.h"
#include "text/cp866_literal.h"
#include "text/text_case.h"
#include "text/trimming.h"

namespace quillet {
namespace {

// The cache writes the settings file back by replacing it whole, keeping the
// previous version as a backup, with the line end of its own first line; a
// fresh copy is written back the same way. Lines are read as they stand: no
// case change, no trimming; a settings file is a regular file, a FIFO or a
// device is refused under its name (the cache reads only regular files).
constexpr OpenMode kIniWriteBack = OpenMode::kReplace;

struct BoolWords {
  std::string_view false_word;
  std::string_view true_word;
};
constexpr std::array<BoolWords, 4> kBoolWords = {{
    {"false", "true"},
    {"нет"_cp866, "да"_cp866},
    {"No", "Yes"},
    {"0", "1"},
}};

// Whether the read failed only because the file or its directory does not
// exist yet: then there is nothing to lose and a write may create the file.
bool IsMissingFile(ResultCode result) { return result == -2 || result == -3; }

bool SameUpper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

bool BeginsWith(std::string_view text, char byte) { return !text.empty() && text.front() == byte; }

// The name of a section header line, or false when the line is none.
bool HeaderName(std::string_view line, std::string_view& name) {
  const std::string_view text = Trim(line);
  if (!BeginsWith(text, '[')) return false;
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return false;
  name = text.substr(1, close - 1);
  return true;
}

// The position of the first header of `section`, or 0.
std::int32_t FindSection(LineList& lines, std::string_view section) {
  const std::int32_t count = lines.Count();
  for (std::int32_t p = 1; p <= count; ++p) {
    std::string_view name;
    if (HeaderName(lines.GetLine(p), name) && SameUpper(name, section)) return p;
  }
  return 0;
}

// Whether the trimmed line is an entry of `key`; `equals` receives the
// position of its first "=".
bool IsEntryOf(std::string_view text, std::string_view key, std::size_t& equals) {
  equals = text.find('=');
  return equals != std::string_view::npos && SameUpper(text.substr(0, equals), key);
}

std::string NameOrDefault(std::string_view file_name) {
  return file_name.empty() ? DefaultIniName() : std::string(file_name);
}

enum class Access { kRead, kWrite };

// The lines of the file for one call.
class IniLines {
 public:
  IniLines(std::string_view file_name, Access access) : name_(NameOrDefault(file_name)) {
    if (CachedFile* cached = FindCachedFile(name_)) {
      // Every write call marks the cached file, so that it is written back at
      // the end even when this call changes nothing.
      if (access == Access::kWrite) {
        cached->Modified = true;
        if (cached->Lines == nullptr) NewList(cached->Lines);
      }
      lines_ = cached->Lines.get();
      cached_ = true;
      return;
    }
    result_ = ReadLines(name_, fresh_, kRegularOnly, line_end_);
    charset_ = DecodeLines(fresh_);
    if (result_ == 0 || (access == Access::kWrite && IsMissingFile(result_))) {
      if (fresh_ == nullptr) NewList(fresh_);
      lines_ = fresh_.get();
    }
  }

  // The lines, or nullptr when the file could not be read.
  LineList* lines() const { return lines_; }
  // The result of getting the lines.
  ResultCode result() const { return result_; }

  // After a change: a cached file is written at the end, a fresh copy now.
  ResultCode Finish() {
    if (cached_) return 0;
    const LineListVar lines = EncodeLines(fresh_.get(), charset_);
    return WriteAllLines(name_, lines.get(),
                         {.mode = kIniWriteBack, .line_end = LineEndText(line_end_)});
  }

 private:
  std::string name_;
  LineListVar fresh_;
  FileCharset charset_;
  LineList* lines_ = nullptr;
  ResultCode result_ = 0;
  LineEnd line_end_ = LineEnd::kNone;
  bool cached_ = false;
};

// The number of a value text, or false when the text is not one.
bool ParseNumber(std::string_view text, std::int32_t& value) {
  text = TrimLeft(text);
  bool negative = false;
  if (BeginsWith(text, '+') || BeginsWith(text, '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  if (BeginsWith(text, '$')) {
    text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text) {
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        return false;
      }
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
      if (magnitude > 0xFFFFFFFFU) return false;
    }
    // A hexadecimal number is the 32-bit pattern: "$FFFFFFFF" is -1.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0U - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  if (text.empty()) return false;
  const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > limit) return false;
  }
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
  return true;
}

}  // namespace

std::string DefaultIniName() { return ChangeExt(HomeProgramPath(), ".ini"); }

ResultCode IniOpen(std::string_view file_name) {
  const std::string name = NameOrDefault(file_name);
  CachedFile* record = nullptr;
  const ResultCode result = OpenCachedFile(name, kIniWriteBack, record);
  // A file that exists but could not be read whole must not be replaced by
  // what the program writes at the end: leave it out of the cache.
  if (result != 0 && !IsMissingFile(result)) (void)ReleaseCachedFile(name);
  return result;
}

std::string IniReadString(std::string_view section, std::string_view key,
                          std::string_view default_value, std::string_view file_name) {
  IniLines file(file_name, Access::kRead);
  LineList* lines = file.lines();
  if (lines == nullptr) return ShortText(default_value);
  const std::int32_t header = FindSection(*lines, Trim(CutView(section)));
  if (header == 0) return ShortText(default_value);
  const std::string_view wanted_key = Trim(CutView(key));
  const std::int32_t count = lines->Count();
  for (std::int32_t p = header + 1; p <= count; ++p) {
    const std::string_view text = Trim(lines->GetLine(p));
    if (BeginsWith(text, '[')) break;
    std::size_t equals = 0;
    if (IsEntryOf(text, wanted_key, equals)) return ShortText(text.substr(equals + 1));
  }
  return ShortText(default_value);
}

bool IniReadBool(std::string_view section, std::string_view key, bool default_value,
                 std::string_view file_name) {
  const std::string text = IniReadString(section, key, default_value ? "1" : "0", file_name);
  const std::string_view word = Trim(text);
  for (const BoolWords& pair : kBoolWords) {
    if (SameUpper(word, pair.false_word)) return false;
    if (SameUpper(word, pair.true_word)) return true;
  }
  return default_value;
}

std::int32_t IniReadInt(std::string_view section, std::string_view key, std::int32_t default_value,
                        std::string_view file_name) {
  const std::string text = IniReadString(section, key, std::to_string(default_value), file_name);
  std::int32_t value = 0;
  return ParseNumber(text, value) ? value : default_value;
}

ResultCode IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view file_name) {
  section = CutView(section);
  key = CutView(key);
  value = CutView(value);
  IniLines file(file_name, Access::kWrite);
  LineList* lines = file.lines();
  if (lines == nullptr) return file.result();

  // Entry lines are built whole: a cut line could lose the "]" of a header or
  // the end of a value.
  const std::string_view wanted_key = Trim(key);
  const bool comment = BeginsWith(wanted_key, ';');
  std::string entry(key);
  if (!comment) entry += '=';
  entry += value;

  const std::int32_t header = FindSection(*lines, Trim(section));
  if (header == 0) {
    if (lines->Count() > 0) lines->AddLine("");
    lines->AddLine("[" + std::string(section) + "]");
    lines->AddLine(std::string(key) + "=" + std::string(value));
    return file.Finish();
  }

  const std::int32_t count = lines->Count();
  for (std::int32_t p = header + 1; p <= count; ++p) {
    const std::string_view text = Trim(lines->GetLine(p));
    if (comment && BeginsWith(text, ';') && SameUpper(text, Trim(entry))) {
      return file.result();  // the comment is there already
    }
    if (BeginsWith(text, '[')) {
      // The entry goes in front of the section's last line, which in a file
      // laid out by this module is the empty line before the next header.
      lines->InsertLine(entry, p - 1 > header ? p - 1 : p);
      return file.Finish();
    }
    std::size_t equals = 0;
    if (!comment && IsEntryOf(text, wanted_key, equals)) {
      // The key keeps its letter case as the file has it.
      lines->ReplaceLine(std::string(text.substr(0, equals + 1)) + std::string(value), p);
      return file.Finish();
    }
  }
  lines->AddLine(entry);
  return file.Finish();
}

ResultCode IniWriteBool(std::string_view section, std::string_view key, bool value,
                        std::string_view file_name) {
  return IniWriteString(section, key, value ? "Yes" : "No", file_name);
}

ResultCode IniWriteInt(std::string_view section, std::string_view key, std::int32_t value,
                       std::string_view file_name) {
  return IniWriteString(section, key, std::to_string(value), file_name);
}

}  // namespace quillet
