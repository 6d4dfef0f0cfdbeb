#include "bases/packet_file.h"

#include <utility>

#include "bases/header_block.h"
#include "bases/le_fields.h"

namespace quillet {
namespace {

constexpr std::size_t kPacketHeader = 58;
constexpr std::size_t kFixedPart = 14;  // the type word and the six words
constexpr std::size_t kDateField = 20;
constexpr std::size_t kNameField = 36;
constexpr std::size_t kSubjectField = 72;
constexpr std::size_t kWindow = 64 * 1024;
constexpr std::string_view kAreaMark = "AREA:";

// The packet header's fields.
constexpr std::size_t kPointAt22 = 4;
constexpr std::size_t kSubVersionAt = 16;
constexpr std::size_t kVersionAt = 18;
constexpr std::size_t kZoneAt = 34;
constexpr std::size_t kCapabilityCopyAt = 40;
constexpr std::size_t kCapabilityAt = 44;
constexpr std::size_t kZoneAt2Plus = 46;
constexpr std::size_t kPointAt2Plus = 50;

// The packed message's words after its type.
constexpr std::size_t kMsgOrigNode = 2;
constexpr std::size_t kMsgDestNode = 4;
constexpr std::size_t kMsgOrigNet = 6;
constexpr std::size_t kMsgDestNet = 8;

std::uint16_t Swapped(std::uint16_t word) {
  return static_cast<std::uint16_t>((word >> 8U) | (word << 8U));
}

}  // namespace

bool LooksLikePacket(std::string_view start) {
  if (start.size() < kPacketHeader + 2 || Le16(start, kVersionAt) != 2) return false;
  const std::uint16_t first = Le16(start, kPacketHeader);
  return first == 2 || first == 0;
}

PacketFile::PacketFile(std::string name, BaseFile& file) : name_(std::move(name)), file_(file) {}

ResultCode PacketFile::Open() {
  ResultCode code = file_.Size(size_);
  if (code != 0) return code;
  std::string header;
  code = ReadBytesAt(file_, 0, kPacketHeader + 2, header);
  if (code != 0) return code;
  if (!LooksLikePacket(header)) return kNotAPacket;
  const std::uint16_t capability = Le16(header, kCapabilityAt);
  if (Le16(header, kSubVersionAt) == 2) {
    zone_ = Le16(header, kZoneAt);
    point_ = Le16(header, kPointAt22);
  } else if (capability == Swapped(Le16(header, kCapabilityCopyAt)) && (capability & 1U) != 0) {
    zone_ = Le16(header, kZoneAt2Plus);
    point_ = Le16(header, kPointAt2Plus);
    if (zone_ == 0) zone_ = Le16(header, kZoneAt);
  } else {
    zone_ = Le16(header, kZoneAt);
  }
  at_ = kPacketHeader;
  return 0;
}

int PacketFile::ByteAt(std::uint64_t at, ResultCode& code) {
  if (at < window_at_ || at >= window_at_ + window_.size()) {
    if (at >= size_) return -1;
    window_at_ = at;
    code = ReadBytesAt(file_, at, kWindow, window_);
    if (code != 0 || window_.empty()) return -1;
  }
  return static_cast<unsigned char>(window_[static_cast<std::size_t>(at - window_at_)]);
}

bool PacketFile::ReadText(std::uint64_t& at, std::size_t most, std::string& text, bool& cut,
                          ResultCode& code) {
  text.clear();
  for (;;) {
    const int byte = ByteAt(at, code);
    if (byte < 0) {
      cut = code == 0;
      return false;
    }
    ++at;
    if (byte == 0) return true;
    if (most != 0 && text.size() == most) return false;
    text += static_cast<char>(byte);
  }
}

PacketFile::Parse PacketFile::ParseAt(std::uint64_t at, StoredMessage& message, std::uint64_t& end,
                                      std::string& reason, ResultCode& code) {
  std::string fixed;
  code = ReadBytesAt(file_, at, kFixedPart + kDateField, fixed);
  if (code != 0) return Parse::kFailed;
  if (fixed.size() < kFixedPart + kDateField) {
    reason = "the packet ends inside the message";
    return Parse::kCut;
  }
  if (Le16(fixed, 0) != 2) {
    reason = "no packed message begins here";
    return Parse::kBroken;
  }
  message = StoredMessage{};
  message.date = FixedText(fixed, kFixedPart, kDateField);
  std::uint64_t p = at + kFixedPart + kDateField;
  bool cut = false;
  const bool whole = ReadText(p, kNameField - 1, message.to, cut, code) &&
                     ReadText(p, kNameField - 1, message.from, cut, code) &&
                     ReadText(p, kSubjectField - 1, message.subject, cut, code) &&
                     ReadText(p, 0, message.text, cut, code);
  if (code != 0) return Parse::kFailed;
  if (!whole) {
    reason = cut ? "the packet ends inside the message" : "a name runs past its field";
    return cut ? Parse::kCut : Parse::kBroken;
  }
  end = p;
  const std::string_view text = message.text;
  if (text.starts_with(kAreaMark)) {
    const std::size_t line_end = text.find_first_of("\r\n");
    std::string_view tag = text.substr(kAreaMark.size(), line_end == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : line_end - kAreaMark.size());
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    message.area = tag;
    std::size_t rest = line_end == std::string_view::npos ? text.size() : line_end + 1;
    if (line_end != std::string_view::npos && text[line_end] == '\r' && rest < text.size() &&
        text[rest] == '\n') {
      ++rest;
    }
    message.text.erase(0, rest);
  } else {
    // A netmail's ends are the packed message's own.
    message.from_address =
        FtnAddress(zone_, Le16(fixed, kMsgOrigNet), Le16(fixed, kMsgOrigNode), 0);
    message.to_address = FtnAddress(zone_, Le16(fixed, kMsgDestNet), Le16(fixed, kMsgDestNode), 0);
  }
  return Parse::kMessage;
}

ReadOutcome PacketFile::Next(StoredMessage& message, Damage& damage, ResultCode& code) {
  code = 0;
  if (ended_) return ReadOutcome::kEnd;
  std::string head;
  code = ReadBytesAt(file_, at_, 2, head);
  if (code != 0) return ReadOutcome::kFailed;
  if (head.size() < 2 || Le16(head, 0) == 0) {
    ended_ = true;
    return ReadOutcome::kEnd;
  }
  ++number_;
  std::uint64_t end = 0;
  std::string reason;
  const Parse parse = ParseAt(at_, message, end, reason, code);
  if (parse == Parse::kFailed) return ReadOutcome::kFailed;
  if (parse == Parse::kMessage) {
    message.number = number_;
    at_ = end;
    return ReadOutcome::kMessage;
  }
  damage = Damage{number_, at_, name_, reason};
  if (parse == Parse::kCut) {
    ended_ = true;
    return ReadOutcome::kDamaged;
  }
  // The next packed message begins right after a NUL that ends a text.
  StoredMessage candidate;
  for (std::uint64_t p = at_ + 1; p + 1 < size_; ++p) {
    const int byte = ByteAt(p, code);
    if (code != 0) return ReadOutcome::kFailed;
    if (byte != 0) continue;
    if (ByteAt(p + 1, code) != 2 || ByteAt(p + 2, code) != 0) continue;
    std::string ignored;
    if (ParseAt(p + 1, candidate, end, ignored, code) == Parse::kMessage) {
      at_ = p + 1;
      return ReadOutcome::kDamaged;
    }
    if (code != 0) return ReadOutcome::kFailed;
  }
  ended_ = true;
  return ReadOutcome::kDamaged;
}

}  // namespace quillet
