// Numbers as text and back.
#ifndef QUILLET_NUMBERS_NUMBER_TEXT_H_
#define QUILLET_NUMBERS_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Fixed notation with `decimals` decimals (halves away from zero, at most 11
// decimals), right-aligned with spaces to `width` (at most 255). A width of 0,
// a negative width or one smaller than the text adds nothing; the text is
// never cut. A value that rounds to zero has no minus sign; NaN and the
// infinities are written "NaN", "Inf" and "-Inf".
std::string FormatReal(double value, std::int16_t width, std::int16_t decimals);
// FormatReal with 0 decimals.
std::string RealToStr(double value, std::int16_t width);
// RealToStr with every space turned into '0'.
std::string RealToZeroPadded(double value, std::int16_t width);
// The number the text holds (leading spaces skipped; sign, digits, fraction,
// exponent), or 0 when it holds none, anything is left over, or the number is
// beyond the range of a double.
double StrToReal(std::string_view text);

// A count with its thousands grouped by commas, as the console's notes
// show counts: "21,211".
std::string GroupedNumber(std::uint64_t count);

// Exactly 8 upper-case hexadecimal digits.
std::string LongToHex(std::uint32_t value);
// The value of the first 8 bytes as upper-case hexadecimal digits; -1 when a
// byte is not one ("FFFFFFFF" also gives -1); the empty text gives 0.
std::int32_t HexToLong(std::string_view text);

// A code address: segment in the high 16 bits, offset in the low 16 bits.
// Text form: "SSSS:OOOO".
std::string AddressToStr(std::uint32_t address);
std::uint32_t StrToAddress(std::string_view text);
std::uint16_t HiWord(std::uint32_t value);
std::uint16_t LoWord(std::uint32_t value);

}  // namespace quillet

#endif  // QUILLET_NUMBERS_NUMBER_TEXT_H_
