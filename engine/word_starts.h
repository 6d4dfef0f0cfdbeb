// Where the words of a line begin, found 16 bytes at a time.
//
// A rule or a name counts only where its first occurrence begins a word:
// at the line's first byte, or after a byte that is no letter and no digit.
// These are the only places from where the prepared sets need to look for
// their texts, and a name needs a capital there too. The finder marks them
// in bit masks, one bit a byte of the line, bit i % 64 of word i / 64.
#ifndef QUILLET_ENGINE_WORD_STARTS_H_
#define QUILLET_ENGINE_WORD_STARTS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillet {

// How the word starts are found: 16 bytes at a time with the SSE2
// instructions every x86-64 processor has (byte by byte on other hosts), or
// byte by byte through the character tables; both mark the same bits.
enum class WordStartFinder : std::uint8_t { kVector, kScalar };

// Marks in `starts` every position of `line` that begins a word (the first
// byte, or one after a byte that is neither a letter nor a digit), and in
// `capitals` those of them whose byte is no small letter (IsUpperChar).
// Both are resized to (line.size() + 63) / 64 words; bits past the line's
// end are clear.
void FindWordStarts(std::string_view line, WordStartFinder finder,
                    std::vector<std::uint64_t>& starts, std::vector<std::uint64_t>& capitals);

// Whether FindWordStarts works 16 bytes at a time on this host.
bool WordStartsVectorised();

}  // namespace quillet

#endif  // QUILLET_ENGINE_WORD_STARTS_H_
