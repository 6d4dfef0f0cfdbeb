#include "text/date_time.h"

#include "platform/clock.h"
#include "text/number_text.h"
#include "text/short_text.h"

namespace quillet {
namespace {

constexpr std::size_t kSeparatorMax = 4;
constexpr std::size_t kPartTextMax = 20;
constexpr std::size_t kStampMax = 20;

}  // namespace

PackedDateTime PackDateTime(const DateTimeFields& fields) {
  // The year field has 7 bits: later years wrap round to 1980.
  const auto year = static_cast<std::uint32_t>(fields.year - 1980) & 0x7Fu;
  return year << 25 | (static_cast<std::uint32_t>(fields.month) & 0x0Fu) << 21 |
         (static_cast<std::uint32_t>(fields.day) & 0x1Fu) << 16 |
         (static_cast<std::uint32_t>(fields.hour) & 0x1Fu) << 11 |
         (static_cast<std::uint32_t>(fields.minute) & 0x3Fu) << 5 |
         (static_cast<std::uint32_t>(fields.second / 2) & 0x1Fu);
}

DateTimeFields UnpackDateTime(PackedDateTime packed) {
  DateTimeFields fields{};
  fields.year = static_cast<int>(packed >> 25) + 1980;
  fields.month = static_cast<int>(packed >> 21 & 0x0Fu);
  fields.day = static_cast<int>(packed >> 16 & 0x1Fu);
  fields.hour = static_cast<int>(packed >> 11 & 0x1Fu);
  fields.minute = static_cast<int>(packed >> 5 & 0x3Fu);
  fields.second = static_cast<int>(packed & 0x1Fu) * 2;
  return fields;
}

PackedDateTime NowPacked() {
  const platform::LocalTime now = platform::LocalNow();
  return PackDateTime({now.year, now.month, now.day, now.hour, now.minute, now.second});
}

std::string DateText(PackedDateTime packed, std::string_view separator) {
  const DateTimeFields fields = UnpackDateTime(packed);
  const std::string_view sep = CutView(separator, kSeparatorMax);
  std::string text = RealToZeroPadded(fields.day, 2);
  text += sep;
  text += RealToZeroPadded(fields.month, 2);
  text += sep;
  text += RealToZeroPadded(fields.year, 4);
  CutShort(text, kPartTextMax);
  return text;
}

std::string TimeText(PackedDateTime packed, std::string_view separator) {
  const DateTimeFields fields = UnpackDateTime(packed);
  const std::string_view sep = CutView(separator, kSeparatorMax);
  std::string text = RealToZeroPadded(fields.hour, 2);
  text += sep;
  text += RealToZeroPadded(fields.minute, 2);
  text += sep;
  text += RealToZeroPadded(fields.second, 2);
  CutShort(text, kPartTextMax);
  return text;
}

std::string DateTimeText(PackedDateTime packed, std::string_view date_separator,
                         std::string_view time_separator) {
  return DateText(packed, date_separator) + ' ' + TimeText(packed, time_separator);
}

std::string TimeStamp() {
  std::string stamp = DateTimeText(NowPacked(), "-", ":");
  CutShort(stamp, kStampMax);
  return stamp;
}

}  // namespace quillet
