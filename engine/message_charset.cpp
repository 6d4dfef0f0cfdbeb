#include "engine/message_charset.h"

#include <cstdint>
#include <cstring>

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

// For "@CHRS: KOI8-R 2" the name ends at the ':', the value after the blanks is "KOI8-R 2", and
// the cut at the next blank leaves "KOI8-R".
bool KludgeCharset(std::string_view line, Charset& charset) {
  if (line.empty() || (line.front() != '\x01' && line.front() != '@')) return false;
  const std::string_view rest = line.substr(1);
  const std::size_t name_end = rest.find_first_of(": \t");
  // A kludge name with nothing after it is refused here, before its end is used as a position.
  if (name_end == std::string_view::npos || !IsCharsetKludgeName(rest.substr(0, name_end))) {
    return false;
  }
  std::string_view value = AfterBlanks(rest.substr(name_end));
  if (value.starts_with(':')) value = AfterBlanks(value.substr(1));
  return CharsetByName(value.substr(0, value.find_first_of(kBlanks)), charset);
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The bytes of `message` above 127, counted eight at a time.
std::size_t HighBytes(LineList& message) {
  std::size_t high = 0;
  for (std::int32_t i = 1; i <= message.Count(); ++i) {
    const std::string_view line = message.GetLine(i);
    std::size_t at = 0;
    for (; line.size() - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, line.data() + at, sizeof word);
      // Each byte's high bit moved to its low one, then all eight added up
      // in the top byte.
      high += static_cast<std::size_t>((((word & kHighBits) >> 7) * 0x0101010101010101) >> 56);
    }
    for (; at < line.size(); ++at) high += static_cast<unsigned char>(line[at]) >> 7;
  }
  return high;
}

// Whether the message's characters of two bytes or more outnumber its stray
// bytes. A character takes two bytes above 127 or more and a stray byte one,
// so the count stops as soon as those still to come cannot change the
// answer: text in another charset is told after its first third or so. A
// continuation byte without its lead, the most common byte of Cyrillic in
// code page 866, is stray at once.
bool Utf8ByItsBytes(LineList& message) {
  std::size_t left = HighBytes(message);
  std::size_t multibyte = 0;
  std::size_t stray = 0;
  for (std::int32_t i = 1; i <= message.Count() && left > 0; ++i) {
    const std::string_view line = message.GetLine(i);
    std::size_t used = 0;  // the bytes above 127 of this line
    for (std::size_t at = 0; at < line.size();) {
      const auto byte = static_cast<unsigned char>(line[at]);
      if (byte < 0x80) {
        ++at;
        continue;
      }
      const std::size_t before = at;
      if (byte < 0xC0) {
        ++at;
        ++stray;
      } else if (DecodeUtf8(line, at) == kInvalidUtf8) {
        ++stray;
      } else {
        ++multibyte;
      }
      used += at - before;
    }
    left -= used;
    if (multibyte + left / 2 <= stray) return false;
    if (multibyte > stray + left) return true;
  }
  return multibyte > stray;
}

}  // namespace

Charset MessageCharset(LineList& message, Charset fallback, CharsetOrder order) {
  if (order == CharsetOrder::kBytesFirst && Utf8ByItsBytes(message)) return Charset::kUtf8;
  const std::int32_t count = message.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string_view line = message.GetLine(i);
    if (Charset named{}; KludgeCharset(line, named)) return named;
  }
  // With the bytes first, a message of valid UTF-8 with a character of two
  // bytes is UTF-8 already.
  if (order == CharsetOrder::kBytesFirst) return fallback;
  Utf8Check check;
  for (std::int32_t i = 1; i <= count && check.valid; ++i) check.Add(message.GetLine(i));
  return check.valid && check.multibyte ? Charset::kUtf8 : fallback;
}

}  // namespace quillet
