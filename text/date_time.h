// Date and time text: the time stamp of every log record and report.
//
// The current moment passes through the packed date-and-time format of file
// entries before it is shown, so the seconds of every time stamp are even.
#ifndef QUILLET_NUMBERS_DATE_TIME_H_
#define QUILLET_NUMBERS_DATE_TIME_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Bits 31-25 year - 1980, 24-21 month, 20-16 day, 15-11 hour, 10-5 minute,
// 4-0 second / 2.
using PackedDateTime = std::uint32_t;

struct DateTimeFields {
  int year, month, day, hour, minute, second;
};

PackedDateTime PackDateTime(const DateTimeFields& fields);
DateTimeFields UnpackDateTime(PackedDateTime packed);

// The local time now (from the platform clock), packed.
PackedDateTime NowPacked();
// dd<sep>mm<sep>yyyy and hh<sep>mm<sep>ss; at most 4 bytes of the separator.
std::string DateText(PackedDateTime packed, std::string_view separator);
std::string TimeText(PackedDateTime packed, std::string_view separator);
std::string DateTimeText(PackedDateTime packed, std::string_view date_separator,
                         std::string_view time_separator);
// "dd-mm-yyyy hh:mm:ss" of now: 19 bytes.
std::string TimeStamp();

}  // namespace quillet

#endif  // QUILLET_NUMBERS_DATE_TIME_H_
