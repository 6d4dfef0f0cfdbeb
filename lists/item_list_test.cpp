#include "lists/item_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quillet {
namespace {

// An item that counts its destructions, to show who releases what.
struct Tracked {
  explicit Tracked(std::string v, int* deaths = nullptr) : value(std::move(v)), deaths(deaths) {}
  Tracked(const Tracked& other) = default;
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() {
    if (deaths != nullptr) ++*deaths;
  }
  std::string value;
  int* deaths;
};

using TrackedList = ItemList<Tracked>;

class ItemListTest : public ::testing::Test {
 protected:
  void SetUp() override { NewList(list_); }

  void AddOwned(const std::string& value) {
    list_->AppendItem(std::make_unique<Tracked>(value, &owned_deaths_));
  }

  static std::vector<std::string> Values(TrackedList& list) {
    std::vector<std::string> out;
    for (std::int32_t p = 1; p <= list.Count(); ++p) out.push_back(list.ItemData(p)->value);
    return out;
  }

  ItemListVar<Tracked> list_;
  int owned_deaths_ = 0;
  int borrowed_deaths_ = 0;
};

TEST_F(ItemListTest, BorrowedItemsAreNeverReleased) {
  Tracked borrowed("borrowed", &borrowed_deaths_);
  list_->AppendBorrowed(&borrowed);
  AddOwned("owned");
  list_->InsertBorrowed(&borrowed, 1);
  EXPECT_TRUE(list_->IsBorrowed(1));
  EXPECT_FALSE(list_->IsBorrowed(3));
  EXPECT_EQ(list_->ItemData(2), &borrowed);

  list_->DeleteItemFree(1);
  EXPECT_EQ(borrowed_deaths_, 0);
  list_->ClearListFree();
  EXPECT_EQ(borrowed_deaths_, 0);
  EXPECT_EQ(owned_deaths_, 1);

  list_->AppendBorrowed(&borrowed);
  FreeList(list_);
  EXPECT_EQ(list_, nullptr);
  EXPECT_EQ(borrowed_deaths_, 0);
  EXPECT_EQ(borrowed.value, "borrowed");
}

TEST_F(ItemListTest, OwnedItemsAreReleasedWithTheirListOrOnDeleteFree) {
  AddOwned("a");
  AddOwned("b");
  AddOwned("c");
  list_->DeleteItemFree(2);
  EXPECT_EQ(owned_deaths_, 1);
  EXPECT_EQ(Values(*list_), (std::vector<std::string>{"a", "c"}));
  DisposeList(list_);
  EXPECT_EQ(owned_deaths_, 3);
}

TEST_F(ItemListTest, DeleteItemHandsAnOwnedItemBack) {
  Tracked borrowed("borrowed", &borrowed_deaths_);
  AddOwned("owned");
  list_->AppendBorrowed(&borrowed);

  std::unique_ptr<Tracked> back = list_->DeleteItem(1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value, "owned");
  EXPECT_EQ(owned_deaths_, 0);
  EXPECT_EQ(list_->Count(), 1);

  EXPECT_EQ(list_->DeleteItem(1), nullptr);  // borrowed: nothing to hand back
  EXPECT_EQ(list_->LastError(), 0);
  EXPECT_EQ(list_->DeleteItem(1), nullptr);  // failed: the list is empty
  EXPECT_EQ(list_->LastError(), kListEmpty);
  back.reset();
  EXPECT_EQ(owned_deaths_, 1);
  EXPECT_EQ(borrowed_deaths_, 0);
}

TEST_F(ItemListTest, CopyRangeCopiesOwnedItemsAndSharesBorrowedOnes) {
  Tracked borrowed("borrowed", &borrowed_deaths_);
  AddOwned("a");
  list_->AppendBorrowed(&borrowed);
  AddOwned("c");

  std::unique_ptr<TrackedList> copy = list_->CopyRange(0, 99);
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_EQ(Values(*copy), (std::vector<std::string>{"a", "borrowed", "c"}));
  EXPECT_NE(copy->ItemData(1), list_->ItemData(1));
  EXPECT_EQ(copy->ItemData(2), &borrowed);
  EXPECT_TRUE(copy->IsBorrowed(2));

  FreeList(list_);
  EXPECT_EQ(owned_deaths_, 2);
  EXPECT_EQ(Values(*copy), (std::vector<std::string>{"a", "borrowed", "c"}));
  copy.reset();
  EXPECT_EQ(borrowed_deaths_, 0);
}

TEST_F(ItemListTest, CopyRangeClampsItsBounds) {
  AddOwned("a");
  AddOwned("b");
  AddOwned("c");
  EXPECT_EQ(list_->CopyRange(3, 2)->Count(), 0);
  EXPECT_EQ(Values(*list_->CopyRange(-5, 2)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Values(*list_->CopyRange(2, 99)), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(list_->CopyRange(4, 9)->Count(), 0);
}

TEST_F(ItemListTest, InsertListCopyPutsTheSourceAtTheStart) {
  Tracked borrowed("borrowed", &borrowed_deaths_);
  AddOwned("d1");
  TrackedList source;
  source.AppendCopy(Tracked("s1"));
  source.AppendBorrowed(&borrowed);
  list_->InsertListCopy(source, 1);
  EXPECT_EQ(Values(*list_), (std::vector<std::string>{"s1", "borrowed", "d1"}));
  EXPECT_NE(list_->ItemData(1), source.ItemData(1));
  EXPECT_EQ(list_->ItemData(2), &borrowed);
}

TEST_F(ItemListTest, SerialsCountEveryInsertionInEveryList) {
  AddOwned("a");
  const std::uint32_t first = list_->SerialAt(1);
  EXPECT_EQ(first, ItemSerial());
  TrackedList other;
  other.AppendCopy(Tracked("x"));
  AddOwned("b");
  EXPECT_EQ(other.SerialAt(1), first + 1);
  EXPECT_EQ(list_->SerialAt(2), first + 2);
  // Copies are insertions too: they get new numbers.
  std::unique_ptr<TrackedList> copy = list_->CopyRange(1, 2);
  EXPECT_EQ(copy->SerialAt(1), first + 3);
  EXPECT_EQ(copy->SerialAt(2), first + 4);
  // A refused insert takes no number.
  list_->InsertItem(std::make_unique<Tracked>("z"), 0);
  EXPECT_EQ(ItemSerial(), first + 4);
}

TEST_F(ItemListTest, InsertsLandAtTheirPositionOrCyclically) {
  for (const char* v : {"a", "b", "c"}) AddOwned(v);
  list_->InsertItem(std::make_unique<Tracked>("front"), 1);
  list_->InsertItem(std::make_unique<Tracked>("end"), list_->Count() + 1);
  EXPECT_EQ(Values(*list_), (std::vector<std::string>{"front", "a", "b", "c", "end"}));
  list_->InsertItem(std::make_unique<Tracked>("z"), 8);  // after item ((8 - 2) mod 5) + 1 = 2
  EXPECT_EQ(list_->CursorIndex(), 3);                    // the new item, before Values walks on
  EXPECT_EQ(Values(*list_), (std::vector<std::string>{"front", "a", "z", "b", "c", "end"}));
}

TEST_F(ItemListTest, AnInsertBelowOneStoresNothingAndReleasesTheItem) {
  AddOwned("a");
  list_->InsertItem(std::make_unique<Tracked>("z", &owned_deaths_), 0);
  EXPECT_EQ(list_->LastError(), kListBelowBase);
  EXPECT_EQ(owned_deaths_, 1);
  Tracked borrowed("borrowed", &borrowed_deaths_);
  list_->InsertBorrowed(&borrowed, -3);
  EXPECT_EQ(list_->LastError(), kListBelowBase);
  EXPECT_EQ(Values(*list_), (std::vector<std::string>{"a"}));
}

TEST_F(ItemListTest, DeleteChecksThePositionFirstThenEmptinessThenCount) {
  EXPECT_EQ(list_->DeleteItem(0), nullptr);
  EXPECT_EQ(list_->LastError(), kListBelowBase);
  list_->DeleteItemFree(1);
  EXPECT_EQ(list_->LastError(), kListEmpty);
  AddOwned("a");
  AddOwned("b");
  EXPECT_EQ(list_->DeleteItem(3), nullptr);
  EXPECT_EQ(list_->LastError(), kListBeyondCount);
  EXPECT_EQ(Values(*list_), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(owned_deaths_, 0);
}

TEST_F(ItemListTest, LookupsWrapAndAnEmptyListHasNoItems) {
  EXPECT_EQ(list_->ItemData(1), nullptr);
  EXPECT_EQ(list_->LastError(), kListEmpty);
  for (const char* v : {"a", "b", "c"}) AddOwned(v);
  struct Case {
    std::int32_t position;
    const char* value;
  };
  for (const Case& c : {Case{4, "a"}, Case{0, "a"}, Case{-1, "a"}, Case{9, "c"},
                        Case{std::numeric_limits<std::int32_t>::min(), "a"},
                        Case{std::numeric_limits<std::int32_t>::max(), "a"}}) {
    Tracked* item = list_->ItemData(c.position);
    ASSERT_NE(item, nullptr) << "position " << c.position;
    EXPECT_EQ(item->value, c.value) << "position " << c.position;
    EXPECT_EQ(list_->LastError(), 0) << "position " << c.position;
  }
}

TEST_F(ItemListTest, CyclicInsertsStayExactBeyondSixteenBitPositions) {
  constexpr std::int32_t kCount = 70000;
  Tracked shared("x");
  for (std::int32_t i = 0; i < kCount; ++i) list_->AppendBorrowed(&shared);
  Tracked last("last");
  // After item ((2 * kCount + 1 - 2) mod kCount) + 1 = kCount: at the end.
  list_->InsertBorrowed(&last, 2 * kCount + 1);
  EXPECT_EQ(list_->ItemData(kCount + 1), &last);
  EXPECT_EQ(list_->CursorIndex(), kCount + 1);
  Tracked far("far");
  list_->InsertBorrowed(&far, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(list_->Count(), kCount + 2);
  EXPECT_EQ(list_->ItemData(list_->CursorIndex()), &far);
}

TEST_F(ItemListTest, ClearEmptiesTheListAndResetsTheCursor) {
  AddOwned("a");
  AddOwned("b");
  list_->ClearList();
  EXPECT_EQ(list_->Count(), 0);
  EXPECT_EQ(list_->CursorIndex(), 0);
  EXPECT_EQ(list_->LastError(), 0);
  EXPECT_EQ(owned_deaths_, 2);
}

TEST_F(ItemListTest, ListOperationsWithoutAListRecordMissingList) {
  ItemListVar<Tracked> none;
  SetListError(0);
  DisposeList(none);
  EXPECT_EQ(ListError(), kListMissing);
  SetListError(0);
  FreeList(none);
  EXPECT_EQ(ListError(), kListMissing);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CheckList(list_.get()), 0);
  const ListHead* gone = list_.get();
  FreeList(list_);
  // The address of a list that is gone is only looked up, never dereferenced.
  EXPECT_EQ(CheckList(gone), kListInvalid);  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

}  // namespace
}  // namespace quillet
