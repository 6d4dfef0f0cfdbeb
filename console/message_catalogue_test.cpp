#include "console/message_catalogue.h"

#include <string>

#include <gtest/gtest.h>

#include "storage/file_cache.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

class MessageCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileCacheStart();
    SetCatalogueBasePath(dir_.File("prog.exe"));
    dir_.Write("prog.RUS",
               "; a comment line\r\n"
               "Other,other text\r\n"
               "  C Brk ,Нажата клавиша\r\n"
               "CBrk,second line\r\n"
               "Twice,%1 and %1\r\n"
               "Both,\"%1, then %2\";x\r\n"
               "Plain,no places\r\n"
               "Empty,\r\n"_cp866);
  }
  void TearDown() override {
    FlushFileCache();
    SetCatalogueBasePath("");
  }

  testing::TempDir dir_;
};

TEST_F(MessageCatalogueTest, KeysMatchWithoutBlanksInAnyCase) {
  EXPECT_EQ(CatalogueFileName("RUS"), dir_.File("prog.RUS"));
  // The first line that belongs to the key wins; the text is the stored
  // line's second item.
  EXPECT_EQ(CatalogueText("CBrk", "RUS"), "Нажата клавиша"_cp866);
  EXPECT_EQ(CatalogueText("cbrk", "RUS"), "Нажата клавиша"_cp866);
  EXPECT_EQ(CatalogueText("Plain", "RUS"), "no places");
  EXPECT_EQ(CatalogueText("Empty", "RUS"), "");
  EXPECT_EQ(CatalogueText("Missing", "RUS"), "");
  EXPECT_EQ(CatalogueText("Oth", "RUS"), "");   // a key is followed by its comma
  EXPECT_EQ(CatalogueText("CBrk", "ENG"), "");  // no such file
}

TEST_F(MessageCatalogueTest, PlaceholdersAreReplacedOneAfterTheOther) {
  EXPECT_EQ(CatalogueTextWith("Twice", "A", "B", "RUS"), "A and A");
  EXPECT_EQ(CatalogueTextWith("Both", "A", "B", "RUS"), "A, then B");
  // An argument holding "%2" has that copy replaced too.
  EXPECT_EQ(CatalogueTextWith("Both", "x%2", "B", "RUS"), "xB, then B");
  EXPECT_EQ(CatalogueTextWith("Plain", "A", "B", "RUS"), "no places");
}

TEST_F(MessageCatalogueTest, TheFileIsReadOncePerRun) {
  EXPECT_EQ(CatalogueText("Plain", "RUS"), "no places");
  dir_.Write("prog.RUS", "Plain,changed\r\n");
  EXPECT_EQ(CatalogueText("Plain", "RUS"), "no places");
  // A file that could not be read is not tried again either.
  EXPECT_EQ(CatalogueText("Plain", "ENG"), "");
  dir_.Write("prog.ENG", "Plain,english\r\n");
  EXPECT_EQ(CatalogueText("Plain", "ENG"), "");
}

}  // namespace
}  // namespace quillet
