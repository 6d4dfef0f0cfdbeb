#include <ctime>

#include "platform/clock.h"

namespace quillet::platform {
namespace {

class PosixClock final : public Clock {
 public:
  LocalTime Local() override {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm fields {};
    const time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &fields);
    LocalTime local;
    local.year = fields.tm_year + 1900;
    local.month = fields.tm_mon + 1;
    local.day = fields.tm_mday;
    local.hour = fields.tm_hour;
    local.minute = fields.tm_min;
    // A leap second reads as the last ordinary one.
    local.second = fields.tm_sec > 59 ? 59 : fields.tm_sec;
    local.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return local;
  }

  std::int64_t MonotonicMicros() override {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  }
};

// Never destroyed: the termination chain reads the clock from an exit hook,
// when static objects may already be gone.
Clock* bound = nullptr;

Clock& Bound() { return bound != nullptr ? *bound : SystemClock(); }

}  // namespace

Clock& SystemClock() {
  static Clock* const system_clock = new PosixClock;
  return *system_clock;
}

void BindClock(Clock* clock) { bound = clock; }

LocalTime LocalNow() { return Bound().Local(); }

std::int64_t MonotonicMicros() { return Bound().MonotonicMicros(); }

}  // namespace quillet::platform
