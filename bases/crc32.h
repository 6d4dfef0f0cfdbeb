// The CRC-32 of the JAM bases and of the Zmodem protocol: the reflected
// polynomial edb88320, seed and final value ffffffff.
#ifndef QUILLET_BASES_CRC32_H_
#define QUILLET_BASES_CRC32_H_

#include <cstdint>
#include <string_view>

namespace quillet {

// Continues `crc` (the seed for the first piece) over `bytes`; the result
// of the last piece, inverted, is the checksum.
std::uint32_t Crc32Update(std::uint32_t crc, std::string_view bytes);
inline constexpr std::uint32_t kCrc32Seed = 0xffffffffU;
// The checksum of `bytes` in one piece.
inline std::uint32_t Crc32(std::string_view bytes) { return ~Crc32Update(kCrc32Seed, bytes); }

}  // namespace quillet

#endif  // QUILLET_BASES_CRC32_H_
