// The length test that keeps short rules from removing long lines.
#ifndef QUILLET_ENGINE_LENGTH_TEST_H_
#define QUILLET_ENGINE_LENGTH_TEST_H_

#include <cstddef>
#include <cstdint>

namespace quillet {

// A match of a text of `text_length` bytes may remove a line of
// `line_length` bytes when 100 times the text's length, divided by the
// line's length (integer division), is greater than the sensitivity, a
// percentage. A line of no bytes never passes.
constexpr bool PassesLengthTest(std::size_t text_length, std::size_t line_length,
                                std::uint8_t sensitivity) {
  return line_length > 0 &&
         100 * static_cast<std::uint64_t>(text_length) / line_length > sensitivity;
}

}  // namespace quillet

#endif  // QUILLET_ENGINE_LENGTH_TEST_H_
