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

TEST(LineListTest, NewListIsEmptyAndLookupSetsEmptyError) {
  LineListVar list;
  NewList(list);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->GetLine(1), "");
  EXPECT_EQ(list->LastError(), kListEmpty);
}

TEST(LineListTest, LookupWrapsAroundAndSmallPositionsGiveTheFirstLine) {
  auto list = ListOf({"a", "b", "c"});
  struct Case {
    std::int32_t position;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{
           {1, "a"}, {3, "c"}, {4, "a"}, {9, "c"}, {0, "a"}, {-1, "a"}, {2 * 3 + 3, "c"}}) {
    EXPECT_EQ(list->GetLine(c.position), c.line) << "position " << c.position;
    EXPECT_EQ(list->LastError(), 0) << "position " << c.position;
  }
}

TEST(LineListTest, DeleteChecksPositionBeforeEmptinessAndCount) {
  LineListVar list;
  NewList(list);
  list->DeleteLine(0);
  EXPECT_EQ(list->LastError(), kListBelowBase);
  list->DeleteLine(1);
  EXPECT_EQ(list->LastError(), kListEmpty);
  list->AddLine("x");
  list->DeleteLine(2);
  EXPECT_EQ(list->LastError(), kListBeyondCount);
  EXPECT_EQ(list->Count(), 1);
}

TEST(LineListTest, InsertBelowOneStoresNothing) {
  auto list = ListOf({"a"});
  list->InsertLine("z", 0);
  EXPECT_EQ(list->LastError(), kListBelowBase);
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"a"}));
}

TEST(LineListTest, InsertBeyondCountPlusOneLandsCyclically) {
  auto list = ListOf({"a", "b", "c"});
  list->InsertLine("z", 6);           // after item ((6 - 2) mod 3) + 1 = 2
  EXPECT_EQ(list->CursorIndex(), 3);  // before LinesOf walks the cursor on
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"a", "b", "z", "c"}));
}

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

TEST(LineListTest, SerialsCountAcrossAllLists) {
  auto first = ListOf({"a"});
  const std::uint32_t before = ItemSerial();
  auto second = ListOf({"b", "c"});
  EXPECT_EQ(second->SerialAt(1), before + 1);
  EXPECT_EQ(second->SerialAt(2), before + 2);
  EXPECT_EQ(ItemSerial(), before + 2);
}

TEST(LineListTest, CopyRangeClampsAndCopiesSurviveTheSource) {
  auto list = ListOf({"a", "b", "c"});
  LineListVar copy;
  CopyRange(list.get(), copy, 3, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Count(), 0);
  CopyRange(list.get(), copy, 2, 99);
  FreeList(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(LinesOf(copy.get()), (std::vector<std::string>{"b", "c"}));
}

TEST(LineListTest, CopyRangeIntoTheVariableOfItsSourceKeepsTheCopy) {
  auto list = ListOf({"a", "b", "c"});
  CopyRange(list.get(), list, 2, 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LinesOf(list.get()), (std::vector<std::string>{"b", "c"}));
}

TEST(LineListTest, CyclicInsertsStayExactBeyondSixteenBitPositions) {
  LineListVar list;
  NewList(list);
  for (int i = 0; i < 70000; ++i) list->AddLine("x");
  list->InsertLine("end", 2 * 70000 + 1);  // after item 70000
  EXPECT_EQ(list->GetLine(70001), "end");
}

TEST(LineListTest, OperationsWithoutAListRecordMissingList) {
  LineListVar none;
  SetListError(0);
  FreeList(none);
  EXPECT_EQ(ListError(), kListMissing);
  SetListError(0);
  LineListVar copy;
  NewList(copy);
  CopyRange(nullptr, copy, 1, 1);
  EXPECT_EQ(ListError(), kListMissing);
  EXPECT_EQ(copy, nullptr);
}

TEST(LineListTest, InsertListCopyPutsSourceInFrontAndCreatesTheDestination) {
  auto source = ListOf({"u1", "u2"});
  auto dest = ListOf({"d1"});
  InsertListCopy(source.get(), dest, 1);
  EXPECT_EQ(LinesOf(dest.get()), (std::vector<std::string>{"u1", "u2", "d1"}));
  LineListVar fresh;
  InsertListCopy(source.get(), fresh, 1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(LinesOf(fresh.get()), (std::vector<std::string>{"u1", "u2"}));
}

TEST(LineListTest, CheckListKnowsLiveListsOnly) {
  auto list = ListOf({"a"});
  EXPECT_EQ(CheckList(list.get()), 0);
  EXPECT_EQ(CheckList(nullptr), kListMissing);
  int not_a_list = 0;
  EXPECT_EQ(CheckList(reinterpret_cast<const ListHead*>(&not_a_list)), kListInvalid);
  list->SetCacheSlot(11);
  EXPECT_EQ(CheckList(list.get()), kListInvalid);
  EXPECT_EQ(ListError(), kListInvalid);
  list->SetCacheSlot(10);
  list->SetStorageKind(37);
  EXPECT_EQ(CheckList(list.get()), kListInvalid);
  const ListHead* gone = list.get();
  list->SetStorageKind(0);
  FreeList(list);
  // The address of a list that is gone is only looked up, never dereferenced.
  EXPECT_EQ(CheckList(gone), kListInvalid);  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

}  // namespace
}  // namespace quillet
