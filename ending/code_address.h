// Code addresses: segment in the high 16 bits, offset in the low 16 bits.
#ifndef QUILLET_CODE_MAP_CODE_ADDRESS_H_
#define QUILLET_CODE_MAP_CODE_ADDRESS_H_

#include <cstdint>

namespace quillet {

// Segment times 16 plus offset.
constexpr std::uint32_t LinearAddress(std::uint32_t address) {
  return (address >> 16) * 16 + (address & 0xFFFF);
}

}  // namespace quillet

#endif  // QUILLET_CODE_MAP_CODE_ADDRESS_H_
