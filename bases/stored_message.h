// A message as a base or a packet holds it, read into the fields that the
// header block shows and the lines that follow it, and the reader's side of
// every base: the next message, a damaged one, the end, or a failed read.
#ifndef QUILLET_BASES_STORED_MESSAGE_H_
#define QUILLET_BASES_STORED_MESSAGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "text/short_text.h"

namespace quillet {

struct StoredMessage {
  // Its number in the base: a JAM message's index position (from the base's
  // lowest number on), a *.MSG file's N, a packet's 1, 2, ... in order.
  std::uint32_t number = 0;
  std::string area;  // the echo's tag; empty for netmail
  std::string from;
  std::string to;
  std::string subject;
  // The date as the header block shows it: "19 Apr 12  19:51:02".
  std::string date;
  // The addresses as the base gives them; empty when it gives none (the
  // header block then takes the origin's address from the text).
  std::string from_address;
  std::string to_address;
  // Control lines the base keeps apart from the text, each as the line it
  // stands for (a JAM kludge subfield as "\x01MSGID: ..."): those shown
  // above the text and those below it (SEEN-BY, PATH, Via).
  std::vector<std::string> kludges;
  std::vector<std::string> trailer;
  // The text as stored: lines end with CR (or LF, or CR LF).
  std::string text;
};

// What a reader's Next gives.
enum class ReadOutcome {
  kMessage,  // the next message is filled in
  kDamaged,  // the next message cannot be read: `Damage` says why; the
             // reader goes on with the one after it
  kEnd,      // no more messages
  kFailed,   // a read of the base failed (its code); nothing more follows
};

struct Damage {
  std::uint32_t number = 0;  // the message's number (0 when unknown)
  std::uint64_t offset = 0;  // where in `file` the damage was found
  std::string file;          // the file of the base that holds it
  std::string reason;        // "its text lies past the end of the text file"
};

// A base or a packet read one message after another, in base order.
class BaseReader {
 public:
  virtual ~BaseReader() = default;
  // The next message from the current one on; a reader starts before its
  // first. `message` is filled for kMessage, `damage` for kDamaged,
  // `code` (a host's error code) for kFailed.
  virtual ReadOutcome Next(StoredMessage& message, Damage& damage, ResultCode& code) = 0;
  // Lets the next Next start at the first message numbered `number` or
  // higher (a base reads no message below it; a packet reads them all and
  // its caller passes them over).
  virtual void SkipTo(std::uint32_t number) = 0;
};

// The fingerprint of a message's header, by which a later run finds it
// again after its base has been renumbered: the CRC-32 of its MSGID when it
// has one, else of its date, sender, addressee and subject.
std::uint32_t HeaderFingerprint(const StoredMessage& message);

// The text of the message's MSGID kludge (without "\x01MSGID: ", blanks
// around it dropped), from its kludges or its text; empty when it has none.
std::string MessageId(const StoredMessage& message);

}  // namespace quillet

#endif  // QUILLET_BASES_STORED_MESSAGE_H_
