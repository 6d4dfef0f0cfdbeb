#include "bases/new_state.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace quillet {
namespace {

TEST(NewStateTest, MarksSurviveTheFileWithAnyBytesInTheirPaths) {
  testing::TempDir dir;
  const std::string name = dir.File("jestsift.new");
  NewState state;
  ASSERT_EQ(state.Load(name), 0);
  EXPECT_FALSE(state.Find("/a").has_value());
  const std::string odd = "/fido/a b%c\n\x01\x7f\xa0.jhr";
  state.Set(odd, BaseMark{17, 0xdeadbeefU});
  state.Set("/fido/plain", BaseMark{4294967295U, 0});
  ASSERT_EQ(state.Save(), 0);
  EXPECT_FALSE(state.Changed());
  NewState again;
  ASSERT_EQ(again.Load(name), 0);
  EXPECT_EQ(again.BadLines(), 0);
  EXPECT_EQ(again.Find(odd), (BaseMark{17, 0xdeadbeefU}));
  EXPECT_EQ(again.Find("/fido/plain"), (BaseMark{4294967295U, 0}));
}

TEST(NewStateTest, ASaveKeepsTheMarksThatOtherRunsWroteMeanwhile) {
  testing::TempDir dir;
  const std::string name = dir.File("jestsift.new");
  NewState mine;
  NewState theirs;
  ASSERT_EQ(mine.Load(name), 0);
  ASSERT_EQ(theirs.Load(name), 0);
  theirs.Set("/b", BaseMark{2, 2});
  ASSERT_EQ(theirs.Save(), 0);
  mine.Set("/a", BaseMark{1, 1});
  ASSERT_EQ(mine.Save(), 0);
  NewState both;
  ASSERT_EQ(both.Load(name), 0);
  EXPECT_EQ(both.Find("/a"), (BaseMark{1, 1}));
  EXPECT_EQ(both.Find("/b"), (BaseMark{2, 2}));
}

TEST(NewStateTest, LinesOfAnotherFormArePassedOverAndCounted) {
  int bad = 0;
  const auto marks = NewState::Parse(
      "# heading\n"
      "12 0000abcd /ok\r\n"
      "12 abcd /short-fingerprint\n"
      "x 0000abcd /no-number\n"
      "99999999999 0000abcd /too-big\n"
      "5 0000abcd\n"
      "6 0000abcd /bad%zzescape\n"
      "\n",
      bad);
  EXPECT_EQ(bad, 5);
  ASSERT_EQ(marks.size(), 1U);
  EXPECT_EQ(marks.at("/ok"), (BaseMark{12, 0xabcd}));
}

}  // namespace
}  // namespace quillet
