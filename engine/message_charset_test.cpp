#include "engine/message_charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/line_lists.h"

namespace quillet {
namespace {

using testing::ListOf;

TEST(MessageCharsetTest, KludgesNameTheirCharsetInEitherForm) {
  struct Case {
    std::string_view line;
    std::optional<Charset> charset;
  };
  const Case cases[] = {
      {"\x01"
       "CHRS: UTF-8 4",
       Charset::kUtf8},
      {"@CHRS: KOI8-R 2", Charset::kKoi8r},
      {"\x01"
       "CHRS: CP866 2",
       Charset::kCp866},
      {"@CHRS: IBMPC 2", Charset::kCp866},
      {"\x01"
       "CHRS: +7_FIDO 2",
       Charset::kCp866},
      {"@chrs: utf8 4", Charset::kUtf8},
      {"\x01"
       "CHRS:KOI8-R",
       Charset::kKoi8r},
      {"\x01"
       "CHRS :\tUTF-8\t4",
       Charset::kUtf8},
      {"@CHARSET: KOI8-R", Charset::kKoi8r},
      {"\x01"
       "CHRS: LATIN-1 2",
       std::nullopt},  // a charset the program does not know
      {"\x01"
       "CHRS: UTF-8-X 4",
       std::nullopt},
      {"\x01"
       "CHRS:",
       std::nullopt},
      {"CHRS: UTF-8 4", std::nullopt},  // no kludge
      {" @CHRS: UTF-8 4", std::nullopt},
      {"@CHRSX: UTF-8 4", std::nullopt},
      {"@CHRS", std::nullopt},
      {"\x01"
       "CODEPAGE: 866",
       std::nullopt},
  };
  for (const Case& c : cases) {
    Charset charset = Charset::kCp866;
    const bool named = KludgeCharset(c.line, charset);
    EXPECT_EQ(named, c.charset.has_value()) << c.line;
    if (named && c.charset) {
      EXPECT_EQ(charset, *c.charset) << c.line;
    }
  }
}

TEST(MessageCharsetTest, TheFirstKnownKludgeCountsThenTheBytesThenTheFallback) {
  const std::string utf8 = "Привет";                           // UTF-8 in this source
  const std::string cp866_bytes = "\x8F\xE0\xA8\xA2\xA5\xE2";  // the same in code page 866
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Charset expected;
  };
  const Case cases[] = {
      {"kludge before bytes",
       {"\x01"
        "CHRS: KOI8-R 2",
        utf8},
       Charset::kKoi8r},
      {"a kludge below the text", {utf8, "@CHRS: CP866 2"}, Charset::kCp866},
      {"the first known of two",
       {"\x01"
        "CHRS: X 1",
        "@CHRS: UTF-8 4", "@CHRS: KOI8-R 2"},
       Charset::kUtf8},
      {"an unknown kludge passed over",
       {"\x01"
        "CHRS: LATIN-1 2",
        utf8},
       Charset::kUtf8},
      {"UTF-8 bytes", {"Hello", utf8}, Charset::kUtf8},
      {"code page 866 bytes", {cp866_bytes}, Charset::kKoi8r},
      {"UTF-8 with a stray byte", {utf8 + "\xFF"}, Charset::kKoi8r},
      {"ASCII only", {"Hello, All!"}, Charset::kKoi8r},
      {"no line", {}, Charset::kKoi8r},
  };
  for (const Case& c : cases) {
    const LineListVar message = ListOf(c.lines);
    EXPECT_EQ(MessageCharset(*message, Charset::kKoi8r), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(MessageCharsetTest, WithTheBytesFirstValidUtf8OutweighsItsKludgeAndAStrayByte) {
  const std::string utf8 = "Привет всем";                      // UTF-8 in this source
  const std::string cp866_bytes = "\x8F\xE0\xA8\xA2\xA5\xE2";  // "Привет" in code page 866
  const std::string koi8_bytes = "\xF0\xD2\xC9\xD7\xC5\xD4";   // "Привет" in KOI8-R
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Charset expected;
  };
  const Case cases[] = {
      {"a file converted with iconv keeps its kludge",
       {"\x01"
        "CHRS: CP866 2",
        utf8},
       Charset::kUtf8},
      {"one stray byte among many characters", {utf8 + "\xFF", "Hello"}, Charset::kUtf8},
      {"as many stray bytes as characters", {"\xD0\x9F\xFF"}, Charset::kKoi8r},
      {"code page 866 text reads as stray bytes", {"@CHRS: CP866 2", cp866_bytes}, Charset::kCp866},
      {"KOI8-R text too", {"@CHRS: KOI8-R 2", koi8_bytes}, Charset::kKoi8r},
      {"no character of two bytes: the kludge", {"@CHRS: KOI8-R 2", "Hello"}, Charset::kKoi8r},
      {"nothing: the fallback", {"Hello, All!"}, Charset::kKoi8r},
  };
  for (const Case& c : cases) {
    const LineListVar message = ListOf(c.lines);
    EXPECT_EQ(MessageCharset(*message, Charset::kKoi8r, CharsetOrder::kBytesFirst), c.expected)
        << c.what;
  }
}

}  // namespace
}  // namespace quillet
