// Literal searches. The case-insensitive ones compare bytes through the
// upper-case table instead of building upper-cased copies, so a search
// allocates nothing whatever the length of the line. An empty text to find
// is found nowhere: a blank rule or list item must not match every line.
#include "text/text_search.h"

#include <cstddef>

#include "text/short_text.h"
#include "text/text_case.h"
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

unsigned char Upper(char byte) { return kUpperCaseMap[static_cast<unsigned char>(byte)]; }

// 0-based index of the first case-insensitive occurrence of `find` in `text`
// at or after `from`, or kNotFound.
std::size_t FindNoCase(std::string_view find, std::string_view text, std::size_t from = 0) {
  if (find.empty() || find.size() > text.size()) return kNotFound;
  const unsigned char head = Upper(find[0]);
  const std::size_t last_start = text.size() - find.size();
  for (std::size_t s = from; s <= last_start; ++s) {
    if (Upper(text[s]) != head) continue;
    std::size_t j = 1;
    while (j < find.size() && Upper(text[s + j]) == Upper(find[j])) ++j;
    if (j == find.size()) return s;
  }
  return kNotFound;
}

std::int32_t ToPosition(std::size_t index) {
  return index == kNotFound ? 0 : static_cast<std::int32_t>(index + 1);
}

// The word-start test on the first occurrence at 0-based `index`.
bool StartsWord(std::string_view text, std::size_t index) {
  return index == 0 ||
         !(kLetterChars.Contains(text[index - 1]) || kDigitChars.Contains(text[index - 1]));
}

}  // namespace

std::int32_t PosNoCase(std::string_view find, std::string_view text) {
  return ToPosition(FindNoCase(find, text));
}

std::int32_t PosBounded(std::string_view find, std::string_view text, const CharClass& not_before,
                        const CharClass& not_after) {
  if (find.empty()) return 0;
  const std::size_t index = text.find(find);
  if (index == std::string_view::npos) return 0;
  if (index > 0 && not_before.Contains(text[index - 1])) return 0;
  const std::size_t end = index + find.size();
  if (end < text.size() && not_after.Contains(text[end])) return 0;
  return ToPosition(index);
}

std::int32_t PosAtWordStart(std::string_view find, std::string_view text) {
  if (find.empty()) return 0;
  const std::size_t index = text.find(find);
  if (index == std::string_view::npos || !StartsWord(text, index)) return 0;
  return ToPosition(index);
}

bool OccursAtWordStart(std::string_view find, std::string_view text) {
  return PosAtWordStart(find, text) > 0;
}

std::int32_t NthPos(std::string_view find, std::string_view text, std::uint16_t n) {
  if (find.empty() || find.size() > text.size()) return 0;
  const std::uint32_t wanted = n == 0 ? 1 : n;
  std::uint32_t seen = 0;
  // Every start position is tried, so overlapping occurrences count.
  for (std::size_t s = text.find(find); s != std::string_view::npos; s = text.find(find, s + 1)) {
    if (++seen == wanted) return ToPosition(s);
  }
  return 0;
}

bool AnyItemOccurs(std::string_view list, std::string_view text) {
  FieldScanner items(list, kListSeparators);
  std::string_view item;
  while (items.Next(item)) {
    if (FindNoCase(item, text) != kNotFound) return true;
  }
  return false;
}

bool AnyItemAtWordStart(std::string_view list, std::string_view text) {
  // Upper-casing keeps letters letters and changes no digit, quote or
  // separator, so comparing through the table equals searching the
  // upper-cased item in the upper-cased text.
  FieldScanner items(list, kListSeparators);
  std::string_view item;
  while (items.Next(item)) {
    const std::size_t index = FindNoCase(item, text);
    if (index != kNotFound && StartsWord(text, index)) return true;
  }
  return false;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement, std::int32_t& count) {
  count = 0;
  std::string out = ShortText(text);
  std::size_t from = 0;
  for (std::size_t index = FindNoCase(pattern, out, from); index != kNotFound;
       index = FindNoCase(pattern, out, from)) {
    out.replace(index, pattern.size(), replacement);
    CutShort(out);
    ++count;
    // Go on behind the inserted text, so that a replacement holding the
    // pattern is not replaced again and the loop ends.
    from = index + replacement.size();
    if (from > out.size()) break;
  }
  return out;
}

bool ConsistsOf(std::string_view text, const CharClass& members) {
  if (text.empty()) return false;
  for (char byte : text) {
    if (!members.Contains(byte)) return false;
  }
  return true;
}

}  // namespace quillet
