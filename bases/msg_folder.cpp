#include "bases/msg_folder.h"

#include <algorithm>
#include <utility>

#include "bases/base_file.h"
#include "bases/header_block.h"
#include "bases/le_fields.h"
#include "platform/file_system.h"

namespace quillet {
namespace {

constexpr std::size_t kHeaderSize = 190;
constexpr int kRereads = 20;

// The offsets of the stored header's fields.
constexpr std::size_t kFrom = 0;
constexpr std::size_t kTo = 36;
constexpr std::size_t kSubject = 72;
constexpr std::size_t kDate = 144;
constexpr std::size_t kDestNode = 166;
constexpr std::size_t kOrigNode = 168;
constexpr std::size_t kOrigNet = 172;
constexpr std::size_t kDestNet = 174;
constexpr std::size_t kDestZone = 176;
constexpr std::size_t kOrigZone = 178;
constexpr std::size_t kDestPoint = 180;
constexpr std::size_t kOrigPoint = 182;

// The number of a name "N.msg"; false for any other name.
bool MessageNumber(std::string_view name, std::uint32_t& number) {
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 9) return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.size() != 3 || (extension[0] | 0x20) != 'm' || (extension[1] | 0x20) != 's' ||
      (extension[2] | 0x20) != 'g') {
    return false;
  }
  std::uint64_t value = 0;
  for (const char c : name.substr(0, dot)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 0xffffffffU) return false;
  number = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

MsgFolder::MsgFolder(std::string folder, std::string area)
    : folder_(std::move(folder)), area_(std::move(area)) {
  if (!folder_.empty() && folder_.back() != '/' && folder_.back() != '\\') folder_ += '/';
}

ResultCode MsgFolder::Open() {
  std::vector<std::string> names;
  const ResultCode code = platform::ListDirectoryFiles(folder_, names);
  if (code != 0) return code;
  for (std::string& name : names) {
    std::uint32_t number = 0;
    if (MessageNumber(name, number)) entries_.push_back(Entry{number, std::move(name)});
  }
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.number < b.number; });
  return 0;
}

void MsgFolder::SkipTo(std::uint32_t number) {
  next_ = static_cast<std::size_t>(
      std::lower_bound(entries_.begin(), entries_.end(), number,
                       [](const Entry& e, std::uint32_t n) { return e.number < n; }) -
      entries_.begin());
}

bool MsgFolder::ParseMessage(std::string_view file, std::uint32_t number, StoredMessage& message) {
  if (file.size() < kHeaderSize) return false;
  message = StoredMessage{};
  message.number = number;
  message.from = FixedText(file, kFrom, 36);
  message.to = FixedText(file, kTo, 36);
  message.subject = FixedText(file, kSubject, 72);
  message.date = FixedText(file, kDate, 20);
  const std::string_view text = file.substr(kHeaderSize);
  message.text = std::string(text.substr(0, text.find('\0')));
  // Echomail carries its origin in the text; the header's numbers are the
  // ends of a netmail's way, when the writer filled in the zone.
  const unsigned orig_zone = Le16(file, kOrigZone);
  if (orig_zone != 0 && (Le16(file, kOrigNet) != 0 || Le16(file, kOrigNode) != 0)) {
    message.from_address =
        FtnAddress(orig_zone, Le16(file, kOrigNet), Le16(file, kOrigNode), Le16(file, kOrigPoint));
  }
  const unsigned dest_zone = Le16(file, kDestZone);
  if (dest_zone != 0 && (Le16(file, kDestNet) != 0 || Le16(file, kDestNode) != 0)) {
    message.to_address =
        FtnAddress(dest_zone, Le16(file, kDestNet), Le16(file, kDestNode), Le16(file, kDestPoint));
  }
  return true;
}

ReadOutcome MsgFolder::Next(StoredMessage& message, Damage& damage, ResultCode& code) {
  while (next_ < entries_.size()) {
    const Entry& entry = entries_[next_++];
    const std::string path = folder_ + entry.name;
    HostBaseFile file;
    code = file.Open(path);
    if (code == 2) {
      // Removed since the folder was listed (a tosser's packing, a reader
      // deleting it): no message any more.
      continue;
    }
    if (code != 0) return ReadOutcome::kFailed;
    std::string bytes;
    for (int attempt = 0;; ++attempt) {
      std::uint64_t before = 0;
      std::uint64_t after = 0;
      code = file.Size(before);
      if (code == 0) code = ReadBytesAt(file, 0, static_cast<std::size_t>(before), bytes);
      if (code == 0) code = file.Size(after);
      if (code != 0) return ReadOutcome::kFailed;
      if ((after == before && bytes.size() == before) || attempt == kRereads) break;
    }
    if (!ParseMessage(bytes, entry.number, message)) {
      damage =
          Damage{entry.number, bytes.size(), path, "the file is shorter than a message header"};
      return ReadOutcome::kDamaged;
    }
    if (entry.number == 1 && message.from.empty() && message.text.empty()) continue;
    message.area = area_;
    return ReadOutcome::kMessage;
  }
  return ReadOutcome::kEnd;
}

}  // namespace quillet
