#include "engine/message_charset.h"

#include "text/utf8.h"

namespace quillet {
namespace {

constexpr std::string_view kKludgeCharsetNames[] = {"CHRS", "CHARSET"};
constexpr std::string_view kBlanks = " \t";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameAsciiName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool IsCharsetKludgeName(std::string_view name) {
  for (const std::string_view known : kKludgeCharsetNames) {
    if (SameAsciiName(name, known)) return true;
  }
  return false;
}

// What follows `text`'s leading blanks.
std::string_view AfterBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

bool KludgeCharset(std::string_view line, Charset& charset) {
  if (line.empty() || (line.front() != '\x01' && line.front() != '@')) return false;
  const std::string_view rest = line.substr(1);
  const std::size_t name_end = rest.find_first_of(": \t");
  if (name_end == std::string_view::npos || !IsCharsetKludgeName(rest.substr(0, name_end))) {
    return false;
  }
  std::string_view value = AfterBlanks(rest.substr(name_end));
  if (value.starts_with(':')) value = AfterBlanks(value.substr(1));
  return CharsetByName(value.substr(0, value.find_first_of(kBlanks)), charset);
}

Utf8Count CountUtf8(LineList& message) {
  Utf8Count count;
  for (std::int32_t i = 1; i <= message.Count(); ++i) {
    const std::string_view line = message.GetLine(i);
    for (std::size_t at = 0; at < line.size();) {
      if (static_cast<unsigned char>(line[at]) < 0x80) {
        ++at;
        continue;
      }
      if (DecodeUtf8(line, at) == kInvalidUtf8) {
        ++count.stray;
      } else {
        ++count.multibyte;
      }
    }
  }
  return count;
}

Charset MessageCharset(LineList& message, Charset fallback, CharsetOrder order) {
  if (order == CharsetOrder::kBytesFirst) {
    const Utf8Count bytes = CountUtf8(message);
    if (bytes.multibyte > bytes.stray) return Charset::kUtf8;
  }
  const std::int32_t count = message.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string_view line = message.GetLine(i);
    if (Charset named{}; KludgeCharset(line, named)) return named;
  }
  Utf8Check check;
  for (std::int32_t i = 1; i <= count && check.valid; ++i) check.Add(message.GetLine(i));
  return check.valid && check.multibyte ? Charset::kUtf8 : fallback;
}

}  // namespace quillet
