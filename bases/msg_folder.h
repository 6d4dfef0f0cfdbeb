// A folder of *.MSG files read message after message, in the order of their
// numbers: N.msg (the extension in any letter case) holds message N, a
// header of 190 bytes (sender, addressee and subject, each up to a NUL in
// its fixed field, the date text, the numbers of the two nodes, the
// attribute word) and its text up to a NUL. The folder is listed once, the
// numbers kept; each file is read whole, and read again when its size
// changed meanwhile (a tosser writing it). A file shorter than the header,
// or one that vanished, is damaged; other names are no messages. A 1.msg
// without sender and text is a tosser's high-water mark, no message.
#ifndef QUILLET_BASES_MSG_FOLDER_H_
#define QUILLET_BASES_MSG_FOLDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bases/stored_message.h"

namespace quillet {

class MsgFolder final : public BaseReader {
 public:
  // `folder` is the folder's path, `area` the messages' area.
  MsgFolder(std::string folder, std::string area);

  // Lists the folder: 0 or the code of the failed listing.
  [[nodiscard]] ResultCode Open();

  ReadOutcome Next(StoredMessage& message, Damage& damage, ResultCode& code) override;
  void SkipTo(std::uint32_t number) override;

  // Takes the header and text of `file` (the bytes of message `number`);
  // false when it is too short to hold a header.
  static bool ParseMessage(std::string_view file, std::uint32_t number, StoredMessage& message);

 private:
  struct Entry {
    std::uint32_t number;
    std::string name;
  };
  std::string folder_;
  std::string area_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_BASES_MSG_FOLDER_H_
