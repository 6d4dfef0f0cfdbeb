// Where each entry of a rule or names list came from: the list holds a user
// file's lines first and then the data file's, each without the lines that
// were left out when the file was read (an entry holding a character that
// code page 866 lacks), so a position in the list is not a line number of
// any one file. The loader records each file it puts into a list; Locate
// turns a 1-based position back into the file and its line.
#ifndef QUILLET_ENGINE_ENTRY_ORIGIN_H_
#define QUILLET_ENGINE_ENTRY_ORIGIN_H_

#include <cstdint>
#include <span>
#include <vector>

namespace quillet {

enum class RuleFile;

// A file's lines in a list: `count` of them, in the file's order, the file's
// own line numbers in `left_out` (ascending) not among them; `read_code` is
// the read's result (not 0: the file could not be read, or only in part).
struct OriginPart {
  RuleFile file;
  std::int32_t count = 0;
  std::vector<std::int32_t> left_out;
  std::int16_t read_code = 0;
};

// A file and one of its lines (1-based).
struct EntryPlace {
  RuleFile file;
  std::int32_t line = 0;
};

class EntryOrigins {
 public:
  // The list now holds `part`'s lines alone.
  void Replace(OriginPart part);
  // `part`'s lines now stand in front of the list.
  void PutInFront(OriginPart part);

  // The parts in list order.
  std::span<const OriginPart> Parts() const { return parts_; }

  // Where the line at `position` came from; false when no recorded file
  // holds that position (a list changed by hand after loading).
  bool Locate(std::int32_t position, EntryPlace& place) const;

 private:
  std::vector<OriginPart> parts_;
};

// The line number in its file of the `index`-th line (1-based) that `part`
// put into its list.
std::int32_t FileLineOf(const OriginPart& part, std::int32_t index);

}  // namespace quillet

#endif  // QUILLET_ENGINE_ENTRY_ORIGIN_H_
