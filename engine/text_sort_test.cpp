#include "engine/text_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Texts in the shapes that take each way of the sort: runs that agree in
// their first 16 and 32 bytes and differ after them, runs longer and
// shorter than the few texts compared whole, one long text repeated,
// texts that begin others, and bytes above 127.
std::vector<std::string> Texts() {
  std::mt19937 random(18);
  const std::string shared16 = "With best regard";  // 16 bytes
  const std::string shared32 = shared16 + shared16;
  const std::string high = "\x8f\xe0\xa8\xa2\xa5\xe2";  // cp866 letters
  std::vector<std::string> texts;
  texts.reserve(200);
  for (int i = 0; i < 40; ++i) texts.push_back(shared16 + std::to_string(random() % 30));
  for (int i = 0; i < 40; ++i) texts.push_back(shared32 + high.substr(0, random() % 6));
  for (int i = 0; i < 5; ++i) texts.push_back(shared32 + "x" + std::to_string(i));
  for (int i = 0; i < 30; ++i) texts.push_back(shared32 + shared32 + "!");
  for (int i = 0; i < 60; ++i) {
    std::string text(1 + random() % 20, 'a');
    for (char& c : text) c = static_cast<char>(random() % 2 == 0 ? 'a' + random() % 3 : 0xE0);
    texts.push_back(text);
  }
  texts.push_back(shared16);
  texts.push_back(shared16.substr(0, 15));
  std::shuffle(texts.begin(), texts.end(), random);
  return texts;
}

TEST(TextSortTest, SortsLikeComparingTheTexts) {
  const std::vector<std::string> texts = Texts();
  std::string bytes;
  std::vector<std::size_t> ends;
  for (const std::string& text : texts) {
    bytes += text;
    ends.push_back(bytes.size());
  }
  const AddedTexts added(bytes, ends);
  std::vector<SortEntry> order;
  for (std::size_t i = 0; i < added.size(); ++i) {
    order.push_back(SortEntryOf(added[i], static_cast<std::int32_t>(i)));
  }
  SortByKeys(order, added);

  std::vector<std::string> got;
  got.reserve(order.size());
  for (const SortEntry& entry : order) got.push_back(texts[static_cast<std::size_t>(entry.added)]);
  std::vector<std::string> expected = texts;
  std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned
  EXPECT_EQ(got, expected);
  std::vector<std::int32_t> ids;
  ids.reserve(order.size());
  for (const SortEntry& entry : order) ids.push_back(entry.added);
  std::sort(ids.begin(), ids.end());
  for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<std::int32_t>(i));
}

}  // namespace
}  // namespace quillet
