// Recoding between code page 866 and Windows-1251.
#ifndef QUILLET_SUPPORT_CODE_PAGE_H_
#define QUILLET_SUPPORT_CODE_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Recoding directions; any other value leaves text unchanged.
inline constexpr std::uint8_t kCp866ToCp1251 = 1;
inline constexpr std::uint8_t kCp1251ToCp866 = 2;

char RecodeChar(char byte, std::uint8_t direction);
std::string RecodeStr(std::string_view text, std::uint8_t direction);

}  // namespace quillet

#endif  // QUILLET_SUPPORT_CODE_PAGE_H_
