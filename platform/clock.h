// The host's clocks: the local date and time, and a monotonic clock.
//
// Both are read through the bound Clock, so that tests can put a fixed or
// stepping clock in place of the system's (BindClock).
#ifndef QUILLET_PLATFORM_CLOCK_H_
#define QUILLET_PLATFORM_CLOCK_H_

#include <cstdint>

namespace quillet::platform {

struct LocalTime {
  int year = 1980;  // full year, e.g. 1999
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..59 (a leap second reads as 59)
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now.
  virtual LocalTime Local() = 0;
  // Microseconds since an arbitrary fixed point; never goes back.
  virtual std::int64_t MonotonicMicros() = 0;
};

// The system's clock.
Clock& SystemClock();
// Binds `clock` (not owned; it must outlive the binding); nullptr binds the
// system's clock back.
void BindClock(Clock* clock);

// Through the bound clock.
LocalTime LocalNow();
std::int64_t MonotonicMicros();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_CLOCK_H_
