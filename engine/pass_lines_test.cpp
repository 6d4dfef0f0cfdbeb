#include "engine/pass_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/line_lists.h"

namespace quillet {
namespace {

using testing::LinesOf;

// A list of `count` lines, every fifth of them empty.
LineListVar NumberedLines(int count) {
  LineListVar list;
  NewList(list);
  for (int i = 1; i <= count; ++i) list->AddLine(i % 5 == 0 ? "" : "line " + std::to_string(i));
  return list;
}

// Removals at random positions, near the last one most of the time as a pass
// makes them, read back and committed as a line list's own removals give;
// each removal names the position its line had at the start.
TEST(PassLinesTest, ReadsAndRemovesAsTheListWould) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    LineListVar list = NumberedLines(1 + static_cast<int>(random() % 60));
    LineListVar model;
    CopyList(list.get(), model);
    std::vector<std::int32_t> origins;  // of the model's lines
    for (std::int32_t p = 1; p <= model->Count(); ++p) origins.push_back(p);
    PassLines lines(*list);
    std::int32_t at = 1;
    while (model->Count() > 0 && random() % 8 != 0) {
      at = random() % 3 == 0
               ? 1 + static_cast<std::int32_t>(random() % model->Count())
               : std::clamp<std::int32_t>(at + static_cast<std::int32_t>(random() % 5) - 2, 1,
                                          model->Count());
      model->DeleteLine(at);
      const std::int32_t origin = origins[static_cast<std::size_t>(at - 1)];
      origins.erase(origins.begin() + at - 1);
      ASSERT_EQ(lines.Remove(at), origin) << "round " << round;
      ASSERT_EQ(lines.Count(), model->Count());
      for (std::int32_t p = 1; p <= model->Count(); ++p) {
        ASSERT_EQ(lines.Get(p), model->GetLine(p)) << "round " << round << " position " << p;
      }
      if (at > model->Count()) at = std::max(model->Count(), 1);
    }
    lines.Commit();
    EXPECT_EQ(LinesOf(list.get()), LinesOf(model.get())) << "round " << round;
  }
}

TEST(PassLinesTest, ListIsLeftAloneWithoutRemovals) {
  LineListVar list = NumberedLines(4);
  const std::uint32_t serial = list->SerialAt(2);
  PassLines lines(*list);
  EXPECT_EQ(lines.Get(2), "line 2");
  lines.Commit();
  EXPECT_EQ(list->SerialAt(2), serial);
}

TEST(PassLinesTest, RemovingEveryLineLeavesAnEmptyList) {
  LineListVar list = NumberedLines(3);
  PassLines lines(*list);
  (void)lines.Remove(2);
  (void)lines.Remove(1);
  (void)lines.Remove(1);
  EXPECT_EQ(lines.Count(), 0);
  lines.Commit();
  EXPECT_EQ(list->Count(), 0);
}

}  // namespace
}  // namespace quillet
