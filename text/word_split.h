// Cutting texts into words and fields.
//
// Positions and numbers count from 1. The results are views into the text
// they were cut from, except Unquote, which may have to collapse quotes.
#ifndef QUILLET_TEXT_WORD_SPLIT_H_
#define QUILLET_TEXT_WORD_SPLIT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/char_class.h"

namespace quillet {

// The n-th maximal run of bytes outside `delimiters`. When there is none (or
// n < 1), n is set to -1 and the result is empty; otherwise n is unchanged.
std::string_view ExtractWord(std::string_view text, std::int16_t& n, const CharClass& delimiters);

// Walks the fields of a text one after the other, in one pass, with the
// double-quote rules of ExtractField. Lists of any length can be walked this
// way without rescanning from the start for every item.
class FieldScanner {
 public:
  FieldScanner(std::string_view text, const CharClass& delimiters)
      : text_(text), delimiters_(delimiters) {}
  // Sets `field` to the next field (a view into the text) and returns true,
  // or returns false when there is none left.
  bool Next(std::string_view& field);

 private:
  std::string_view text_;
  const CharClass& delimiters_;
  std::size_t next_ = 0;  // 0-based position where the next field starts
  bool quoted_ = false;   // kept from one field to the next, as in one scan
};

// The n-th field of `text` with the double-quote rules of lists: a field in
// double quotes may hold delimiters, its enclosing quotes are not part of it.
// `missing` is true and the result empty when there is no field n.
std::string_view ExtractField(std::string_view text, std::int16_t n, const CharClass& delimiters,
                              bool& missing);

// ExtractField with kListSeparators (comma and semicolon).
std::string_view ListItem(std::string_view list, std::int16_t n, bool& missing);
// The same; a missing item gives the empty text.
std::string_view ListItem(std::string_view list, std::int16_t n);

// `text` without enclosing double quotes, doubled quotes collapsed; a text
// that does not both begin and end with a quote (or is shorter than two
// bytes) comes back unchanged.
std::string Unquote(std::string_view text);

}  // namespace quillet

#endif  // QUILLET_TEXT_WORD_SPLIT_H_
