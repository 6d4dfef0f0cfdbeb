#include "storage/text_lines.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cp866_literal.h"

namespace quillet {
namespace {

std::vector<std::string> Split(std::string_view bytes, TextFileMode mode = 0,
                               LastLine last = LastLine::kKeep) {
  auto buffer = std::unique_ptr<char[]>(new char[bytes.size() + 1]);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  LineList lines;
  AddTextLines(lines, std::move(buffer), bytes.size(), mode, last);
  std::vector<std::string> result;
  for (std::int32_t p = 1; p <= lines.Count(); ++p) result.emplace_back(lines.GetLine(p));
  return result;
}

using Lines = std::vector<std::string>;

TEST(TextLinesTest, LineEndsCtrlZAndEveryOtherByte) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"ab\r\ncd", {"ab", "cd"}},
      {"ab\rcd", {"ab", "cd"}},
      {"ab\ncd\r\n", {"ab\ncd"}},
      {"ab\r\n", {"ab"}},
      {"ab\r\r\n", {"ab", ""}},
      {"\r\n\r\n", {"", ""}},
      {"\n", {"\n"}},
      {"\r", {""}},
      {"ab\r\n\n", {"ab", "\n"}},
      {"ab\x1a"
       "cd",
       {"ab"}},
      {"ab\r\n\x1a", {"ab"}},
      {"\x1a"
       "ab\r\n",
       {}},
      {"ab\r\n\x1a\r\ncd", {"ab"}},
      {std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
      {"\x0c\tform feed\r\n\xff\x80", {"\x0c\tform feed", "\xff\x80"}},
      {"no final line end", {"no final line end"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Split(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST(TextLinesTest, LongLinesStayWhole) {
  const std::string megabyte(1 << 20, 'x');
  EXPECT_EQ(Split(megabyte + "\r\nnext\r\n"), (Lines{megabyte, "next"}));
  EXPECT_EQ(Split(std::string(300, 'y') + "\r\nz"), (Lines{std::string(300, 'y'), "z"}));
}

TEST(TextLinesTest, LineBitsInTheirOrder) {
  struct Case {
    TextFileMode mode;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {kUpperLines,
       "abc " + std::string("Привет"_cp866) + "\r\n",
       {"ABC " + std::string("ПРИВЕТ"_cp866)}},
      {kLowerLines,
       "ABC " + std::string("ПРИВЕТ"_cp866) + "\r\n",
       {"abc " + std::string("привет"_cp866)}},
      {kTrimRightLines, " a \t\r\n", {" a"}},
      {kTrimLeftLines, " \ta \r\n", {"a "}},
      {kTrimRightLines | kTrimLeftLines, "  \r\n", {""}},
      {kStripComments, "key=1 ; note\r\n;only\r\n\r\nplain\r\n", {"key=1 ", "plain"}},
      {kTrimRightLines | kStripComments, "key=1 ;note\r\n", {"key=1 "}},
      {0, ";kept\r\n", {";kept"}},
      {kSkipEmptyLines, "a\r\n\r\n  \r\nb", {"a", "  ", "b"}},
      {kSkipEmptyLines | kTrimRightLines, "a\r\n  \r\nb", {"a", "b"}},
      {kToCp1251, "\x80\xa0\r\n", {"\xc0\xe0"}},
      {kToCp866, "\xc0\xe0\r\n", {"\x80\xa0"}},
      {kToCp1251 | kToCp866, "\x80\r\n", {"\x80"}},
      {kUpperLines | kLowerLines, "AbC\r\n", {"abc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.bytes, c.mode), c.lines)
        << "mode " << c.mode << " " << ::testing::PrintToString(c.bytes);
  }
}

TEST(TextLinesTest, ACutReadDropsItsUnfinishedLastLine) {
  EXPECT_EQ(Split("ab\r\ncd", 0, LastLine::kDrop), (Lines{"ab"}));
  EXPECT_EQ(Split("ab\r\ncd\r", 0, LastLine::kDrop), (Lines{"ab", "cd"}));
  EXPECT_EQ(Split("ab\r\ncd\r\n", 0, LastLine::kDrop), (Lines{"ab", "cd"}));
  EXPECT_EQ(Split("no end", 0, LastLine::kDrop), Lines{});
}

TEST(TextLinesTest, LinesAreAddedAfterThoseTheListHolds) {
  LineList lines;
  lines.AddLine("first");
  auto buffer = std::unique_ptr<char[]>(new char[4]);
  std::memcpy(buffer.get(), "a\rb", 3);
  AddTextLines(lines, std::move(buffer), 3, 0);
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.GetLine(1), "first");
  EXPECT_EQ(lines.GetLine(3), "b");
}

}  // namespace
}  // namespace quillet
