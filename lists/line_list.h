// LineList: the item list whose items are texts.
//
// Every message, rule file, settings file and log buffer of the system is a
// LineList. Texts are stored whole, whatever their length. A list keeps the
// bytes of its lines in storage of its own: texts added one by one are copied
// into a growing arena (no heap block per line), and a whole file read at once
// can hand its buffer over (AdoptBuffer) so that its lines are views into it.
// A view returned by GetLine stays valid for as long as the list lives, even
// after the line is deleted or replaced.
#ifndef QUILLET_STORAGE_LINE_LIST_H_
#define QUILLET_STORAGE_LINE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lists/list_head.h"

namespace quillet {

class LineList : public ListHead {
 public:
  LineList();
  ~LineList() override;

  // The text at the position (cyclic lookup: Count + 1 and 0 give the first
  // line), or the empty text when the list is empty (LastError 902).
  std::string_view GetLine(std::int32_t position);
  std::uint32_t SerialAt(std::int32_t position);

  // Stores a copy of `text` as a new line at the position (904 below 1).
  void InsertLine(std::string_view text, std::int32_t position);
  void AddLine(std::string_view text);
  // Deletes the line at the position, then inserts `text` there; at
  // Count + 1 the delete fails (901) and the insert appends.
  void ReplaceLine(std::string_view text, std::int32_t position);
  // Removes the line at the position (904, 902, 901 as for every list).
  void DeleteLine(std::int32_t position);
  void ClearList();

  // The first line, in order, that occurs in `text` comparing upper-cased
  // forms; an empty line never matches. Position 0 when none.
  bool FindLineIn(std::string_view text, std::int32_t& position) const;
  bool AnyLineIn(std::string_view text) const;

  // Takes over `buffer` as storage of this list; AddView may then add lines
  // that are views into it.
  void AdoptBuffer(std::unique_ptr<char[]> buffer);
  // Appends a line that is a view into storage that lives at least as long as
  // the list (an adopted buffer). Lines are at most 4 GiB - 1 bytes.
  void AddView(std::string_view text);
  // Makes room for `count` lines in all.
  void Reserve(std::int32_t count);

 private:
  struct Entry {
    const char* data;
    std::uint32_t size;
    std::uint32_t serial;
  };

  const char* Store(std::string_view text);
  void Link(std::string_view stored, std::int32_t position);

  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<char[]>> storage_;
  char* arena_next_ = nullptr;
  std::size_t arena_left_ = 0;
  std::size_t next_block_ = 256;
};

// A list variable: holds a LineList or none.
using LineListVar = std::unique_ptr<LineList>;

void NewList(LineListVar& var);
// Remove all lines and the list; the variable holds none afterwards. 906 in
// ListError when it held none.
void DisposeList(LineListVar& var);
void FreeList(LineListVar& var);
// Sets `copy` to a new list holding copies of lines from..to of `list` (from
// below 1 means 1, to beyond Count means Count, from above to gives an empty
// list). With no list: 906 and `copy` holds none.
void CopyRange(LineList* list, LineListVar& copy, std::int32_t from, std::int32_t to);
void CopyList(LineList* list, LineListVar& copy);
// Inserts copies of every line of `source` into `dest` at start, start + 1,
// ...; creates `dest` when it holds none. With no source: 906.
void InsertListCopy(LineList* source, LineListVar& dest, std::int32_t start);

}  // namespace quillet

#endif  // QUILLET_STORAGE_LINE_LIST_H_
