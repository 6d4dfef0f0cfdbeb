// What the line list alone does; the rules every list shares are tested in
// list_rules_test.cpp.
#include "lists/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/line_lists.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::LinesOf;
using testing::ListOf;

TEST(LineListTest, ReplaceAtCountPlusOneAppendsAndAtZeroChangesNothing) {
  auto list = ListOf({"a", "b"});
  list->ReplaceLine("c", 3);
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"a", "b", "c"}));
  list->ReplaceLine("z", 0);
  EXPECT_EQ(list->LastError(), kListBelowBase);
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(LineListTest, LinesAreKeptWholeAndViewsOutliveDeletion) {
  const std::string long_line(100000, 'x');
  auto list = ListOf({long_line, ""});
  std::string_view view = list->GetLine(1);
  list->DeleteLine(1);
  EXPECT_EQ(view, long_line);
  EXPECT_EQ(list->GetLine(1), "");
}

TEST(LineListTest, FindLineInComparesUpperCasedAndSkipsEmptyLines) {
  auto list = ListOf({"", "ab", std::string("Привет"_cp866)});
  std::int32_t position = -1;
  EXPECT_TRUE(list->FindLineIn("say ПРИВЕТ there"_cp866, position));
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(list->FindLineIn("nothing here", position));
  EXPECT_EQ(position, 0);
}

TEST(LineListTest, CopyRangeIntoTheVariableOfItsSourceKeepsTheCopy) {
  auto list = ListOf({"a", "b", "c"});
  CopyRange(list.get(), list, 2, 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"b", "c"}));
}

TEST(LineListTest, ACopyOfNoListRecordsMissingListAndLeavesNone) {
  SetListError(0);
  LineListVar copy;
  NewList(copy);
  CopyRange(nullptr, copy, 1, 1);
  EXPECT_EQ(ListError(), kListMissing);
  EXPECT_EQ(copy, nullptr);
}

TEST(LineListTest, InsertListCopyCreatesAMissingDestination) {
  auto source = ListOf({"u1", "u2"});
  LineListVar fresh;
  InsertListCopy(source.get(), fresh, 1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(LinesOf(fresh.get()), (std::vector<std::string>{"u1", "u2"}));
}

}  // namespace
}  // namespace quillet
