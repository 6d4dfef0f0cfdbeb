// Cuts arbitrary bytes into words, fields and list items and checks what
// must hold for any text: every field and word is a piece of the text, the
// one-pass scanner and the numbered look-ups agree, list items are fields
// cut at commas and semicolons, and unquoting never makes a text longer.
//
// The first byte chooses the delimiter set; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/char_class.h"
#include "text/word_split.h"

namespace {

using quillet::CharClass;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsPieceOf(std::string_view piece, std::string_view text) {
  return piece.empty() ||
         (piece.data() >= text.data() && piece.data() + piece.size() <= text.data() + text.size());
}

const CharClass& DelimitersFor(std::uint8_t selector) {
  static const CharClass kSets[] = {
      quillet::kListSeparators, CharClass::Of("\t "), CharClass::Of("\t ="),
      CharClass::Of("\","),  // the quote itself as a delimiter
  };
  return kSets[selector % 4];
}

void CheckFields(std::string_view text, const CharClass& delimiters) {
  std::vector<std::string_view> fields;
  quillet::FieldScanner scanner(text, delimiters);
  std::string_view field;
  while (scanner.Next(field)) {
    Check(IsPieceOf(field, text));
    fields.push_back(field);
    Check(fields.size() <= text.size());
  }
  Check(text.empty() == fields.empty());
  // Numbered look-ups give the same fields, as far as 16-bit numbers reach.
  const std::size_t checked = fields.size() < 64 ? fields.size() : 64;
  for (std::size_t i = 0; i < checked; ++i) {
    bool missing = true;
    const std::string_view numbered =
        quillet::ExtractField(text, static_cast<std::int16_t>(i + 1), delimiters, missing);
    Check(!missing);
    Check(numbered.data() == fields[i].data() || numbered.empty());
    Check(numbered == fields[i]);
  }
  if (fields.size() < 64) {
    bool missing = false;
    const std::string_view beyond = quillet::ExtractField(
        text, static_cast<std::int16_t>(fields.size() + 1), delimiters, missing);
    Check(missing && beyond.empty());
  }
  bool missing = false;
  Check(quillet::ExtractField(text, 0, delimiters, missing).empty() && missing);
}

void CheckListItems(std::string_view text) {
  for (std::int16_t n = 1; n <= 8; ++n) {
    bool missing = false;
    const std::string_view item = quillet::ListItem(text, n, missing);
    bool field_missing = false;
    const std::string_view field =
        quillet::ExtractField(text, n, quillet::kListSeparators, field_missing);
    Check(item == field && missing == field_missing);
    Check(quillet::ListItem(text, n) == item);
    if (missing) break;
  }
}

void CheckWords(std::string_view text, const CharClass& delimiters) {
  for (std::int16_t n = 1; n <= 64; ++n) {
    std::int16_t asked = n;
    const std::string_view word = quillet::ExtractWord(text, asked, delimiters);
    if (asked == -1) {
      Check(word.empty());
      break;
    }
    Check(asked == n && !word.empty() && IsPieceOf(word, text));
    for (char byte : word) Check(!delimiters.Contains(byte));
  }
}

void CheckUnquote(std::string_view text) {
  const std::string out = quillet::Unquote(text);
  Check(out.size() <= text.size());
  const bool enclosed = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  if (enclosed) {
    Check(out.size() <= text.size() - 2);
  } else {
    Check(out == text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const CharClass& delimiters = DelimitersFor(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckFields(text, delimiters);
  CheckListItems(text);
  CheckWords(text, delimiters);
  CheckUnquote(text);
  return 0;
}
