/*
 * These tests drive the INI reading and writing functions on a file in a temporary directory and
 * compare both the returned values and the exact bytes left on disk. Without IniOpen a read or
 * write works on the file itself, so a write shows on disk at once. After IniOpen the same calls
 * work on a cached copy, and the disk changes when FlushFileCache runs. The cache is started
 * before a test and flushed after it, so a test that flushes midway starts it again before it goes
 * on or ends.
 */
#include "run/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "storage/file_cache.h"
#include "testing/crlf_lines.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::CrLfText;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { FileCacheStart(); }
  void TearDown() override { FlushFileCache(); }

  // Puts raw bytes on disk without going through the cache, so it has to come before IniOpen; line
  // ends are whatever the caller supplies.
  void Given(const std::string& bytes) { dir_.Write("test.ini", bytes); }
  std::string OnDisk() const { return dir_.Read("test.ini"); }
  std::string Name() const { return dir_.File("test.ini"); }
  // The marker "<default>" occurs in no fixture, which lets a test tell a missing entry from one
  // whose value is empty.
  std::string Read(std::string_view section, std::string_view key) const {
    return IniReadString(section, key, "<default>", Name());
  }
  // A failed ASSERT in a helper leaves the helper, not the test: the calling test runs on after a
  // failed write.
  void Write(std::string_view section, std::string_view key, std::string_view value) {
    ASSERT_EQ(IniWriteString(section, key, value, Name()), 0) << section << "/" << key;
  }

  // Destroyed with the fixture object, after TearDown, so the flush there still has its directory.
  testing::TempDir dir_;
};

// Holds the awkward forms on purpose: a repeated section name in another letter case, a header
// with inner blanks, a header without its closing bracket, and blanks at different places around
// "=".
const std::string kReadFixture = CrLfText({
    "; written by hand",
    "[Main]",
    "Name=Quillet",
    "key with blanks = value",
    "Equation=a=b=c",
    "  Padded=  inner value  ",
    ";Hidden=1",
    "[ Spaced ]",
    "Inside=1",
    "[main]",
    "Later=2",
    "[Other]",
    "Name=other",
    "[broken",
    "After=1",
    "[ТЕКСТ]"_cp866,
    "имя=Вася"_cp866,
});

// Every case is read from the file read afresh and again from the cached copy.
TEST_F(IniFileTest, ReadsFindTheFirstEntryOfTheFirstSectionOfAName) {
  struct Case {
    std::string_view section, key, expected;
  };
  // The stored line loses its outer blanks and is then split at the first "=", so "  Padded=
  // inner value  " gives the value "  inner value". A stored key keeps the blank before "=" while
  // the caller's key is trimmed, so no caller's text can reach "key with blanks ". The same holds
  // for the section "[ Spaced ]".
  const Case cases[] = {
      {"Main", "Name", "Quillet"},
      {"MAIN", "name", "Quillet"},
      {"main", "NAME", "Quillet"},
      {" Main ", " Name ", "Quillet"},           // the caller's texts are trimmed
      {"Main", "key with blanks", "<default>"},  // the blank before "=" is the key's
      {"Main", "key with blanks ", "<default>"},
      {"Main", "Equation", "a=b=c"},
      {"Main", "Padded", "  inner value"},
      {"Main", "Hidden", "<default>"},
      {"Main", "Inside", "<default>"},  // the next section ends the search
      {"Main", "Later", "<default>"},   // a later section of the same name is not read
      {"Spaced", "Inside", "<default>"},
      {"Other", "Name", "other"},
      {"Other", "After", "<default>"},  // a line beginning with "[" ends the section
      {"Missing", "Name", "<default>"},
      {"Текст"_cp866, "ИМЯ"_cp866, "Вася"_cp866},
  };
  Given(kReadFixture);
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.section, c.key), c.expected) << "fresh " << c.section << "/" << c.key;
  }
  // From here the same cases are answered from the cached copy; both ways must agree.
  ASSERT_EQ(IniOpen(Name()), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.section, c.key), c.expected) << "cached " << c.section << "/" << c.key;
  }
  // ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(FindCachedFile(Name()), nullptr);
  EXPECT_FALSE(FindCachedFile(Name())->Modified) << "a read marks nothing";
}

// The defaults are true and -12 rather than false and 0, so a result that was merely zeroed would
// fail.
TEST_F(IniFileTest, ReadsOfAMissingFileGiveTheDefaults) {
  EXPECT_EQ(Read("Main", "Name"), "<default>");
  EXPECT_TRUE(IniReadBool("Main", "Flag", true, Name()));
  EXPECT_EQ(IniReadInt("Main", "Number", -12, Name()), -12);
}

TEST_F(IniFileTest, ValuesAreCutAt255Bytes) {
  const std::string long_value(300, 'v');
  Given(CrLfText({"[A]", "Long=" + long_value}));
  EXPECT_EQ(Read("A", "Long"), std::string(255, 'v'));
  // The limit holds for the caller's default as well as for stored text.
  EXPECT_EQ(IniReadString("A", "Missing", long_value, Name()), std::string(255, 'v'));
  // Reading cuts too, so this checks the round trip and does not tell at which step the 300 bytes
  // become 255.
  Write("A", "Written", long_value);
  EXPECT_EQ(Read("A", "Written"), std::string(255, 'v'));
}

TEST_F(IniFileTest, BooleanWordsReadInAnyLetterCase) {
  struct Case {
    std::string_view text;
    int expected;  // -1: the default
  };
  // " yes" counts as true although a string read keeps that leading blank: the boolean read
  // ignores it. Otherwise the whole value must be one of the words, so "yes no" and "y" give the
  // default.
  const Case cases[] = {
      {"true", 1},     {"TRUE", 1},     {"True", 1},     {"false", 0},     {"FaLsE", 0},
      {"да"_cp866, 1}, {"ДА"_cp866, 1}, {"Да"_cp866, 1}, {"нет"_cp866, 0}, {"НЕТ"_cp866, 0},
      {"Yes", 1},      {"yes", 1},      {"YES", 1},      {"No", 0},        {"nO", 0},
      {"1", 1},        {"0", 0},        {" yes", 1},     {"y", -1},        {"2", -1},
      {"", -1},        {"yes no", -1},  {"on", -1},
  };
  for (const Case& c : cases) {
    Given(CrLfText({"[A]", "Flag=" + std::string(c.text)}));
    // Both defaults are tried, since with one alone an unknown word could not be told from a fixed
    // answer: "2" must give false and then true.
    for (const bool fallback : {false, true}) {
      const bool expected = c.expected < 0 ? fallback : c.expected == 1;
      EXPECT_EQ(IniReadBool("A", "Flag", fallback, Name()), expected)
          << "'" << c.text << "' with default " << fallback;
    }
  }
}

TEST_F(IniFileTest, NumbersAreDecimalOrDollarHexWithinThe32BitRange) {
  // Differs from every number expected below, so a refused text cannot pass for a parsed one.
  constexpr std::int32_t kDefault = 77;
  struct Case {
    std::string_view text;
    std::int32_t expected;
  };
  // Decimal is checked against the signed range, so 2147483648 is refused, while dollar hex may
  // fill all 32 bits and is taken as two's complement: $FFFFFFFF is -1, and $100000000, one bit
  // longer, is refused. The value counts and not the number of digits, as the zero-padded maximum
  // shows. A sign stands before the dollar: -$10 is -16.
  const Case cases[] = {
      {"12", 12},
      {"   42", 42},
      {"\t42", 42},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"00000000002147483647", 2147483647},
      {"2147483648", kDefault},
      {"-2147483649", kDefault},
      {"99999999999999999999", kDefault},
      {"$100000000", kDefault},
      {"12a", kDefault},
      {"1 2", kDefault},
      {"- 5", kDefault},
      {"+-5", kDefault},
      {"0x10", kDefault},
      {"$", kDefault},
      {"$G", kDefault},
      {"-", kDefault},
      {"", kDefault},
      {"1.5", kDefault},
  };
  for (const Case& c : cases) {
    Given(CrLfText({"[A]", "Number=" + std::string(c.text)}));
    EXPECT_EQ(IniReadInt("A", "Number", kDefault, Name()), c.expected) << "'" << c.text << "'";
  }
}

TEST_F(IniFileTest, WritingIntoAMissingFileLaysOutSectionsWithEmptyLinesBetween) {
  Write("Text", "PS", "P.S.");
  ASSERT_EQ(IniWriteInt("Filtering", "Sensitivity", -300, Name()), 0);
  ASSERT_EQ(IniWriteBool("Filtering", "Skip blanks", true, Name()), 0);
  ASSERT_EQ(IniWriteBool("Filtering", "Use macros", false, Name()), 0);
  EXPECT_EQ(OnDisk(), CrLfText({"[Text]", "PS=P.S.", "", "[Filtering]", "Sensitivity=-300",
                                "Skip blanks=Yes", "Use macros=No"}));
  // A file read afresh is rewritten at once, the previous version kept.
  EXPECT_EQ(dir_.Read("test.~in"), CrLfText({"[Text]", "PS=P.S.", "", "[Filtering]",
                                             "Sensitivity=-300", "Skip blanks=Yes"}));
}

// The writes build on one another, so their order matters. The first puts z=3 between x=1 and the
// empty line, which keeps the gap before the next header.
TEST_F(IniFileTest, NewEntriesGoBeforeTheSectionsLastLineOrAtTheVeryEnd) {
  Given(CrLfText({"[A]", "x=1", "", "[Empty]", "[B]", "y=2"}));
  Write("A", "z", "3");      // before the empty line that ends [A]
  Write("Empty", "e", "5");  // directly after a header with no lines
  Write("B", "w", "4");      // the last section: at the very end
  Write("A", "X", "9");      // replaced; the key keeps its letter case
  Write("C", "c", "6");      // a new section after an empty line
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "x=9", "z=3", "", "[Empty]", "e=5", "[B]", "y=2", "w=4", "",
                                "[C]", "c=6"}));
}

// The place is chosen by position, not by content: the last line of [A] is y=2, so z=3 lands above
// it. A section that ends the file takes the entry at its end instead.
TEST_F(IniFileTest, ASectionWithoutEmptyLastLineGetsTheEntryBeforeItsLastEntry) {
  Given(CrLfText({"[A]", "x=1", "y=2", "[B]"}));
  Write("A", "z", "3");
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "x=1", "z=3", "y=2", "[B]"}));
}

TEST_F(IniFileTest, AReplacedLineLosesItsOuterBlanksAndBlanksAroundEqualsMatchNothing) {
  Given(CrLfText({"[A]", "  k=old  ", "key = old", "v=a=b"}));
  Write("A", "k", "new");
  Write("A", "key", "new");  // "key " is another key: a second entry is added
  Write("A", "V", "c");      // only the first "=" separates key and value
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "k=new", "key = old", "v=c", "key=new"}));
  EXPECT_EQ(Read("A", "key"), "new");
}

TEST_F(IniFileTest, ASectionHeaderWithInnerBlanksIsAnotherSection) {
  Given(CrLfText({"[ A ]", "k=1"}));
  Write("A", "k", "2");
  EXPECT_EQ(OnDisk(), CrLfText({"[ A ]", "k=1", "", "[A]", "k=2"}));
}

TEST_F(IniFileTest, OnlyTheFirstSectionOfANameIsWritten) {
  Given(CrLfText({"[A]", "k=1", "", "[B]", "", "[a]", "k=3"}));
  Write("a", "K", "2");
  Write("A", "n", "4");
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "k=2", "n=4", "", "[B]", "", "[a]", "k=3"}));
}

TEST_F(IniFileTest, ACommentKeyAddsItsLineOnce) {
  Given(CrLfText({"[A]", "x=1"}));
  // In an existing section a comment key and its value are joined without "=": "; note" and " one"
  // become "; note one". That whole line is what the next write looks for.
  Write("A", "; note", " one");
  Write("A", "; NOTE", " ONE");  // already there, whatever the letter case
  Write("A", ";other", "=two");
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "x=1", "; note one", ";other=two"}));
  // In a new section the entry is written with "=".
  Write("B", ";c", "v");
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "x=1", "; note one", ";other=two", "", "[B]", ";c=v"}));
  // A comment line is never read as an entry of an ordinary key.
  EXPECT_EQ(Read("A", "other"), "<default>");
}

TEST_F(IniFileTest, AnEmptyKeyIsAnOrdinaryKey) {
  // The line ";x" equals the empty key joined to the value, so the test would fail if an empty key
  // were handled like a comment key.
  Given(CrLfText({"[A]", ";x"}));
  Write("A", "", ";x");
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", ";x", "=;x"}));
  EXPECT_EQ(Read("A", ""), ";x");
}

TEST_F(IniFileTest, CachedWritesChangeTheFileOnlyWhenTheCacheWritesItBack) {
  const std::string original = CrLfText({"[A]", "k=1"});
  Given(original);
  ASSERT_EQ(IniOpen(Name()), 0);
  Write("A", "k", "2");
  Write("A", "n", "3");
  EXPECT_EQ(Read("A", "k"), "2");
  EXPECT_EQ(OnDisk(), original);
  FlushFileCache();
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "k=2", "n=3"}));
  // Two cached writes make one rewrite, so the backup holds the text from before both, not the
  // state between them.
  EXPECT_EQ(dir_.Read("test.~in"), original);
  FileCacheStart();
}

TEST_F(IniFileTest, AUtf8FileIsReadAsCp866AndWrittenBackAsUtf8CachedOrNot) {
  // The bytes EF BB BF are the UTF-8 byte order mark. CP866 has no « or », yet the first line must
  // come back unchanged.
  const std::string original =
      CrLfText({"\xEF\xBB\xBF; «Мои» настройки", "[Текст]", "PS=ЗЫ,P.S.", "Флаг=да"});
  for (const bool cached : {false, true}) {
    // Restores the starting text, as the uncached round has already changed the file.
    Given(original);
    if (cached) {
      ASSERT_EQ(IniOpen(Name()), 0);
    }
    EXPECT_EQ(Read("ТЕКСТ"_cp866, "PS"), std::string("ЗЫ,P.S."_cp866)) << cached;
    EXPECT_TRUE(IniReadBool("Текст"_cp866, "флаг"_cp866, false, Name())) << cached;
    Write("Текст"_cp866, "PS", "ЗЫ"_cp866);
    Write("Текст"_cp866, "Ключ"_cp866, "№ 1"_cp866);
    if (cached) {
      EXPECT_EQ(OnDisk(), original);
      FlushFileCache();
      FileCacheStart();
    }
    EXPECT_EQ(OnDisk(), CrLfText({"\xEF\xBB\xBF; «Мои» настройки", "[Текст]", "PS=ЗЫ", "Флаг=да",
                                  "Ключ=№ 1"}))
        << cached;
  }
}

// The mark follows the write, not a comparison of values; bytes are compared later, when the cache
// is flushed.
TEST_F(IniFileTest, WritingTheStoredValueStillMarksTheCachedFileModified) {
  Given(CrLfText({"[A]", "k=1", "  "}));
  ASSERT_EQ(IniOpen(Name()), 0);
  ASSERT_NE(FindCachedFile(Name()), nullptr);
  EXPECT_FALSE(FindCachedFile(Name())->Modified);
  Write("A", "k", "1");
  EXPECT_TRUE(FindCachedFile(Name())->Modified);
  FlushFileCache();
  // Written back, but its bytes do not change: the file is left alone and
  // needs no backup.
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "k=1", "  "}));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("test.~in")));
  FileCacheStart();
}

TEST_F(IniFileTest, OpeningAMissingFileCachesAnEmptyListThatTheEndWritesOut) {
  // The code reports the missing file, yet an entry is cached, unlike a file that exists but
  // cannot be read.
  EXPECT_EQ(IniOpen(Name()), -2);
  ASSERT_NE(FindCachedFile(Name()), nullptr);
  EXPECT_EQ(Read("A", "k"), "<default>");
  Write("A", "k", "1");
  EXPECT_EQ(OnDisk(), "");
  FlushFileCache();
  EXPECT_EQ(OnDisk(), CrLfText({"[A]", "k=1"}));
  FileCacheStart();
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // A directory stands where the file should be: it exists but cannot be read.
  dir_.Write("test.ini/keep", "data");
  const ResultCode open = IniOpen(Name());
  EXPECT_EQ(open, -5);  // access denied
  EXPECT_EQ(FindCachedFile(Name()), nullptr);
  EXPECT_EQ(Read("A", "k"), "<default>");
  // The write gives back the same code as the open, so the caller learns why nothing was stored.
  EXPECT_EQ(IniWriteString("A", "k", "1", Name()), open);
  FlushFileCache();
  EXPECT_EQ(dir_.Read("test.ini/keep"), "data");
  FileCacheStart();
}

TEST_F(IniFileTest, AFailedRewriteReturnsItsCode) {
  // A regular file stands where a directory of the path should be.
  dir_.Write("plain", "x");
  const std::string name = dir_.File("plain/test.ini");
  EXPECT_EQ(IniReadString("A", "k", "d", name), "d");
  // Checks for failure without fixing the code.
  EXPECT_NE(IniWriteString("A", "k", "1", name), 0);
  EXPECT_EQ(dir_.Read("plain"), "x");
}

TEST_F(IniFileTest, TheDefaultFileLiesBesideTheExecutable) {
  const std::string name = DefaultIniName();
  // The directory depends on where the tests were built, so the end of the path is compared; the
  // leading slash makes sure the whole file name matches.
  EXPECT_TRUE(name.ends_with("/quillet_tests.ini")) << name;
}

}  // namespace
}  // namespace quillet
