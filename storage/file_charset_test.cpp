#include "storage/file_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/line_lists.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::LinesOf;
using testing::ListOf;

std::string Cp866(std::string_view utf8_literal_as_cp866) {
  return std::string(utf8_literal_as_cp866);
}

TEST(FileCharsetTest, OnlyAValidUtf8FileWithAMultiByteCharacterIsConverted) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Charset charset;
    bool byte_order_mark;
    std::vector<std::string> decoded;
  };
  const std::string bom(kByteOrderMark);
  const std::vector<Case> cases = {
      {"ASCII", {"[Text]", "PS=PS"}, Charset::kCp866, false, {"[Text]", "PS=PS"}},
      {"cp866", {Cp866("ЗЫ"_cp866), "x"}, Charset::kCp866, false, {Cp866("ЗЫ"_cp866), "x"}},
      {"UTF-8", {"x", "PS=ЗЫ,З.Ы."}, Charset::kUtf8, false, {"x", Cp866("PS=ЗЫ,З.Ы."_cp866)}},
      {"UTF-8 with a mark", {bom + "[Text]", "─"}, Charset::kUtf8, true, {"[Text]", "\xC4"}},
      {"a mark alone", {bom + "a"}, Charset::kUtf8, true, {"a"}},
      // One stray byte makes the whole file code page 866, mark and all.
      {"a mark and a stray byte",
       {bom + "ЗЫ", "\x8F"},
       Charset::kCp866,
       false,
       {bom + "ЗЫ", "\x8F"}},
  };
  for (const Case& c : cases) {
    LineListVar list = ListOf(c.lines);
    const FileCharset charset = DecodeLines(list);
    EXPECT_EQ(charset.charset, c.charset) << c.name;
    EXPECT_EQ(charset.byte_order_mark, c.byte_order_mark) << c.name;
    EXPECT_EQ(LinesOf(list.get()), c.decoded) << c.name;
    EXPECT_TRUE(charset.lacking.empty()) << c.name;
  }
  LineListVar none;
  EXPECT_EQ(DecodeLines(none).charset, Charset::kCp866);
  EXPECT_EQ(none, nullptr);
}

// A file of code page 866 into which a UTF-8 terminal typed a line, or a
// UTF-8 file with a line of other bytes: read as code page 866 all the same,
// with the first line of the other charset named. Short cp866 words that
// happen to be valid UTF-8 ("рап" is one character of it) count for
// nothing.
TEST(FileCharsetTest, LinesOfTwoCharsetsAreToldWithTheFirstOfTheOtherOne) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    MixedCharsets mixed;
    std::int32_t line;
  };
  const std::string cp866 = Cp866("Привет"_cp866);
  const std::string short_word = Cp866("рап"_cp866);
  const std::vector<Case> cases = {
      {"cp866 alone", {cp866, "Hello", cp866}, MixedCharsets::kNone, 0},
      {"a UTF-8 line typed in", {cp866, "Hello", "Чмоки"}, MixedCharsets::kUtf8InCp866, 3},
      {"a short cp866 word valid as UTF-8", {cp866, short_word}, MixedCharsets::kNone, 0},
      {"UTF-8 of three letters", {cp866, "Ччч"}, MixedCharsets::kNone, 0},
      {"UTF-8 lines with one of cp866",
       {"Привет", "Пока", cp866, "Здравствуйте"},
       MixedCharsets::kCp866InUtf8,
       3},
  };
  for (const Case& c : cases) {
    LineListVar list = ListOf(c.lines);
    const FileCharset charset = DecodeLines(list);
    EXPECT_EQ(charset.charset, Charset::kCp866) << c.name;
    EXPECT_EQ(charset.mixed, c.mixed) << c.name;
    EXPECT_EQ(charset.mixed_line, c.line) << c.name;
    EXPECT_EQ(LinesOf(list.get()), c.lines) << c.name << ": read as it stands";
  }
}

TEST(FileCharsetTest, LinesWithCharactersCp866LacksAreKeptWithTheirBytes) {
  LineListVar list = ListOf({"; «Мои» правила", "Привет", "😀"});
  const FileCharset charset = DecodeLines(list);
  ASSERT_EQ(charset.lacking.size(), 2U);
  EXPECT_EQ(charset.lacking[0].position, 1);
  EXPECT_EQ(charset.lacking[0].form,
            "; \x7F" + Cp866("Мои"_cp866) + "\x7F" + Cp866(" правила"_cp866));
  EXPECT_EQ(charset.lacking[0].bytes, "; «Мои» правила");
  EXPECT_EQ(charset.lacking[1].position, 3);
  EXPECT_EQ(LinesOf(list.get())[2], "\x7F");
}

TEST(FileCharsetTest, WrittenBackInItsOwnCharsetWithWhatCp866CouldNotHold) {
  const std::string bom(kByteOrderMark);
  LineListVar list = ListOf({bom + "; «Мои» настройки", "[Text]", "PS=ЗЫ", "; ещё «одна»"});
  const FileCharset charset = DecodeLines(list);
  list->ReplaceLine("PS=PS,", 3);  // as the program writes it
  list->AddLine("Привет"_cp866);
  list->AddLine("\x7F");  // a 127 of the program's own is no kept line
  const LineListVar encoded = EncodeLines(list.get(), charset);
  EXPECT_EQ(LinesOf(encoded.get()),
            (std::vector<std::string>{bom + "; «Мои» настройки", "[Text]", "PS=PS,", "; ещё «одна»",
                                      "Привет", "\x7F"}));
  // A code page 866 file is written as it is held.
  LineListVar cp866 = ListOf({Cp866("ЗЫ"_cp866)});
  const FileCharset same = DecodeLines(cp866);
  EXPECT_EQ(LinesOf(EncodeLines(cp866.get(), same).get()), LinesOf(cp866.get()));
  EXPECT_EQ(EncodeLines(nullptr, same), nullptr);
}

TEST(FileCharsetTest, AByteOrderMarkIsDroppedFromAnyFirstLine) {
  const std::string bom(kByteOrderMark);
  LineListVar list = ListOf({bom + "\x8F", bom});
  DropByteOrderMark(*list);
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"\x8F", bom}));
  LineListVar empty = ListOf({});
  DropByteOrderMark(*empty);
  EXPECT_EQ(empty->Count(), 0);
}

}  // namespace
}  // namespace quillet
