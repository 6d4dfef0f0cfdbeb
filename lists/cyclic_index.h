// 1-based circular index arithmetic of the item list.
//
// Remainders take the sign of the dividend, as C++'s % does. The arithmetic
// is done in 64 bits, so that no index, however far out, overflows.
#ifndef QUILLET_LISTS_CYCLIC_INDEX_H_
#define QUILLET_LISTS_CYCLIC_INDEX_H_

#include <cstdint>

namespace quillet {

// When both are non-zero, index becomes ((index - 1) mod count) + 1;
// otherwise it is left alone.
constexpr void WrapIndex(std::int32_t& index, std::int32_t count) {
  if (index != 0 && count != 0) {
    index = static_cast<std::int32_t>(((std::int64_t{index} - 1) % count) + 1);
  }
}

// ((index - 1 + count) mod count) + 1 as a 16-bit unsigned number; 0 when
// count is 0.
constexpr std::uint16_t CycleIndex(std::int32_t index, std::int32_t count) {
  if (count == 0) return 0;
  return static_cast<std::uint16_t>(((std::int64_t{index} - 1 + count) % count) + 1);
}

}  // namespace quillet

#endif  // QUILLET_LISTS_CYCLIC_INDEX_H_
