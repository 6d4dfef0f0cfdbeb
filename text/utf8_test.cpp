#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

// The characters of `text`, kInvalidUtf8 for each invalid byte.
std::vector<char32_t> Decoded(std::string_view text) {
  std::vector<char32_t> codes;
  for (std::size_t at = 0; at < text.size();) codes.push_back(DecodeUtf8(text, at));
  return codes;
}

constexpr char32_t kBad = kInvalidUtf8;

TEST(Utf8Test, DecodesValidCharactersAndEachInvalidByteAlone) {
  struct Case {
    std::string text;
    std::vector<char32_t> codes;
  };
  const std::vector<Case> cases = {
      {"a", {U'a'}},
      {"\xD0\x9F", {U'П'}},
      {"\xE2\x84\x96", {U'№'}},
      {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
      {"\xF4\x8F\xBF\xBF", {U'\U0010FFFF'}},
      {"\xC0\x80", {kBad, kBad}},            // overlong NUL
      {"\xC1\xBF", {kBad, kBad}},            // overlong
      {"\xE0\x80\x80", {kBad, kBad, kBad}},  // overlong
      {"\xF0\x80\x80\x80", {kBad, kBad, kBad, kBad}},
      {"\xED\xA0\x80", {kBad, kBad, kBad}},            // a surrogate
      {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // above U+10FFFF
      {"\xF5\x80", {kBad, kBad}},
      {"\x80x", {kBad, U'x'}},            // a stray continuation byte
      {"\xD0", {kBad}},                   // cut at the end
      {"\xE2\x84x", {kBad, kBad, U'x'}},  // cut before a character
      {"\xD0\xD0\x9F", {kBad, U'П'}},     // a lead without its byte
      {"\xFF\xFE", {kBad, kBad}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.text), c.codes) << c.text;
}

TEST(Utf8Test, EncodingIsUndoneByDecoding) {
  for (const char32_t code : {U'\0', U'\x7F', U'\x80', U'Я', U'\x7FF', U'\x800', U'─', U'\xFFFD',
                              U'\x10000', U'\U0010FFFF'}) {
    std::string text;
    AppendUtf8(text, code);
    EXPECT_EQ(Decoded(text), std::vector<char32_t>{code}) << static_cast<unsigned>(code);
  }
  std::string text;
  AppendUtf8(text, U'П');
  EXPECT_EQ(text, "\xD0\x9F");
}

TEST(Utf8Test, CheckTellsValidityAndMultiByteCharactersAcrossTexts) {
  struct Case {
    std::vector<std::string> texts;
    bool valid;
    bool multibyte;
  };
  const std::string ascii(40, 'x');
  const std::vector<Case> cases = {
      {{}, true, false},
      {{ascii, ascii}, true, false},
      {{ascii + "\xD0\x9F"}, true, true},               // found past the ASCII runs
      {{"Hello", ascii + "\xE2\x94\x80"}, true, true},  // in a later text
      {{ascii + "\x8F"}, false, false},                 // a cp866 "П"
      {{"\xD0\x9F", ascii + "\xD0"}, false, true},      // invalid after a valid one
  };
  for (const Case& c : cases) {
    Utf8Check check;
    for (const std::string& text : c.texts) check.Add(text);
    EXPECT_EQ(check.valid, c.valid) << ::testing::PrintToString(c.texts);
    EXPECT_EQ(check.multibyte, c.multibyte) << ::testing::PrintToString(c.texts);
  }
}

}  // namespace
}  // namespace quillet
