// The rules every list of the system shares (list_head.h): positions, the
// cyclic lookup and insert, the error words, serial numbers, copies and the
// registry behind CheckList, tested once for both kinds of list through the
// same few verbs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/item_list.h"
#include "lists/line_list.h"

namespace quillet {
namespace {

struct LineLists {
  using List = LineList;
  static void Add(List& list, std::string_view text) { list.AddLine(text); }
  static void Insert(List& list, std::string_view text, std::int32_t position) {
    list.InsertLine(text, position);
  }
  static std::string At(List& list, std::int32_t position) {
    return std::string(list.GetLine(position));
  }
  static void Delete(List& list, std::int32_t position) { list.DeleteLine(position); }
  static std::unique_ptr<List> Copy(List& list, std::int32_t from, std::int32_t to) {
    LineListVar copy;
    CopyRange(&list, copy, from, to);
    return copy;
  }
  static void InsertCopy(List& source, std::unique_ptr<List>& dest, std::int32_t start) {
    InsertListCopy(&source, dest, start);
  }
};

struct ItemLists {
  using List = ItemList<std::string>;
  static void Add(List& list, std::string_view text) { list.AppendCopy(std::string(text)); }
  static void Insert(List& list, std::string_view text, std::int32_t position) {
    list.InsertItem(std::make_unique<std::string>(text), position);
  }
  static std::string At(List& list, std::int32_t position) {
    const std::string* item = list.ItemData(position);
    return item == nullptr ? std::string() : *item;
  }
  static void Delete(List& list, std::int32_t position) { list.DeleteItemFree(position); }
  static std::unique_ptr<List> Copy(List& list, std::int32_t from, std::int32_t to) {
    return list.CopyRange(from, to);
  }
  static void InsertCopy(List& source, std::unique_ptr<List>& dest, std::int32_t start) {
    dest->InsertListCopy(source, start);
  }
};

template <typename Kind>
class ListRulesTest : public ::testing::Test {
 protected:
  using List = typename Kind::List;

  static std::unique_ptr<List> ListOf(const std::vector<std::string>& texts) {
    std::unique_ptr<List> list;
    NewList(list);
    for (const std::string& text : texts) Kind::Add(*list, text);
    return list;
  }
  static std::vector<std::string> Values(List& list) {
    std::vector<std::string> values;
    for (std::int32_t p = 1; p <= list.Count(); ++p) values.push_back(Kind::At(list, p));
    return values;
  }
};

using ListKinds = ::testing::Types<LineLists, ItemLists>;
TYPED_TEST_SUITE(ListRulesTest, ListKinds);

TYPED_TEST(ListRulesTest, LookupsWrapAroundAndSmallPositionsGiveTheFirstItem) {
  auto empty = this->ListOf({});
  EXPECT_EQ(TypeParam::At(*empty, 1), "");
  EXPECT_EQ(empty->LastError(), kListEmpty);
  auto list = this->ListOf({"a", "b", "c"});
  struct Case {
    std::int32_t position;
    const char* value;
  };
  for (const Case& c :
       {Case{1, "a"}, Case{3, "c"}, Case{4, "a"}, Case{8, "b"}, Case{9, "c"}, Case{0, "a"},
        Case{-1, "a"}, Case{std::numeric_limits<std::int32_t>::min(), "a"},
        Case{std::numeric_limits<std::int32_t>::max(), "a"}}) {
    EXPECT_EQ(TypeParam::At(*list, c.position), c.value) << "position " << c.position;
    EXPECT_EQ(list->LastError(), 0) << "position " << c.position;
  }
}

TYPED_TEST(ListRulesTest, InsertsLandAtTheirPositionOrCyclicallyButNeverBelowOne) {
  auto list = this->ListOf({"a", "b", "c"});
  TypeParam::Insert(*list, "front", 1);
  TypeParam::Insert(*list, "end", list->Count() + 1);
  EXPECT_EQ(this->Values(*list), (std::vector<std::string>{"front", "a", "b", "c", "end"}));
  TypeParam::Insert(*list, "z", 8);   // after item ((8 - 2) mod 5) + 1 = 2
  EXPECT_EQ(list->CursorIndex(), 3);  // the new item, before Values walks on
  EXPECT_EQ(this->Values(*list), (std::vector<std::string>{"front", "a", "z", "b", "c", "end"}));
  for (const std::int32_t below : {0, -3}) {
    TypeParam::Insert(*list, "never", below);
    EXPECT_EQ(list->LastError(), kListBelowBase) << below;
    EXPECT_EQ(list->Count(), 6) << below;
  }
}

TYPED_TEST(ListRulesTest, CyclicInsertsStayExactBeyondSixteenBitPositions) {
  constexpr std::int32_t kCount = 70000;
  auto list = this->ListOf({});
  for (std::int32_t i = 0; i < kCount; ++i) TypeParam::Add(*list, "x");
  // After item ((2 * kCount + 1 - 2) mod kCount) + 1 = kCount: at the end.
  TypeParam::Insert(*list, "last", 2 * kCount + 1);
  EXPECT_EQ(list->CursorIndex(), kCount + 1);
  EXPECT_EQ(TypeParam::At(*list, kCount + 1), "last");
  TypeParam::Insert(*list, "far", std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(list->Count(), kCount + 2);
  EXPECT_EQ(TypeParam::At(*list, list->CursorIndex()), "far");
}

TYPED_TEST(ListRulesTest, DeleteChecksThePositionFirstThenEmptinessThenCount) {
  auto list = this->ListOf({});
  TypeParam::Delete(*list, 0);
  EXPECT_EQ(list->LastError(), kListBelowBase);
  TypeParam::Delete(*list, 1);
  EXPECT_EQ(list->LastError(), kListEmpty);
  TypeParam::Add(*list, "a");
  TypeParam::Add(*list, "b");
  TypeParam::Delete(*list, 3);
  EXPECT_EQ(list->LastError(), kListBeyondCount);
  EXPECT_EQ(this->Values(*list), (std::vector<std::string>{"a", "b"}));
  TypeParam::Delete(*list, 1);
  EXPECT_EQ(list->LastError(), 0);
  EXPECT_EQ(this->Values(*list), (std::vector<std::string>{"b"}));
}

// Every insertion into any list takes the thread's next serial number;
// copies are insertions too, and a refused insert takes none.
TYPED_TEST(ListRulesTest, SerialsCountEveryInsertionInEveryList) {
  auto list = this->ListOf({"a"});
  const std::uint32_t first = list->SerialAt(1);
  EXPECT_EQ(first, ItemSerial());
  auto other = this->ListOf({"x"});
  TypeParam::Add(*list, "b");
  EXPECT_EQ(other->SerialAt(1), first + 1);
  EXPECT_EQ(list->SerialAt(2), first + 2);
  auto copy = TypeParam::Copy(*list, 1, 2);
  EXPECT_EQ(copy->SerialAt(1), first + 3);
  EXPECT_EQ(copy->SerialAt(2), first + 4);
  TypeParam::Insert(*list, "z", 0);
  EXPECT_EQ(ItemSerial(), first + 4);
}

TYPED_TEST(ListRulesTest, CopyRangeClampsItsBoundsAndTheCopySurvivesItsSource) {
  auto list = this->ListOf({"a", "b", "c"});
  EXPECT_EQ(TypeParam::Copy(*list, 3, 2)->Count(), 0);
  EXPECT_EQ(this->Values(*TypeParam::Copy(*list, -5, 2)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(TypeParam::Copy(*list, 4, 9)->Count(), 0);
  auto copy = TypeParam::Copy(*list, 2, 99);
  list.reset();
  EXPECT_EQ(this->Values(*copy), (std::vector<std::string>{"b", "c"}));
}

TYPED_TEST(ListRulesTest, InsertListCopyPutsTheSourceAtTheStart) {
  auto source = this->ListOf({"s1", "s2"});
  auto dest = this->ListOf({"d1"});
  TypeParam::InsertCopy(*source, dest, 1);
  EXPECT_EQ(this->Values(*dest), (std::vector<std::string>{"s1", "s2", "d1"}));
  source.reset();
  EXPECT_EQ(this->Values(*dest), (std::vector<std::string>{"s1", "s2", "d1"}));
}

TYPED_TEST(ListRulesTest, OperationsWithoutAListRecordMissingList) {
  std::unique_ptr<typename TypeParam::List> none;
  SetListError(0);
  DisposeList(none);
  EXPECT_EQ(ListError(), kListMissing);
  SetListError(0);
  FreeList(none);
  EXPECT_EQ(ListError(), kListMissing);
  EXPECT_EQ(none, nullptr);
}

TYPED_TEST(ListRulesTest, CheckListKnowsLiveListsOnly) {
  auto list = this->ListOf({"a"});
  EXPECT_EQ(CheckList(list.get()), 0);
  EXPECT_EQ(CheckList(nullptr), kListMissing);
  int not_a_list = 0;
  EXPECT_EQ(CheckList(reinterpret_cast<const ListHead*>(&not_a_list)), kListInvalid);
  list->SetCacheSlot(kCacheSlotMax + 1);
  EXPECT_EQ(CheckList(list.get()), kListInvalid);
  EXPECT_EQ(ListError(), kListInvalid);
  list->SetCacheSlot(kCacheSlotMax);
  list->SetStorageKind(kStorageKindMax + 1);
  EXPECT_EQ(CheckList(list.get()), kListInvalid);
  list->SetStorageKind(0);
  EXPECT_EQ(CheckList(list.get()), 0);
  const ListHead* gone = list.get();
  FreeList(list);
  // The address of a list that is gone is only looked up, never dereferenced.
  EXPECT_EQ(CheckList(gone), kListInvalid);  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

}  // namespace
}  // namespace quillet
