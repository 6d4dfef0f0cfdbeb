// The header block follows the one the reader of the corpus writes; the
// widths are that reader's. Dates of JAM bases are converted with the
// civil calendar arithmetic (days from 1970 to year, month and day), with
// no time zone: JAM keeps local time.
#include "bases/header_block.h"

#include <array>
#include <cstdio>

#include "text/text_bytes.h"

namespace quillet {
namespace {

constexpr std::size_t kBlockWidth = 79;
constexpr std::size_t kNameWidth = 35;
constexpr std::size_t kAddressWidth = 16;
constexpr std::string_view kNetmailArea = "NETMAIL";
constexpr std::string_view kOriginMark = " * Origin: ";
constexpr std::string_view kMsgidKludge = "\x01MSGID:";

// `text` on one line: CR and LF become blanks.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == kCr || c == kLf) c = ' ';
  }
  return line;
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += kCrLf;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

bool IsAddressByte(char c) {
  return (c >= '0' && c <= '9') || c == ':' || c == '/' || c == '.' || c == '@' ||
         (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// Whether `word` reads as a network address: digits, ':', digits, '/', ...
bool IsFtnAddress(std::string_view word) {
  const std::size_t colon = word.find(':');
  const std::size_t slash = word.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || colon == 0 ||
      slash < colon + 2 || slash + 1 >= word.size()) {
    return false;
  }
  for (const char c : word) {
    if (!IsAddressByte(c)) return false;
  }
  return word[0] >= '0' && word[0] <= '9';
}

// Calls `each` with every line of `text` (at CR LF, CR or LF); the end of
// the last line makes no empty line after it.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      each(text.substr(at));
      return;
    }
    each(text.substr(at, end - at));
    at = end + (text[end] == kCr && end + 1 < text.size() && text[end + 1] == kLf ? 2 : 1);
  }
}

}  // namespace

std::string FtnAddress(unsigned zone, unsigned net, unsigned node, unsigned point) {
  std::string address =
      std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
  if (point != 0) address += "." + std::to_string(point);
  return address;
}

std::string StoredDate(std::uint32_t seconds) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::int64_t days = seconds / 86400;
  const std::uint32_t in_day = seconds % 86400;
  // Days since 1970-01-01 to a date of the proleptic Gregorian calendar.
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  std::array<char, 32> text{};
  (void)std::snprintf(text.data(), text.size(), "%02d %s %02d  %02u:%02u:%02u",
                      static_cast<int>(day), kMonths[static_cast<std::size_t>(month - 1)],
                      static_cast<int>(year % 100), in_day / 3600, in_day / 60 % 60, in_day % 60);
  return text.data();
}

std::string TextAddress(const StoredMessage& message) {
  std::string origin;
  std::string msgid;
  ForEachLine(message.text, [&](std::string_view line) {
    if (line.starts_with(kOriginMark)) {
      const std::size_t open = line.rfind('(');
      const std::size_t close = line.rfind(')');
      if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        const std::string_view address = line.substr(open + 1, close - open - 1);
        // "2:4625/46.0" is the node 2:4625/46 itself.
        if (IsFtnAddress(address))
          origin = address.ends_with(".0") ? address.substr(0, address.size() - 2) : address;
      }
    } else if (msgid.empty() && line.starts_with(kMsgidKludge)) {
      msgid = line.substr(kMsgidKludge.size());
    }
  });
  if (!origin.empty()) return origin;
  if (msgid.empty()) msgid = MessageId(message);
  std::string_view id = msgid;
  while (!id.empty() && id.front() == ' ') id.remove_prefix(1);
  const std::string_view word = id.substr(0, id.find(' '));
  return IsFtnAddress(word) ? std::string(word) : std::string();
}

void AppendSavedMessage(const StoredMessage& message, std::string& out) {
  AddLine(out, std::string_view(&kFormFeed, 1));
  const std::string area = OneLine(message.area.empty() ? kNetmailArea : message.area);
  std::string area_line = "= " + area + " ";
  if (area_line.size() < kBlockWidth) area_line.append(kBlockWidth - area_line.size(), '=');
  AddLine(out, area_line);
  const std::string address =
      message.from_address.empty() ? TextAddress(message) : OneLine(message.from_address);
  std::string from_line = " From : " + Padded(OneLine(message.from), kNameWidth) + " " +
                          Padded(address, kAddressWidth) + " " + OneLine(message.date);
  while (!from_line.empty() && from_line.back() == ' ') from_line.pop_back();
  AddLine(out, from_line);
  std::string to_line = " To   : " + OneLine(message.to);
  if (!message.to_address.empty()) {
    to_line =
        " To   : " + Padded(OneLine(message.to), kNameWidth) + " " + OneLine(message.to_address);
  }
  AddLine(out, to_line);
  AddLine(out, " Subj : " + OneLine(message.subject));
  AddLine(out, std::string(kBlockWidth, '='));
  for (const std::string& kludge : message.kludges) AddLine(out, OneLine(kludge));
  ForEachLine(message.text, [&](std::string_view line) {
    if (!line.empty() && line.front() == kFormFeed) out += ' ';
    AddLine(out, line);
  });
  for (const std::string& line : message.trailer) AddLine(out, OneLine(line));
}

}  // namespace quillet
