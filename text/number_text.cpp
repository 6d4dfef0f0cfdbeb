// Numbers as text. Fixed notation rounds halves away from zero on the exact
// binary value: std::to_chars gives the exact digits, correctly rounded, and
// the only case where its rounding (ties to even) can differ is an exact tie,
// which is recognised from the value's binary fraction. A tie at d decimals
// means the value has exactly d + 1 fractional bits, because the decimal
// expansion of a binary fraction has as many digits as the fraction has bits
// and then always ends in 5.
#include "text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace quillet {
namespace {

constexpr int kMaxDecimals = 11;
constexpr std::int16_t kMaxWidth = 255;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool IsWhole(double value) { return std::trunc(value) == value; }

// The exact decimal text of `value` with `decimals` fractional digits, as
// std::to_chars writes it.
std::string FixedDigits(double value, int decimals) {
  // The largest double has 309 integer digits.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

// Adds one unit of the last digit to the magnitude written in `digits`
// (digits and at most one '.', after an optional '-').
void IncrementMagnitude(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    char& c = digits[i];
    if (c == '.') continue;
    if (c == '-') {
      digits.insert(i + 1, 1, '1');
      return;
    }
    if (c != '9') {
      ++c;
      return;
    }
    c = '0';
  }
  digits.insert(0, 1, '1');
}

std::string RoundedFixed(double value, int decimals) {
  const bool tie =
      !IsWhole(std::ldexp(value, decimals)) && IsWhole(std::ldexp(value, decimals + 1));
  if (!tie) return FixedDigits(value, decimals);
  // Exactly representable with one more digit, which is the 5 of the tie.
  std::string text = FixedDigits(value, decimals + 1);
  text.pop_back();
  if (text.back() == '.') text.pop_back();
  IncrementMagnitude(text);
  return text;
}

}  // namespace

std::string FormatReal(double value, std::int16_t width, std::int16_t decimals) {
  const int d = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
  std::string text;
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-Inf" : "Inf";
  } else {
    text = RoundedFixed(value, d);
    // A value that rounds to zero is not negative.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
      text.erase(0, 1);
    }
  }
  const std::size_t target = width > kMaxWidth ? kMaxWidth : (width < 0 ? 0 : width);
  if (text.size() < target) text.insert(0, target - text.size(), ' ');
  return text;
}

std::string RealToStr(double value, std::int16_t width) { return FormatReal(value, width, 0); }

std::string RealToZeroPadded(double value, std::int16_t width) {
  std::string text = RealToStr(value, width);
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  return text;
}

double StrToReal(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  text.remove_prefix(i);
  // The accepted form: sign, digits, fraction, exponent, nothing after.
  std::size_t p = 0;
  auto digits = [&] {
    const std::size_t start = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    return p - start;
  };
  const bool plus = text[0] == '+';
  if (text[0] == '+' || text[0] == '-') ++p;
  std::size_t mantissa = digits();
  if (p < text.size() && text[p] == '.') {
    ++p;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    if (digits() == 0) return 0;
  }
  if (p != text.size()) return 0;
  // std::from_chars takes no '+'.
  const char* begin = text.data() + (plus ? 1 : 0);
  double value = 0;
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return 0;
  return value;
}

std::string LongToHex(std::uint32_t value) {
  std::string text(8, '0');
  for (std::size_t i = 8; i-- > 0; value >>= 4) text[i] = kHexDigits[value & 0xF];
  return text;
}

std::int32_t HexToLong(std::string_view text) {
  std::uint32_t value = 0;
  for (char byte : text.substr(0, 8)) {
    const std::size_t digit = kHexDigits.find(byte);
    if (digit == std::string_view::npos) return -1;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(value);
}

std::string AddressToStr(std::uint32_t address) {
  return LongToHex(HiWord(address)).substr(4) + ":" + LongToHex(LoWord(address)).substr(4);
}

std::uint32_t StrToAddress(std::string_view text) {
  text = text.substr(0, 32);
  const std::size_t colon = text.find(':');
  std::int32_t segment = 0;
  std::int32_t offset = 0;
  if (colon == std::string_view::npos) {
    offset = HexToLong(text.substr(0, 4));
  } else {
    segment = HexToLong(text.substr(0, colon));
    offset = HexToLong(text.substr(colon + 1, 4));
  }
  return (static_cast<std::uint32_t>(segment) & 0xFFFF) << 16 |
         (static_cast<std::uint32_t>(offset) & 0xFFFF);
}

std::string GroupedNumber(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::uint16_t HiWord(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
std::uint16_t LoWord(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

}  // namespace quillet
