// Code page 866 literals written as UTF-8 in the source.
//
// The system's Russian texts are code page 866 bytes at run time. In the
// source they are written as ordinary UTF-8 literals with the suffix _cp866,
// which turns them into code page 866 at compile time:
//
//   constexpr std::string_view kNotFound = "Файл не найден"_cp866;
//
// ASCII passes through unchanged; every other character must be one that code
// page 866 has, or the program does not compile.
#ifndef QUILLET_TEXT_CP866_LITERAL_H_
#define QUILLET_TEXT_CP866_LITERAL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/code_page.h"

namespace quillet {
namespace cp866_detail {

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one UTF-8 character at `text[i]`, advancing `i`.
constexpr char32_t DecodeUtf8(const char* text, std::size_t size, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = (lead >= 0xF0) ? 3 : (lead >= 0xE0) ? 2 : 1;
  char32_t code = lead & (0x3F >> extra);
  while (extra-- > 0) {
    if (i >= size || !IsContinuation(static_cast<unsigned char>(text[i]))) {
      throw "invalid UTF-8 in a _cp866 literal";
    }
    code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return code;
}

constexpr unsigned char EncodeCp866(char32_t code) {
  if (code < 0x80) return static_cast<unsigned char>(code);
  for (std::size_t k = 0; k < kCp866UpperHalf.size(); ++k) {
    if (kCp866UpperHalf[k] == code) return static_cast<unsigned char>(0x80 + k);
  }
  throw "a character of a _cp866 literal is not in code page 866";
}

constexpr std::size_t EncodedSize(const char* text, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size;) {
    DecodeUtf8(text, size, i);
    ++count;
  }
  return count;
}

// The encoded text, a static object named by its own bytes.
template <char... Bytes>
struct Stored {
  static constexpr char kBytes[sizeof...(Bytes) + 1] = {Bytes..., '\0'};
  static constexpr std::string_view kView{kBytes, sizeof...(Bytes)};
};

// `Utf8` are the UTF-8 bytes of the literal as written.
template <char... Utf8>
struct Encoded {
  static constexpr char kSource[sizeof...(Utf8) + 1] = {Utf8..., '\0'};
  static constexpr std::size_t kLength = EncodedSize(kSource, sizeof...(Utf8));
  static constexpr std::array<char, kLength + 1> kArray = [] {
    std::array<char, kLength + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < sizeof...(Utf8);) {
      out[o++] = static_cast<char>(EncodeCp866(DecodeUtf8(kSource, sizeof...(Utf8), i)));
    }
    return out;
  }();
  template <std::size_t... I>
  static constexpr const std::string_view& View(std::index_sequence<I...> /*indices*/) {
    return Stored<kArray[I]...>::kView;
  }
};

}  // namespace cp866_detail

// The literal operator takes the literal's bytes as a character pack (an
// extension that gcc and clang share) rather than as one class-type template
// argument: clang 14 crashes when it has to print an expression that calls a
// literal operator of the class-type form, which it does in diagnostics and
// in checks of the constant destruction of a std::string made from one. It
// yields a reference to the stored view, so no temporary is made from it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename C, C... Utf8>
constexpr const std::string_view& operator""_cp866() {
  static_assert(std::is_same_v<C, char>, "_cp866 takes ordinary string literals");
  using E = cp866_detail::Encoded<Utf8...>;
  return E::View(std::make_index_sequence<E::kLength>());
}
#pragma GCC diagnostic pop

}  // namespace quillet

#endif  // QUILLET_TEXT_CP866_LITERAL_H_
