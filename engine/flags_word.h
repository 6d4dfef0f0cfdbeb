// Option bits in a 32-bit flags word.
#ifndef QUILLET_NUMBERS_FLAGS_WORD_H_
#define QUILLET_NUMBERS_FLAGS_WORD_H_

#include <cstdint>

namespace quillet {

// True when every bit of `mask` is set in `flags`; an empty mask always is.
constexpr bool HasFlags(std::uint32_t flags, std::uint32_t mask) { return (flags & mask) == mask; }

}  // namespace quillet

#endif  // QUILLET_NUMBERS_FLAGS_WORD_H_
