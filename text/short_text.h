// Bounded texts.
//
// Every text of the system is a byte string in code page 866, held as a
// std::string when owned and passed as a std::string_view. Texts that the
// system treats as bounded (settings values, console and log texts, the
// engine's removal lines, joined messages) keep at most kShortTextMax bytes:
// they go through CutShort, the one place that applies the cut. Message lines
// and line-list items are never cut.
#ifndef QUILLET_TEXT_SHORT_TEXT_H_
#define QUILLET_TEXT_SHORT_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

inline constexpr std::size_t kShortTextMax = 255;

// The signed 16-bit result code of an operation that can fail: 0 is success.
using ResultCode = std::int16_t;

// `text` cut to at most `limit` bytes.
inline std::string_view CutView(std::string_view text, std::size_t limit = kShortTextMax) {
  return text.substr(0, limit);
}

// Cuts `text` in place to at most `limit` bytes.
inline void CutShort(std::string& text, std::size_t limit = kShortTextMax) {
  if (text.size() > limit) text.resize(limit);
}

// A bounded copy of `text`.
inline std::string ShortText(std::string_view text, std::size_t limit = kShortTextMax) {
  return std::string(CutView(text, limit));
}

}  // namespace quillet

#endif  // QUILLET_TEXT_SHORT_TEXT_H_
