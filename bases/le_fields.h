// Little-endian numbers in the fixed records of bases and packets, and the
// NUL-ended texts of their fixed fields.
#ifndef QUILLET_BASES_LE_FIELDS_H_
#define QUILLET_BASES_LE_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

inline std::uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8U));
}

inline std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(bytes, at)) |
         (static_cast<std::uint32_t>(Le16(bytes, at + 2)) << 16U);
}

// The text of a fixed field of `size` bytes at `at`: up to its first NUL,
// the whole field when it holds none.
inline std::string FixedText(std::string_view bytes, std::size_t at, std::size_t size) {
  const std::string_view field = bytes.substr(at, size);
  return std::string(field.substr(0, field.find('\0')));
}

}  // namespace quillet

#endif  // QUILLET_BASES_LE_FIELDS_H_
