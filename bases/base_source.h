// A base or a packet as the bytes of a text file of saved messages, the
// stream that the batch reads (storage/message_stream.h): each message
// selected, in base order, as a reader saves it (bases/header_block.h).
//
// The selection: the messages numbered from `first` up to `last`, and with
// a mark of an earlier run only those after the marked message. The mark is
// looked for at its number first; when the message there is another one
// (its fingerprint differs: the base was renumbered by packing) the base is
// searched for the fingerprint; a mark found nowhere leaves the messages
// after its number, and a note says so.
//
// For the one who plays the stream's messages, the source keeps a note of
// each message it gave (where in the stream it begins, its number and
// fingerprint) and of each damaged message it passed over, in stream order.
#ifndef QUILLET_BASES_BASE_SOURCE_H_
#define QUILLET_BASES_BASE_SOURCE_H_

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bases/new_state.h"
#include "bases/stored_message.h"
#include "storage/message_stream.h"

namespace quillet {

struct Selection {
  std::uint32_t first = 0;
  std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
  std::optional<BaseMark> after;
};

struct SourceNote {
  enum class Kind {
    kMessage,   // a message begins here: `mark` is its number and fingerprint
    kDamaged,   // a damaged message was passed over here: `damage`
    kMarkLost,  // the mark of the earlier run was found nowhere: `mark` is it
  };
  Kind kind = Kind::kMessage;
  std::uint64_t offset = 0;  // in the stream
  BaseMark mark;
  Damage damage;
};

class BaseSource final : public ByteSource {
 public:
  // `reader` (opened) must outlive the source.
  BaseSource(BaseReader& reader, Selection selection);

  // The stream's bytes; the failure code of the base's read, once it failed
  // (a base never waits, so no read gives up).
  ReadResult Read(char* buffer, std::size_t size, std::size_t& got) override;

  // Moves the notes of everything that begins in the stream before `end`
  // (all of them: the default) to the end of `notes`.
  void TakeNotes(std::vector<SourceNote>& notes,
                 std::uint64_t end = std::numeric_limits<std::uint64_t>::max());

 private:
  // Finds the place after the mark; false after a failed read (`code`).
  bool FindMark(ResultCode& code);
  // Renders the next selected message into `pending_`; false at the end or
  // after a failure (`code`).
  bool Fill(ResultCode& code);

  BaseReader& reader_;
  Selection selection_;
  bool started_ = false;
  bool ended_ = false;
  ResultCode error_ = 0;
  std::string pending_;
  std::size_t pending_at_ = 0;
  std::uint64_t offset_ = 0;  // the stream's bytes given so far
  std::deque<SourceNote> notes_;
  StoredMessage message_;
};

}  // namespace quillet

#endif  // QUILLET_BASES_BASE_SOURCE_H_
