#include "bases/base_source.h"

#include <gtest/gtest.h>

#include "bases/base_test_fixture.h"
#include "bases/jam_base.h"

namespace quillet {
namespace {

using testing::JamMessageSpec;

std::vector<JamMessageSpec> Messages(int count) {
  std::vector<JamMessageSpec> specs(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    specs[i].subject = "S" + std::to_string(i + 1);
    specs[i].msgid = "2:5020/1 " + std::to_string(1000 + i);
    specs[i].text = "Text " + std::to_string(i + 1) + "\r";
  }
  return specs;
}

struct Base {
  explicit Base(const testing::JamImage& image)
      : header(image.header),
        text(image.text),
        index(image.index),
        jam("echo", "ECHO", header, text, index) {
    EXPECT_EQ(jam.Open(), 0);
  }
  MemoryBaseFile header;
  MemoryBaseFile text;
  MemoryBaseFile index;
  JamBase jam;
};

// The subjects of the messages the source streamed, from its notes.
std::vector<std::uint32_t> Streamed(const testing::JamImage& image, const Selection& selection,
                                    std::vector<SourceNote>* notes_out = nullptr) {
  Base base(image);
  std::vector<SourceNote> notes;
  (void)testing::StreamText(base.jam, selection, &notes);
  std::vector<std::uint32_t> numbers;
  for (const SourceNote& note : notes) {
    if (note.kind == SourceNote::Kind::kMessage) numbers.push_back(note.mark.number);
  }
  if (notes_out != nullptr) *notes_out = notes;
  return numbers;
}

BaseMark MarkOf(const testing::JamImage& image, std::uint32_t number) {
  Base base(image);
  base.jam.SkipTo(number);
  StoredMessage message;
  Damage damage;
  ResultCode code = 0;
  EXPECT_EQ(base.jam.Next(message, damage, code), ReadOutcome::kMessage);
  return BaseMark{message.number, HeaderFingerprint(message)};
}

TEST(BaseSourceTest, TheSelectionTakesTheMessagesFromFirstToLastAndAfterTheMark) {
  const testing::JamImage image = testing::MakeJam(Messages(6));
  using N = std::vector<std::uint32_t>;
  EXPECT_EQ(Streamed(image, {}), (N{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Streamed(image, {.first = 2, .last = 4, .after = std::nullopt}), (N{2, 3, 4}));
  EXPECT_EQ(Streamed(image, {.first = 0, .last = 0xffffffffU, .after = MarkOf(image, 3)}),
            (N{4, 5, 6}));
  EXPECT_EQ(Streamed(image, {.first = 5, .last = 0xffffffffU, .after = MarkOf(image, 3)}),
            (N{5, 6}));
  EXPECT_EQ(Streamed(image, {.first = 0, .last = 0xffffffffU, .after = MarkOf(image, 6)}), N{});
}

TEST(BaseSourceTest, AMarkIsFoundByItsFingerprintAfterTheBaseWasRenumbered) {
  const std::vector<JamMessageSpec> specs = Messages(6);
  const BaseMark mark = MarkOf(testing::MakeJam(specs), 4);
  // Packed: messages 1 and 2 removed, the rest numbered from 1.
  const testing::JamImage packed =
      testing::MakeJam(std::vector<JamMessageSpec>(specs.begin() + 2, specs.end()));
  using N = std::vector<std::uint32_t>;
  EXPECT_EQ(Streamed(packed, {.first = 0, .last = 0xffffffffU, .after = mark}), (N{3, 4}));
  // The marked message is gone: the messages after its number follow, and
  // a note says so.
  std::vector<SourceNote> notes;
  const testing::JamImage without =
      testing::MakeJam(std::vector<JamMessageSpec>(specs.begin() + 4, specs.end()));
  EXPECT_EQ(
      Streamed(without, {.first = 0, .last = 0xffffffffU, .after = BaseMark{1, mark.fingerprint}},
               &notes),
      (N{2}));
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front().kind, SourceNote::Kind::kMarkLost);
}

TEST(BaseSourceTest, NotesTellWhereEachMessageBeginsInTheStream) {
  const testing::JamImage image = testing::MakeJam(Messages(3));
  Base base(image);
  std::vector<SourceNote> notes;
  const std::string text = testing::StreamText(base.jam, {}, &notes);
  ASSERT_EQ(notes.size(), 3U);
  for (const SourceNote& note : notes) {
    EXPECT_EQ(text.substr(note.offset, 3), "\f\r\n");
  }
  EXPECT_EQ(notes[0].offset, 0U);
}

}  // namespace
}  // namespace quillet
