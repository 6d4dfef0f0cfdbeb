// Character classes: constant sets of byte values.
#ifndef QUILLET_TEXT_CHAR_CLASS_H_
#define QUILLET_TEXT_CHAR_CLASS_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quillet {

class CharClass {
 public:
  constexpr CharClass() = default;

  // The bytes first..last, both included.
  static constexpr CharClass Range(unsigned char first, unsigned char last) {
    CharClass c;
    for (int b = first; b <= last; ++b) c.members_[static_cast<unsigned>(b)] = true;
    return c;
  }
  static constexpr CharClass Of(std::string_view bytes) {
    CharClass c;
    for (char b : bytes) c.members_[static_cast<unsigned char>(b)] = true;
    return c;
  }

  constexpr bool Contains(char byte) const { return members_[static_cast<unsigned char>(byte)]; }
  constexpr bool Contains(unsigned char byte) const { return members_[byte]; }

  constexpr CharClass operator|(const CharClass& other) const {
    CharClass c;
    for (unsigned b = 0; b < 256; ++b) c.members_[b] = members_[b] || other.members_[b];
    return c;
  }

 private:
  std::array<bool, 256> members_{};
};

// TAB, LF, CR and space.
inline constexpr CharClass kBlankChars = CharClass::Of("\t\n\r ");
inline constexpr CharClass kDigitChars = CharClass::Range('0', '9');
// Latin A-Z and a-z, Cyrillic А-Я and а-п (0x80-0xAF), р-я, Ё, ё (0xE0-0xF1).
inline constexpr CharClass kLetterChars = CharClass::Range('A', 'Z') | CharClass::Range('a', 'z') |
                                          CharClass::Range(0x80, 0xAF) |
                                          CharClass::Range(0xE0, 0xF1);
inline constexpr CharClass kListSeparators = CharClass::Of(",;");

}  // namespace quillet

#endif  // QUILLET_TEXT_CHAR_CLASS_H_
