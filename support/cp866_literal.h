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
#ifndef QUILLET_SUPPORT_CP866_LITERAL_H_
#define QUILLET_SUPPORT_CP866_LITERAL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillet {
namespace cp866_detail {

// The Unicode code points of code page 866 bytes 0x80 to 0xFF.
inline constexpr std::array<char32_t, 128> kUpperHalf = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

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
  for (std::size_t k = 0; k < kUpperHalf.size(); ++k) {
    if (kUpperHalf[k] == code) return static_cast<unsigned char>(0x80 + k);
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

// The Unicode code point that code page 866 byte `byte` stands for.
constexpr char32_t Cp866CodePoint(unsigned char byte) {
  return byte < 0x80 ? byte : cp866_detail::kUpperHalf[byte - 0x80];
}

}  // namespace quillet

#endif  // QUILLET_SUPPORT_CP866_LITERAL_H_
