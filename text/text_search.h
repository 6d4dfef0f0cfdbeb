// Looking for one text in another.
//
// Positions count from 1; 0 means not found. There are no wildcards. An empty
// text to find is never found by any search.
#ifndef QUILLET_TEXT_TEXT_SEARCH_H_
#define QUILLET_TEXT_TEXT_SEARCH_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "text/char_class.h"

namespace quillet {

// First occurrence comparing the UpperStr forms of both texts.
std::int32_t PosNoCase(std::string_view find, std::string_view text);

// First occurrence (case-sensitive), or 0 when it is absent or the byte before
// it is in `not_before` or the byte right after it is in `not_after`. Only the
// first occurrence is examined.
std::int32_t PosBounded(std::string_view find, std::string_view text, const CharClass& not_before,
                        const CharClass& not_after);

// First occurrence (case-sensitive), or 0 when it is absent or a letter or
// digit stands right before it. Only the first occurrence is examined.
std::int32_t PosAtWordStart(std::string_view find, std::string_view text);
bool OccursAtWordStart(std::string_view find, std::string_view text);

// Position of the n-th occurrence, overlapping ones counted; n 0 gives the
// first. 0 when there are fewer (and for an empty `find`).
std::int32_t NthPos(std::string_view find, std::string_view text, std::uint16_t n);

// Whether some item of the comma/semicolon list occurs in `text`,
// case-insensitively (anywhere / at a word start).
bool AnyItemOccurs(std::string_view list, std::string_view text);
bool AnyItemAtWordStart(std::string_view list, std::string_view text);

// `text` with every case-insensitive occurrence of `pattern` replaced; the
// search goes on behind each inserted replacement, so it always ends. The
// text is bounded: it is taken at most 255 bytes long and cut at 255 bytes
// after each replacement, so an occurrence pushed beyond the cut is lost.
// `count` receives the number of replacements; an empty pattern makes none.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement, std::int32_t& count);

// True when `text` is non-empty and every byte of it is in `members`.
bool ConsistsOf(std::string_view text, const CharClass& members);

}  // namespace quillet

#endif  // QUILLET_TEXT_TEXT_SEARCH_H_
