// A packet (type 2, 2+ or 2.2) read message after message. Its header of
// 58 bytes gives the sending system's zone (2+ when the capability word and
// its byte-swapped copy agree on bit 0; 2.2 when the sub-version is 2);
// each packed message is a type word of 2, six words (nodes, nets,
// attribute, cost), a date of 20 bytes and the addressee, sender, subject
// and text, each ended by a NUL; a type word of 0 ends the packet. The
// text's first line "AREA:TAG" makes it echomail of that area and leaves
// the text.
//
// A packed message that breaks its layout (no type word 2 where one must
// begin, a name longer than its field, the packet cut inside it) is
// damaged; the reader then looks for the next place where a whole packed
// message begins right after a NUL and goes on from there. A packet that
// ends without its closing word has simply ended.
#ifndef QUILLET_BASES_PACKET_FILE_H_
#define QUILLET_BASES_PACKET_FILE_H_

#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/stored_message.h"

namespace quillet {

// What Open returns for bytes that hold no packet header.
inline constexpr ResultCode kNotAPacket = 106;

// Whether `start` (the first bytes of a file, 60 at least for a yes) holds a
// packet's header followed by a packed message or the closing word.
bool LooksLikePacket(std::string_view start);

class PacketFile final : public BaseReader {
 public:
  // `name` names the packet in damage reports. `file` must outlive it.
  PacketFile(std::string name, BaseFile& file);

  // Reads the packet's header: 0, kNotAPacket, or a read's code.
  [[nodiscard]] ResultCode Open();

  ReadOutcome Next(StoredMessage& message, Damage& damage, ResultCode& code) override;
  // A packet is read whole: its messages below `number` are read and passed
  // over by the caller.
  void SkipTo(std::uint32_t /*number*/) override {}

 private:
  enum class Parse { kMessage, kBroken, kCut, kFailed };
  // Parses the packed message at `at`, its end into `end`.
  Parse ParseAt(std::uint64_t at, StoredMessage& message, std::uint64_t& end, std::string& reason,
                ResultCode& code);
  // The byte at `at` (-1 past the end), through a window of the file.
  int ByteAt(std::uint64_t at, ResultCode& code);
  // The text ending with a NUL from `at` on, of at most `most` bytes before
  // the NUL (no limit: 0); false when it breaks that or the file ends.
  bool ReadText(std::uint64_t& at, std::size_t most, std::string& text, bool& cut,
                ResultCode& code);

  std::string name_;
  BaseFile& file_;
  std::uint64_t size_ = 0;
  unsigned zone_ = 0;
  unsigned point_ = 0;
  std::uint64_t at_ = 0;  // the next packed message
  std::uint32_t number_ = 0;
  bool ended_ = false;
  std::uint64_t window_at_ = 0;
  std::string window_;
};

}  // namespace quillet

#endif  // QUILLET_BASES_PACKET_FILE_H_
