#include "ending/map_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/pipe_source.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

// A map file in a temporary directory, and the lookup over it.
class MapLookupTest : public ::testing::Test {
 protected:
  void WriteMap(std::string_view text) { dir_.Write("probe.map", text); }

  std::int32_t LineOf(std::uint32_t address) {
    return MapLineOf(dir_.File("probe.map"), address, module_);
  }

  std::string module_ = "stale";
  quillet::testing::TempDir dir_;
};

constexpr std::string_view kTwoEntries =
    "Line numbers for probe.cpp(src/probe.cpp) segment TEXT\r\n"
    "\r\n"
    "   10 0000:0010   11 0000:0020\r\n";

TEST_F(MapLookupTest, TheEntryAtOrBelowTheAddressGivesItsLineAndModule) {
  WriteMap(kTwoEntries);
  EXPECT_EQ(LineOf(0x00000018), 10);
  EXPECT_EQ(module_, "probe.cpp");
  EXPECT_EQ(LineOf(0x00000010), 10);
  EXPECT_EQ(module_, "probe.cpp");
}

TEST_F(MapLookupTest, NoLineBeforeTheFirstEntryOrFromTheLastOn) {
  WriteMap(kTwoEntries);
  for (const std::uint32_t address : {0x00000000u, 0x0000000Fu, 0x00000020u, 0x00030000u}) {
    module_ = "stale";
    EXPECT_EQ(LineOf(address), 0) << std::hex << address;
    EXPECT_EQ(module_, "") << std::hex << address;
  }
}

TEST_F(MapLookupTest, AnEntryAboveTheLastOneClosesItsRange) {
  WriteMap(std::string(kTwoEntries) + "   12 0000:0030\r\n");
  EXPECT_EQ(LineOf(0x00000020), 11);
  EXPECT_EQ(LineOf(0x0000002F), 11);
  EXPECT_EQ(LineOf(0x00000030), 0);
}

TEST_F(MapLookupTest, AddressesCompareLinearlyAndEntriesRunOnAcrossSections) {
  WriteMap(
      "Line numbers for first.cpp(first.cpp) segment TEXT\r\n"
      "   5 0001:0000   6 0001:0008\r\n"
      "Line numbers for second.cpp(second.cpp) segment TEXT\r\n"
      "   70 0000:0020   71 0003:0000\r\n");
  // 0000:0019 is linear 19, between 0001:0008 (18) and 0000:0020 (20).
  EXPECT_EQ(LineOf(0x00000019), 6);
  EXPECT_EQ(module_, "first.cpp");
  // 0002:0005 is linear 25: line 70 of the second section.
  EXPECT_EQ(LineOf(0x00020005), 70);
  EXPECT_EQ(module_, "second.cpp");
  EXPECT_EQ(LineOf(0x00000010), 5);
}

TEST_F(MapLookupTest, SectionHeadersNameTheModuleUpToTheFirstParenthesis) {
  struct HeaderCase {
    std::string header;
    std::int32_t line;
    std::string module;
  };
  const std::vector<HeaderCase> cases = {
      {"Line numbers for probe.cpp(probe.cpp) segment TEXT", 10, "probe.cpp"},
      {"; Line numbers for ERROR(ERROR.PAS) segment Error", 10, "ERROR"},
      {"Line numbers for a_very_long_module_name.cpp(x)", 10, "a_very_long_module"},
      // No '(' (or one before the key): an empty name, so the entries do
      // not count.
      {"Line numbers for probe.cpp segment TEXT", 0, ""},
      {"(Line numbers for probe.cpp", 0, ""},
  };
  for (const HeaderCase& c : cases) {
    WriteMap(c.header + "\r\n   10 0000:0010   11 0000:0020\r\n");
    EXPECT_EQ(LineOf(0x00000018), c.line) << c.header;
    EXPECT_EQ(module_, c.module) << c.header;
  }
}

TEST_F(MapLookupTest, EntriesBeforeAnyNamedSectionAreIgnored) {
  WriteMap(
      "   1 0000:0000   2 0000:0100\r\n"
      "Line numbers for nameless segment TEXT\r\n"
      "   3 0000:0000   4 0000:0100\r\n"
      "Line numbers for named.cpp(named.cpp)\r\n"
      "   7 0000:0200   8 0000:0300\r\n");
  EXPECT_EQ(LineOf(0x00000080), 0);
  EXPECT_EQ(LineOf(0x00000250), 7);
}

TEST_F(MapLookupTest, AnEntryLineHoldsAtMostFourPairsAndCountsOnlyItsFirst80Bytes) {
  // Five pairs: the fifth (line 5 at 0050) is not read, so 0045 lies beyond
  // the last entry.
  WriteMap(
      "Line numbers for m.cpp(m.cpp)\r\n"
      "   1 0000:0010   2 0000:0020   3 0000:0030   4 0000:0040   5 0000:0050\r\n");
  EXPECT_EQ(LineOf(0x00000035), 3);
  EXPECT_EQ(LineOf(0x00000045), 0);
  // A line of fewer pairs uses the pairs present.
  WriteMap("Line numbers for m.cpp(m.cpp)\r\n   1 0000:0010\r\n   2 0000:0020   3 0000:0030\r\n");
  EXPECT_EQ(LineOf(0x00000015), 1);
  EXPECT_EQ(LineOf(0x00000025), 2);
  // Past 80 bytes a pair is cut: the 80th byte is the "4" of the second
  // pair, whose address is then missing (linear 0). So 0035 does not lie
  // between 3 at 0030 and 4 at 0040, but between "4 at 0" and 9 at 0090.
  WriteMap("Line numbers for m.cpp(m.cpp)\r\n" + std::string(58, ' ') +
           "3 0000:0030          4 0000:0040\r\n   9 0000:0090\r\n");
  EXPECT_EQ(LineOf(0x00000035), 4);
}

TEST_F(MapLookupTest, WordsThatAreNoNumberOrAddressStillCount) {
  // "x" is line 0; "zz" is segment 0 with an offset that is no hex (FFFF).
  WriteMap("Line numbers for m.cpp(m.cpp)\r\n   4 0000:0010   x 0000:0020   5 zz\r\n");
  EXPECT_EQ(LineOf(0x00000018), 4);
  module_ = "stale";
  EXPECT_EQ(LineOf(0x00000028), 0);
  EXPECT_EQ(module_, "m.cpp");  // a found entry whose line reads as 0
  EXPECT_EQ(LineOf(0x0000FFFF), 0);
  // Negative line numbers read as 0: a result below 0 means a failure.
  WriteMap("Line numbers for m.cpp(m.cpp)\r\n   -7 0000:0010   8 0000:0020\r\n");
  EXPECT_EQ(LineOf(0x00000018), 0);
}

TEST_F(MapLookupTest, LinesEndAtCrLfCrOrLfAndCtrlZEndsOnlyAsEndPadding) {
  const std::vector<std::string> maps = {
      "Line numbers for m.cpp(m.cpp)\r\n   1 0000:0010   2 0000:0020\r\n   3 0000:0030",
      "Line numbers for m.cpp(m.cpp)\r   1 0000:0010   2 0000:0020\r   3 0000:0030\r",
      "Line numbers for m.cpp(m.cpp)\n   1 0000:0010   2 0000:0020\n   3 0000:0030\n",
  };
  for (const std::string& map : maps) {
    WriteMap(map);
    EXPECT_EQ(LineOf(0x00000025), 2) << map;
  }
  // A Ctrl-Z within the text is a byte of its line, and the lines after it
  // still count.
  WriteMap("Line numbers for m\x1a.cpp(m.cpp)\r\n   1 0000:0010   2 0000:0020\r\n   3 0000:0030");
  EXPECT_EQ(LineOf(0x00000025), 2);
  EXPECT_EQ(module_, "m\x1a.cpp");
  const std::string head = "Line numbers for m.cpp(m.cpp)\r\n   1 0000:0010   2 0000:0020";
  const std::string cases[] = {
      head + "\r\n\x1a\r\n\x1a\x1a\r   3 0000:0030\r\n",  // lines of Ctrl-Zs only
      head + "\r\n\x1a\n\r\x1a\r\n   3 0000:0030",        // and at the end of the data
      head + "\r\n   3 0000:0030\r\n\x1a\x1a\r\n\x1a",    // the padding ends the data
      head + "\r\n   3 0000:0030\x1a\r\n\x1a\n",          // also right after a line
  };
  for (const std::string& map : cases) {
    WriteMap(map);
    EXPECT_EQ(LineOf(0x00000025), 2) << ::testing::PrintToString(map);
  }
  // A Ctrl-Z that begins a line is a byte of it: "\x1a3" is no line number,
  // so the code from 0000:0030 on has line 0.
  WriteMap(head + "\r\n\x1a" + "3 0000:0030\r\n   4 0000:0040");
  EXPECT_EQ(LineOf(0x00000035), 0);
  WriteMap(head + "\r\n   3 0000:0030\r\n   4 0000:0040");
  EXPECT_EQ(LineOf(0x00000035), 3);
}

TEST_F(MapLookupTest, AMissingOrUnreadableFileGivesTheNegatedErrorCode) {
  EXPECT_EQ(MapLineOf(dir_.File("missing.map"), 0x10, module_), -2);
  EXPECT_EQ(module_, "");
  EXPECT_EQ(MapLineOf(dir_.File("no/such/dir.map"), 0x10, module_), -3);
  module_ = "stale";
  EXPECT_LT(MapLineOf(dir_.path(), 0x10, module_), 0);  // a directory cannot be read
  EXPECT_EQ(module_, "");
}

// The lookup runs while the program reports an error: a map that never ends
// or would take long to read must not hold the report up.
TEST_F(MapLookupTest, NoStreamDeviceOrOversizedFileIsRead) {
  ASSERT_TRUE(testing::MakeFifo(dir_.File("fifo.map")));
  WriteMap("");
  std::filesystem::resize_file(dir_.File("probe.map"), kMapFileMax + 1);  // sparse
  for (const std::string& name :
       {dir_.File("fifo.map"), std::string("/dev/zero"), dir_.File("probe.map")}) {
    module_ = "stale";
    EXPECT_EQ(MapLineOf(name, 0x10, module_), -106) << name;
    EXPECT_EQ(module_, "") << name;
  }
}

TEST_F(MapLookupTest, TheEmptyNameStandsForTheDefaultMapFile) {
  WriteMap(kTwoEntries);
  SetDefaultMapFile("");
  EXPECT_EQ(MapLineOf("", 0x18, module_), -2);
  SetDefaultMapFile(dir_.File("probe.map"));
  EXPECT_EQ(MapLineOf("", 0x18, module_), 10);
  EXPECT_EQ(module_, "probe.cpp");
  SetDefaultMapFile("");
}

}  // namespace
}  // namespace quillet
