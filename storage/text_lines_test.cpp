#include "storage/text_lines.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

std::vector<std::string> Split(std::string_view bytes, LineOptions options = kLinesAsIs,
                               LastLine last = LastLine::kKeep) {
  auto buffer = std::unique_ptr<char[]>(new char[bytes.size() + 1]);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  LineList lines;
  AddTextLines(lines, std::move(buffer), bytes.size(), options, last);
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
      {"ab\ncd", {"ab", "cd"}},
      {"ab\ncd\r\n", {"ab", "cd"}},
      {"ab\r\n", {"ab"}},
      {"ab\n", {"ab"}},
      {"ab\r\r\n", {"ab", ""}},
      {"ab\n\r", {"ab", ""}},  // LF CR is two line ends
      {"\r\n\r\n", {"", ""}},
      {"\n\n", {"", ""}},
      {"\n", {""}},
      {"\r", {""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      // Ctrl-Z ends the data only where nothing but Ctrl-Z, CR and LF follows.
      {"ab\r\n\032", {"ab"}},
      {"ab\032", {"ab"}},
      {"ab\r\n\032\032\r\n\032\n\r", {"ab"}},
      {"ab\r\n\r\n\032", {"ab", ""}},
      {"\032", {}},
      {"\032\r\n", {}},
      {"ab\032cd", {"ab\032cd"}},
      {"\032ab\r\n", {"\032ab"}},
      {"ab\r\n\032\r\ncd", {"ab", "\032", "cd"}},
      {"ab\032\032\r\n\032\r\ncd\032", {"ab\032\032", "\032", "cd"}},
      {std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
      {"\x0c\tform feed\r\n\xff\x80", {"\x0c\tform feed", "\xff\x80"}},
      {"no final line end", {"no final line end"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Split(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

// Every line end form of the same lines gives those lines, whichever bytes
// the 64-byte blocks of the splitter cut (the LF of a CR LF right after a
// block boundary included).
TEST(TextLinesTest, EveryLineEndFormGivesTheSameLinesAcrossBlocks) {
  Lines texts;
  for (int i = 0; i < 300; ++i) texts.push_back(std::string(static_cast<std::size_t>(i % 67), 'a'));
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    for (std::size_t shift = 0; shift < 3; ++shift) {
      std::string bytes(shift, 'x');
      for (const std::string& text : texts) bytes += text + end;
      Lines expected = texts;
      expected.front() = std::string(shift, 'x') + expected.front();
      EXPECT_EQ(Split(bytes), expected) << ::testing::PrintToString(end) << " shift " << shift;
    }
  }
}

TEST(TextLinesTest, TheFirstLineEndIsReported) {
  struct Case {
    std::string bytes;
    LineEnd end;
  };
  const Case cases[] = {
      {"a\r\nb\nc\r", LineEnd::kCrLf}, {"a\nb\r\n", LineEnd::kLf},      {"a\rb\r\n", LineEnd::kCr},
      {"\n\r\n", LineEnd::kLf},        {"no line end", LineEnd::kNone}, {"", LineEnd::kNone},
      {"a\032\r\n", LineEnd::kNone},   {"a\r\032\n", LineEnd::kCr},     {"\032a\n", LineEnd::kLf},
  };
  for (const Case& c : cases) {
    auto buffer = std::unique_ptr<char[]>(new char[c.bytes.size() + 1]);
    std::memcpy(buffer.get(), c.bytes.data(), c.bytes.size());
    LineList lines;
    EXPECT_EQ(AddTextLines(lines, std::move(buffer), c.bytes.size(), 0), c.end)
        << ::testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(LineEndText(LineEnd::kNone), "\r\n");
  EXPECT_EQ(LineEndText(LineEnd::kCrLf), "\r\n");
  EXPECT_EQ(LineEndText(LineEnd::kLf), "\n");
  EXPECT_EQ(LineEndText(LineEnd::kCr), "\r");
}

// The reader counts line ends piece by piece, as the bytes arrive.
TEST(TextLinesTest, LineEndsAreCountedAcrossPieces) {
  const std::string bytes =
      "a\r\nb\n\rc\r" + std::string(40, 'x') + "\r\n\n" + std::string(20, 'y') + "\r";
  LineEndCounter whole;
  whole.Add(bytes.data(), bytes.size());
  EXPECT_EQ(whole.count(), 7u);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    LineEndCounter pieces;
    pieces.Add(bytes.data(), cut);
    pieces.Add(bytes.data() + cut, bytes.size() - cut);
    EXPECT_EQ(pieces.count(), whole.count()) << "cut at " << cut;
  }
}

TEST(TextLinesTest, EndPaddingIsTheTrailingRunFromItsFirstCtrlZ) {
  EXPECT_EQ(SizeWithoutEndPadding("ab\r\n\032\r\n\032"), 4u);
  EXPECT_EQ(SizeWithoutEndPadding("ab\032c\032"), 4u);
  EXPECT_EQ(SizeWithoutEndPadding("ab\r\n"), 4u);
  EXPECT_EQ(SizeWithoutEndPadding("\032\032"), 0u);
  EXPECT_EQ(SizeWithoutEndPadding(""), 0u);
}

TEST(TextLinesTest, LongLinesStayWhole) {
  const std::string megabyte(1 << 20, 'x');
  EXPECT_EQ(Split(megabyte + "\r\nnext\r\n"), (Lines{megabyte, "next"}));
  EXPECT_EQ(Split(std::string(300, 'y') + "\r\nz"), (Lines{std::string(300, 'y'), "z"}));
}

TEST(TextLinesTest, LineBitsInTheirOrder) {
  struct Case {
    LineOptions options;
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
    EXPECT_EQ(Split(c.bytes, c.options), c.lines)
        << "options " << c.options << " " << ::testing::PrintToString(c.bytes);
  }
}

TEST(TextLinesTest, ACutReadDropsItsUnfinishedLastLine) {
  EXPECT_EQ(Split("ab\r\ncd", 0, LastLine::kDrop), (Lines{"ab"}));
  EXPECT_EQ(Split("ab\r\ncd\r", 0, LastLine::kDrop), (Lines{"ab", "cd"}));
  EXPECT_EQ(Split("ab\r\ncd\r\n", 0, LastLine::kDrop), (Lines{"ab", "cd"}));
  EXPECT_EQ(Split("ab\ncd", 0, LastLine::kDrop), (Lines{"ab"}));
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
