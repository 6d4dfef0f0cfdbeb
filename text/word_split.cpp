// Fields follow the rules of the system's lists: a field that begins with a
// double quote runs to its closing quote, delimiters inside it do not split,
// a doubled quote inside it stays in the field as two bytes, and the
// enclosing quotes are dropped. The scan is one pass with a quoted flag; at
// each byte the three cases (delimiter outside quotes, quote inside quotes,
// quote outside quotes) are tested in this order and at most one applies, so
// a quote that closes quoting is never taken to open it again.
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr char kQuote = '"';

}  // namespace

bool FieldScanner::Next(std::string_view& field) {
  const std::size_t length = text_.size();
  // Positions below count from 1, as the rules are stated in them; at(p) is
  // the byte at position p.
  auto at = [this](std::size_t p) { return text_[p - 1]; };
  auto is_delimiter = [this](char byte) { return delimiters_.Contains(byte); };

  std::size_t i = next_ + 1;
  if (i > length) return false;

  const std::size_t first = at(i) == kQuote ? i + 1 : i;
  while (i <= length) {
    const char byte = at(i);
    if (is_delimiter(byte) && !quoted_) break;
    if (byte == kQuote && quoted_) {
      if (i < length && at(i + 1) == kQuote) {
        ++i;  // a doubled quote: both bytes stay in the field
      } else if (i == length || is_delimiter(at(i + 1))) {
        quoted_ = false;  // the closing quote
      }
    } else if (byte == kQuote) {
      if (i == 1 || is_delimiter(at(i - 1)) || at(i - 1) == kQuote) quoted_ = true;
    }
    ++i;
  }

  const std::size_t k = i > length ? length : i;
  std::size_t last = k;  // may stand below first: the field is empty
  if (is_delimiter(at(k))) {
    last = (k > 1 && at(k - 1) == kQuote) ? k - 2 : k - 1;
  } else if (at(k) == kQuote) {
    last = k - 1;
  }

  if (i <= length && is_delimiter(at(i))) ++i;
  next_ = i - 1;

  field = last >= first ? text_.substr(first - 1, last - first + 1) : text_.substr(first - 1, 0);
  return true;
}

std::string_view ExtractWord(std::string_view text, std::int16_t& n, const CharClass& delimiters) {
  if (n >= 1) {
    std::int32_t word = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && delimiters.Contains(text[i])) ++i;
      if (i == text.size()) break;
      const std::size_t start = i;
      while (i < text.size() && !delimiters.Contains(text[i])) ++i;
      if (++word == n) return text.substr(start, i - start);
    }
  }
  n = -1;
  return {};
}

std::string_view ExtractField(std::string_view text, std::int16_t n, const CharClass& delimiters,
                              bool& missing) {
  FieldScanner scanner(text, delimiters);
  std::string_view field;
  for (std::int32_t counter = 1; counter <= n && scanner.Next(field); ++counter) {
    if (counter == n) {
      missing = false;
      return field;
    }
  }
  missing = true;
  return {};
}

std::string_view ListItem(std::string_view list, std::int16_t n, bool& missing) {
  return ExtractField(list, n, kListSeparators, missing);
}

std::string_view ListItem(std::string_view list, std::int16_t n) {
  bool missing = false;
  return ListItem(list, n, missing);
}

std::string Unquote(std::string_view text) {
  if (text.size() < 2 || text.front() != kQuote || text.back() != kQuote) {
    return std::string(text);
  }
  // Doubled quotes collapse over the whole text, the outer quotes included,
  // before the first and the last byte go.
  std::string collapsed;
  collapsed.reserve(text.size());
  for (std::size_t p = 0; p < text.size(); ++p) {
    collapsed += text[p];
    if (text[p] == kQuote && p + 1 < text.size() && text[p + 1] == kQuote) ++p;
  }
  if (collapsed.size() < 2) return {};
  return collapsed.substr(1, collapsed.size() - 2);
}

}  // namespace quillet
