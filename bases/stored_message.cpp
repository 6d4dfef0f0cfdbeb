#include "bases/stored_message.h"

#include <string_view>

#include "bases/crc32.h"

namespace quillet {
namespace {

constexpr std::string_view kMsgidKludge = "\x01MSGID:";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string MessageId(const StoredMessage& message) {
  for (const std::string& kludge : message.kludges) {
    if (std::string_view(kludge).starts_with(kMsgidKludge)) {
      return std::string(TrimBlanks(std::string_view(kludge).substr(kMsgidKludge.size())));
    }
  }
  // A kludge of the text stands at the start of a line.
  const std::string_view text = message.text;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find_first_of("\r\n", at);
    const std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (line.starts_with(kMsgidKludge)) {
      return std::string(TrimBlanks(line.substr(kMsgidKludge.size())));
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return {};
}

std::uint32_t HeaderFingerprint(const StoredMessage& message) {
  const std::string id = MessageId(message);
  if (!id.empty()) return Crc32("MSGID " + id);
  // Fields joined with a byte none of them holds.
  const std::string fields =
      message.date + '\n' + message.from + '\n' + message.to + '\n' + message.subject;
  return Crc32("HEADER " + fields);
}

}  // namespace quillet
