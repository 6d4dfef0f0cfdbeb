// What the item list alone does, its owned and borrowed items; the rules
// every list shares are tested in list_rules_test.cpp.
#include "lists/item_list.h"

#include <gtest/gtest.h>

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

TEST_F(ItemListTest, InsertListCopyCopiesOwnedItemsAndSharesBorrowedOnes) {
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

TEST_F(ItemListTest, ClearEmptiesTheListAndResetsTheCursor) {
  AddOwned("a");
  AddOwned("b");
  list_->ClearList();
  EXPECT_EQ(list_->Count(), 0);
  EXPECT_EQ(list_->CursorIndex(), 0);
  EXPECT_EQ(list_->LastError(), 0);
  EXPECT_EQ(owned_deaths_, 2);
}

}  // namespace
}  // namespace quillet
