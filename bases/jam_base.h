// A JAM base read message after message: its index (.jdx) gives each
// message's header in the header file (.jhr), the header its text in the
// text file (.jdt). Nothing is ever written or locked; nothing but the
// message being read is held.
//
// A tosser may write the base while it is read. Every writer of a JAM base
// counts its changes in the header file's modification counter, so the
// counter is read before and after each message: when it changed, the
// message is read again (a few times, a moment apart), and the index is
// measured anew, so that messages added meanwhile are read as well. A
// message that still cannot be read is damaged: a header past the end of
// the header file, a header without the JAM signature, subfields longer
// than the header says or running past it, a text past the end of the text
// file. Deleted messages and empty index records are passed over.
#ifndef QUILLET_BASES_JAM_BASE_H_
#define QUILLET_BASES_JAM_BASE_H_

#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/stored_message.h"

namespace quillet {

// What Open returns for a header file that does not begin with the JAM
// signature: the code of invalid data in a file.
inline constexpr ResultCode kNotAJamBase = 106;

class JamBase final : public BaseReader {
 public:
  // `name` names the base in damage reports (its path without extension);
  // `area` is the messages' area. The files must outlive the reader.
  JamBase(std::string name, std::string area, BaseFile& header, BaseFile& text, BaseFile& index);

  // Reads the base's fixed header: 0, kNotAJamBase, or a read's code.
  [[nodiscard]] ResultCode Open();

  ReadOutcome Next(StoredMessage& message, Damage& damage, ResultCode& code) override;
  void SkipTo(std::uint32_t number) override;

  // The number of the base's first index record.
  std::uint32_t BaseNumber() const { return base_number_; }

  // How often a message is read again while the counter keeps changing.
  static constexpr int kRereads = 20;

 private:
  enum class Step { kMessage, kDamaged, kSkip, kEnd, kFailed };
  // Reads the fixed header's counter (and the lowest number); 0 or a code.
  ResultCode ReadCounter(std::uint32_t& counter);
  ResultCode MeasureIndex();
  Step ReadAt(std::uint64_t position, StoredMessage& message, Damage& damage, ResultCode& code);
  Step ReadHeader(std::uint64_t at, std::uint32_t number, StoredMessage& message, Damage& damage,
                  ResultCode& code);

  std::string name_;
  std::string area_;
  BaseFile& header_;
  BaseFile& text_;
  BaseFile& index_;
  std::uint32_t base_number_ = 1;
  std::uint32_t counter_ = 0;   // the counter when the index was measured
  std::uint64_t records_ = 0;   // the index records then
  std::uint64_t position_ = 0;  // the next index record
  std::string bytes_;
};

}  // namespace quillet

#endif  // QUILLET_BASES_JAM_BASE_H_
