#include "tools/map_file_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "ending/map_lookup.h"
#include "ending/program_address.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

// The shape of `readelf -lW --debug-dump=decodedline` of a small program.
constexpr std::string_view kDump = R"(
Elf file type is DYN (Position-Independent Executable file)
Entry point 0x10f0
There are 13 program headers, starting at offset 64

Program Headers:
  Type           Offset   VirtAddr           PhysAddr           FileSiz  MemSiz   Flg Align
  PHDR           0x000040 0x0000000000000040 0x0000000000000040 0x0002d8 0x0002d8 R   0x8
  LOAD           0x000000 0x0000000000000000 0x0000000000000000 0x000820 0x000820 R   0x1000
  LOAD           0x001000 0x0000000000001000 0x0000000000001000 0x0001f1 0x0001f1 R E 0x1000
  LOAD           0x002db0 0x0000000000003db0 0x0000000000003db0 0x000288 0x000290 RW  0x1000
Contents of the .debug_line section:

CU: ./probe.cpp:
File name                            Line number    Starting address    View    Stmt
probe.cpp                                      3              0x11e0               x
probe.cpp                                      3              0x11e0       1       x
probe.cpp                                      4              0x11e2
probe.cpp                                      -              0x11e6

probe.cpp                                      8              0x1090               x

/usr/include/c++/12/bits/basic_string.h:
basic_string.h                               659              0x1094
basic_string.h                               660              0x1094       1

probe.cpp:
probe.cpp                                      9              0x1099
probe.cpp                                      9              0x109d
probe.cpp                                     10              0x10a0               x
probe.cpp                                      -              0x10b0

discarded.h:
discarded.h                                   40              0x0000               x
discarded.h                                   41              0x0010
discarded.h                                    -              0x0020
)";

class MapFileWriterTest : public ::testing::Test {
 protected:
  std::int32_t LineOf(std::uint64_t offset) {
    return MapLineOf(dir_.File("probe.map"), CodeAddressOf(offset, code_end_), module_);
  }
  void WriteMap(const LineTable& table) {
    code_end_ = table.code_end;
    dir_.Write("probe.map", MapFileText(table));
  }

  std::uint64_t code_end_ = 0;
  std::string module_;
  quillet::testing::TempDir dir_;
};

TEST_F(MapFileWriterTest, TheDumpGivesTheCodeRangeAndTheRowsOfEveryFile) {
  LineTable table;
  std::string error;
  ASSERT_TRUE(ParseLineDump(kDump, table, error)) << error;
  EXPECT_EQ(table.image_base, 0u);
  EXPECT_EQ(table.code_start, 0x1000u);
  EXPECT_EQ(table.code_end, 0x11F1u);
  ASSERT_EQ(table.rows.size(), 14u);
  EXPECT_EQ(table.rows[0].file, "./probe.cpp");
  EXPECT_EQ(table.rows[5].file, "/usr/include/c++/12/bits/basic_string.h");
  EXPECT_EQ(table.rows[5].line, 659);
  EXPECT_TRUE(table.rows[3].end_of_sequence);
  EXPECT_EQ(table.rows[3].line, 4);  // the line of the row before it
}

TEST_F(MapFileWriterTest, TheMapFindsTheLineOfEveryInstruction) {
  LineTable table;
  std::string error;
  ASSERT_TRUE(ParseLineDump(kDump, table, error)) << error;
  WriteMap(table);
  struct LineCase {
    std::uint64_t offset;
    std::int32_t line;
    std::string module;
  };
  const LineCase cases[] = {
      {0x11E0, 3, "probe.cpp"},  {0x11E1, 3, "probe.cpp"},
      {0x11E2, 4, "probe.cpp"},  {0x11E5, 4, "probe.cpp"},
      {0x1090, 8, "probe.cpp"},  {0x1094, 660, "basic_string.h"},  // the last row counts
      {0x109F, 9, "probe.cpp"},  {0x10AF, 10, "probe.cpp"},
      {0x10B0, 10, "probe.cpp"},  // padding after a function keeps its last line
      {0x1080, 0, ""},            // before the first code
      {0x11F0, 0, ""},            // after the last row
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(LineOf(c.offset), c.line) << std::hex << c.offset;
    EXPECT_EQ(module_, c.module) << std::hex << c.offset;
  }
  // Code the linker discarded (rows at address 0) does not appear.
  EXPECT_EQ(dir_.Read("probe.map").find("discarded"), std::string::npos);
}

// The newer table form: rows name their file by its path in the unit, and
// the table does not repeat the unit's header after an included file.
constexpr std::string_view kNewerDump = R"(
  LOAD           0x000000 0x0000000000000000 0x0000000000000000 0x007098 0x007098 R   0x1000
  LOAD           0x008000 0x0000000000008000 0x0000000000008000 0x049cf9 0x049cf9 R E 0x1000
Contents of the .debug_line section:

CU: /build//src/testing/probe.cpp:
File name                            Line number    Starting address    View    Stmt
testing/probe.cpp                              0              0x8620               x
testing/probe.cpp                             60              0x8624               x

/usr/include/c++/12/bits/basic_string.h:
basic_string.h                               518              0x8a20               x
basic_string.h                                 -              0x8ae3
testing/probe.cpp                            175              0x8830               x
testing/probe.cpp                            177              0x8849               x
testing/probe.cpp                              -              0x8860
)";

// objdump's text of a PE image: the image base, the section table (flags on
// the line after each section) and the same decoded line table, at virtual
// addresses above the image base.
constexpr std::string_view kPeDump = R"(
jestsift.exe:     file format pei-x86-64

ImageBase		0000000140000000
SectionAlignment	00001000

Sections:
Idx Name          Size      VMA               LMA               File off  Algn
  0 .text         00000200  0000000140001000  0000000140001000  00000600  2**4
                  CONTENTS, ALLOC, LOAD, READONLY, CODE, DATA
  1 .data         00000be0  0000000140002000  0000000140002000  0007fc00  2**4
                  CONTENTS, ALLOC, LOAD, DATA
 12 .debug_line   00001000  00000001400c5000  00000001400c5000  000bb000  2**0
                  CONTENTS, READONLY, DEBUGGING, OCTETS
Contents of the .debug_line section:

probe.cpp:
File name                            Line number    Starting address    View    Stmt
probe.cpp                                     10         0x140001010               x
probe.cpp                                     11         0x140001020               x
probe.cpp                                      -         0x140001030
)";

TEST_F(MapFileWriterTest, APeImageCountsFromItsImageBase) {
  LineTable table;
  std::string error;
  ASSERT_TRUE(ParseLineDump(kPeDump, table, error)) << error;
  EXPECT_EQ(table.image_base, 0x140000000u);
  EXPECT_EQ(table.code_start, 0x1000u);
  EXPECT_EQ(table.code_end, 0x1200u);
  ASSERT_EQ(table.rows.size(), 3u);
  WriteMap(table);
  EXPECT_EQ(LineOf(0x1018), 10);
  EXPECT_EQ(module_, "probe.cpp");
  EXPECT_EQ(LineOf(0x1020), 11);
  EXPECT_EQ(LineOf(0x1008), 0);
}

TEST_F(MapFileWriterTest, RowsNameTheirOwnFileWhereTheTableDoesNotRepeatIt) {
  LineTable table;
  std::string error;
  ASSERT_TRUE(ParseLineDump(kNewerDump, table, error)) << error;
  ASSERT_EQ(table.rows.size(), 7u);
  EXPECT_EQ(table.rows[0].file, "/src/testing/probe.cpp");
  EXPECT_EQ(table.rows[2].file, "/usr/include/c++/12/bits/basic_string.h");
  EXPECT_EQ(table.rows[4].file, "testing/probe.cpp");
  WriteMap(table);
  EXPECT_EQ(LineOf(0x8626), 60);
  EXPECT_EQ(module_, "probe.cpp");
  EXPECT_EQ(LineOf(0x8849), 177);
  EXPECT_EQ(module_, "probe.cpp");
  EXPECT_EQ(LineOf(0x8A30), 518);
  EXPECT_EQ(module_, "basic_string.h");
  // Code without a source line of its own keeps line 0 in its module.
  EXPECT_EQ(LineOf(0x8621), 0);
  EXPECT_EQ(module_, "probe.cpp");
}

TEST_F(MapFileWriterTest, EntryLinesHoldAtMostFourPairsWithin80Bytes) {
  LineTable table;
  table.code_start = 0x1000;
  table.code_end = 0x2000;
  for (int i = 0; i < 9; ++i) {
    table.rows.push_back(
        {static_cast<std::uint64_t>(0x1000 + 16 * i), 1000000 + i, "m.cpp", false});
  }
  const std::string text = MapFileText(table);
  EXPECT_NE(text.find("Line numbers for m.cpp(m.cpp) segment TEXT\r\n"), std::string::npos);
  std::size_t entry_lines = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    if (line.find("   1000") == 0) {
      ++entry_lines;
      EXPECT_LE(line.size(), 80u) << line;
    }
    start = end + 2;
  }
  EXPECT_EQ(entry_lines, 3u);  // 4 + 4 + 1 pairs
  WriteMap(table);
  EXPECT_EQ(LineOf(0x1000 + 16 * 7 + 3), 1000007);
}

TEST_F(MapFileWriterTest, ExecutablesBeyondSegmentFFFFStillFindTheirLines) {
  // Code from 16 MB to 48 MB: counted in units of 32 bytes.
  LineTable table;
  table.code_start = 0x1000000;
  table.code_end = 0x3000000;
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t offset = table.code_start + static_cast<std::uint64_t>(i) * 0x4000;
    table.rows.push_back({offset, i + 1, i % 2 == 0 ? "even.cpp" : "odd.cpp", false});
  }
  WriteMap(table);
  for (int i = 0; i < 2000; i += 37) {
    const std::uint64_t offset = table.code_start + static_cast<std::uint64_t>(i) * 0x4000;
    EXPECT_EQ(LineOf(offset + 0x40), i + 1) << i;
    EXPECT_EQ(module_, i % 2 == 0 ? "even.cpp" : "odd.cpp") << i;
  }
}

TEST_F(MapFileWriterTest, ADumpWithoutExecutableSegmentsIsRefused) {
  LineTable table;
  std::string error;
  EXPECT_FALSE(ParseLineDump("Contents of the .debug_line section:\n", table, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillet
