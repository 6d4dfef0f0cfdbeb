// The layout: a fixed header of 1024 bytes opens the header file ("JAM\0",
// creation date, modification counter, active messages, password CRC,
// lowest message number); every message header is 76 fixed bytes ("JAM\0",
// revision, reserved word, subfield length, times read, MSGID and REPLY
// CRCs, three reply links, dates written, received and processed, message
// number, two attribute words, text offset and length, password CRC, cost)
// followed by its subfields (a 16-bit id, a 16-bit reserved word, a 32-bit
// length, the data). An index record is the addressee's CRC and the
// header's offset; both all ones for no message.
#include "bases/jam_base.h"

#include <chrono>
#include <thread>
#include <utility>

#include "bases/header_block.h"
#include "bases/le_fields.h"

namespace quillet {
namespace {

constexpr std::string_view kSignature("JAM\0", 4);
constexpr std::size_t kFixedHeaderPart = 24;  // the fields before the reserved space
constexpr std::size_t kMessageHeader = 76;
constexpr std::size_t kSubfieldHeader = 8;
constexpr std::size_t kIndexRecord = 8;
constexpr std::uint32_t kNoRecord = 0xffffffffU;
constexpr std::uint32_t kDeleted = 0x80000000U;
constexpr auto kRereadPause = std::chrono::milliseconds(5);

// The offsets of the message header's fields.
constexpr std::size_t kSubfieldLength = 8;
constexpr std::size_t kDateWritten = 36;
constexpr std::size_t kAttribute = 52;
constexpr std::size_t kTextOffset = 60;
constexpr std::size_t kTextLength = 64;

// The subfields' ids.
enum Subfield : std::uint16_t {
  kOriginAddress = 0,
  kDestinationAddress = 1,
  kSenderName = 2,
  kReceiverName = 3,
  kMsgid = 4,
  kReplyId = 5,
  kSubject = 6,
  kPid = 7,
  kTrace = 8,
  kFtsKludge = 2000,
  kSeenBy = 2001,
  kPath = 2002,
  kFlags = 2003,
  kTimeZone = 2004,
};

// Takes one subfield into `message`; SEEN-BY, PATH and Via lines go to
// `seen_by`, `path` and `via` in their order.
void TakeSubfield(std::uint16_t id, std::string data, StoredMessage& message,
                  std::vector<std::string>& seen_by, std::vector<std::string>& path,
                  std::vector<std::string>& via) {
  switch (id) {
    case kOriginAddress:
      if (message.from_address.empty()) message.from_address = std::move(data);
      break;
    case kDestinationAddress:
      if (message.to_address.empty()) message.to_address = std::move(data);
      break;
    case kSenderName:
      message.from = std::move(data);
      break;
    case kReceiverName:
      message.to = std::move(data);
      break;
    case kSubject:
      message.subject = std::move(data);
      break;
    case kMsgid:
      message.kludges.push_back("\x01MSGID: " + data);
      break;
    case kReplyId:
      message.kludges.push_back("\x01REPLY: " + data);
      break;
    case kPid:
      message.kludges.push_back("\x01PID: " + data);
      break;
    case kFlags:
      message.kludges.push_back(
          "\x01"
          "FLAGS " +
          data);
      break;
    case kTimeZone:
      message.kludges.push_back("\x01TZUTC: " + data);
      break;
    case kFtsKludge:
      message.kludges.push_back("\x01" + data);
      break;
    case kSeenBy:
      seen_by.push_back("SEEN-BY: " + data);
      break;
    case kPath:
      path.push_back("\x01PATH: " + data);
      break;
    case kTrace:
      via.push_back("\x01Via " + data);
      break;
    default:
      break;  // attached files, reserved ids: no line of the text
  }
}

Damage DamageAt(std::uint32_t number, std::uint64_t offset, std::string file, std::string reason) {
  return Damage{number, offset, std::move(file), std::move(reason)};
}

}  // namespace

JamBase::JamBase(std::string name, std::string area, BaseFile& header, BaseFile& text,
                 BaseFile& index)
    : name_(std::move(name)), area_(std::move(area)), header_(header), text_(text), index_(index) {}

ResultCode JamBase::ReadCounter(std::uint32_t& counter) {
  const ResultCode code = ReadBytesAt(header_, 0, kFixedHeaderPart, bytes_);
  if (code != 0) return code;
  if (bytes_.size() < kFixedHeaderPart || std::string_view(bytes_).substr(0, 4) != kSignature) {
    return kNotAJamBase;
  }
  counter = Le32(bytes_, 8);
  base_number_ = Le32(bytes_, 20);
  return 0;
}

ResultCode JamBase::MeasureIndex() {
  std::uint64_t size = 0;
  const ResultCode code = index_.Size(size);
  // A record that is being written is read once it is whole.
  records_ = size / kIndexRecord;
  return code;
}

ResultCode JamBase::Open() {
  const ResultCode code = ReadCounter(counter_);
  if (code != 0) return code;
  return MeasureIndex();
}

void JamBase::SkipTo(std::uint32_t number) {
  position_ = number > base_number_ ? number - base_number_ : 0;
}

ReadOutcome JamBase::Next(StoredMessage& message, Damage& damage, ResultCode& code) {
  for (;;) {
    Step step = Step::kEnd;
    for (int attempt = 0;; ++attempt) {
      std::uint32_t before = 0;
      code = ReadCounter(before);
      if (code == 0 && before != counter_) {
        // Changed since the index was measured: it may have grown.
        code = MeasureIndex();
        counter_ = before;
      }
      if (code != 0) return ReadOutcome::kFailed;
      if (position_ >= records_) return ReadOutcome::kEnd;
      step = ReadAt(position_, message, damage, code);
      if (step == Step::kFailed) return ReadOutcome::kFailed;
      std::uint32_t after = 0;
      code = ReadCounter(after);
      if (code != 0) return ReadOutcome::kFailed;
      if (after == before || attempt == kRereads) break;
      std::this_thread::sleep_for(kRereadPause);
    }
    ++position_;
    switch (step) {
      case Step::kMessage:
        return ReadOutcome::kMessage;
      case Step::kDamaged:
        return ReadOutcome::kDamaged;
      case Step::kEnd:
        return ReadOutcome::kEnd;
      case Step::kSkip:
      case Step::kFailed:
        break;
    }
  }
}

JamBase::Step JamBase::ReadAt(std::uint64_t position, StoredMessage& message, Damage& damage,
                              ResultCode& code) {
  const auto number = static_cast<std::uint32_t>(base_number_ + position);
  const std::uint64_t record_at = position * kIndexRecord;
  code = ReadBytesAt(index_, record_at, kIndexRecord, bytes_);
  if (code != 0) return Step::kFailed;
  if (bytes_.size() < kIndexRecord) return Step::kEnd;
  const std::uint32_t user_crc = Le32(bytes_, 0);
  const std::uint32_t header_at = Le32(bytes_, 4);
  if (user_crc == kNoRecord && header_at == kNoRecord) return Step::kSkip;
  return ReadHeader(header_at, number, message, damage, code);
}

JamBase::Step JamBase::ReadHeader(std::uint64_t at, std::uint32_t number, StoredMessage& message,
                                  Damage& damage, ResultCode& code) {
  const std::string header_file = name_ + ".jhr";
  std::uint64_t header_size = 0;
  code = header_.Size(header_size);
  if (code != 0) return Step::kFailed;
  code = ReadBytesAt(header_, at, kMessageHeader, bytes_);
  if (code != 0) return Step::kFailed;
  if (bytes_.size() < kMessageHeader) {
    damage = DamageAt(number, at, header_file, "its header lies past the end of the header file");
    return Step::kDamaged;
  }
  if (std::string_view(bytes_).substr(0, 4) != kSignature) {
    damage = DamageAt(number, at, header_file, "its header has no JAM signature");
    return Step::kDamaged;
  }
  const std::uint32_t attribute = Le32(bytes_, kAttribute);
  if ((attribute & kDeleted) != 0) return Step::kSkip;
  const std::uint32_t subfields_length = Le32(bytes_, kSubfieldLength);
  const std::uint32_t written = Le32(bytes_, kDateWritten);
  const std::uint32_t text_at = Le32(bytes_, kTextOffset);
  const std::uint32_t text_length = Le32(bytes_, kTextLength);
  if (at + kMessageHeader + subfields_length > header_size) {
    damage = DamageAt(number, at, header_file, "its subfields run past the end of the header file");
    return Step::kDamaged;
  }
  std::uint64_t text_size = 0;
  code = text_.Size(text_size);
  if (code != 0) return Step::kFailed;
  if (std::uint64_t{text_at} + text_length > text_size) {
    damage = DamageAt(number, at, header_file, "its text lies past the end of the text file");
    return Step::kDamaged;
  }

  std::string subfields;
  code = ReadBytesAt(header_, at + kMessageHeader, subfields_length, subfields);
  if (code != 0) return Step::kFailed;
  message = StoredMessage{};
  message.number = number;
  message.area = area_;
  message.date = StoredDate(written);
  std::vector<std::string> seen_by;
  std::vector<std::string> path;
  std::vector<std::string> via;
  const std::string_view fields = subfields;
  for (std::size_t p = 0; p < fields.size();) {
    if (fields.size() - p < kSubfieldHeader) {
      damage = DamageAt(number, at + kMessageHeader + p, header_file,
                        "a subfield is longer than its header");
      return Step::kDamaged;
    }
    const std::uint16_t id = Le16(fields, p);
    const std::uint32_t length = Le32(fields, p + 4);
    if (length > fields.size() - p - kSubfieldHeader) {
      damage = DamageAt(number, at + kMessageHeader + p, header_file,
                        "a subfield is longer than its header");
      return Step::kDamaged;
    }
    TakeSubfield(id, std::string(fields.substr(p + kSubfieldHeader, length)), message, seen_by,
                 path, via);
    p += kSubfieldHeader + length;
  }
  for (auto* lines : {&seen_by, &path, &via}) {
    for (std::string& line : *lines) message.trailer.push_back(std::move(line));
  }
  code = ReadBytesAt(text_, text_at, text_length, message.text);
  if (code != 0) return Step::kFailed;
  if (message.text.size() < text_length) {
    damage = DamageAt(number, at, header_file, "its text lies past the end of the text file");
    return Step::kDamaged;
  }
  // NULs after the last line are a writer's padding.
  while (!message.text.empty() && message.text.back() == '\0') message.text.pop_back();
  return Step::kMessage;
}

}  // namespace quillet
