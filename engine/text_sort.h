// Sorting many texts by their bytes, as the build of a first-occurrence
// table needs them: hundreds of thousands of rule texts, many of them
// sharing long beginnings, sorted mostly by comparing numbers.
#ifndef QUILLET_ENGINE_TEXT_SORT_H_
#define QUILLET_ENGINE_TEXT_SORT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

// Texts added one after another into one buffer: text i ends at ends[i].
// A view; the buffer and the ends must outlive it.
class AddedTexts {
 public:
  AddedTexts(std::string_view bytes, std::span<const std::size_t> ends)
      : bytes_(bytes), ends_(ends) {}

  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return bytes_.substr(begin, ends_[i] - begin);
  }

 private:
  std::string_view bytes_;
  std::span<const std::size_t> ends_;
};

// One text in a sort: the number of its addition, its length, and its
// bytes from some offset on as two keys.
struct SortEntry {
  std::uint64_t key;   // 8 bytes from the offset on, the first most significant
  std::uint64_t key2;  // the 8 bytes after those
  std::int32_t added;
  std::uint32_t length;
};

// Eight bytes of a text from `from` on, most significant first, zeros after
// its end: comparing the keys of two texts orders them as comparing the
// texts would, unless the keys are equal.
inline std::uint64_t SortKey(std::string_view text, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    key <<= 8;
    if (i < text.size()) key |= static_cast<unsigned char>(text[i]);
  }
  return key;
}

// The entry of `text`, addition number `added`, keyed from its first byte.
inline SortEntry SortEntryOf(std::string_view text, std::int32_t added) {
  return SortEntry{SortKey(text, 0), SortKey(text, 8), added,
                   static_cast<std::uint32_t>(text.size())};
}

// Sorts `order`, entries of `texts` made by SortEntryOf, into the order of
// their texts compared byte by byte (as unsigned bytes; a text comes before
// every longer one that it begins). Equal texts end up side by side, in no
// fixed order. The keys of the entries are changed.
void SortByKeys(std::vector<SortEntry>& order, const AddedTexts& texts);

}  // namespace quillet

#endif  // QUILLET_ENGINE_TEXT_SORT_H_
