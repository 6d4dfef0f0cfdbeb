#include <windows.h>

#include "platform/clock.h"

namespace quillet::platform {
namespace {

class WindowsClock final : public Clock {
 public:
  WindowsClock() {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  }

  LocalTime Local() override {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    LocalTime local;
    local.year = now.wYear;
    local.month = now.wMonth;
    local.day = now.wDay;
    local.hour = now.wHour;
    local.minute = now.wMinute;
    local.second = now.wSecond > 59 ? 59 : now.wSecond;
    local.hundredths = now.wMilliseconds / 10;
    return local;
  }

  std::int64_t MonotonicMicros() override {
    LARGE_INTEGER count{};
    ::QueryPerformanceCounter(&count);
    // Split so that the product cannot overflow for any uptime.
    const std::int64_t seconds = count.QuadPart / frequency_;
    const std::int64_t rest = count.QuadPart % frequency_;
    return seconds * 1'000'000 + rest * 1'000'000 / frequency_;
  }

 private:
  std::int64_t frequency_ = 1;
};

// Never destroyed: the termination chain reads the clock from an exit hook,
// when static objects may already be gone.
Clock* bound = nullptr;

Clock& Bound() { return bound != nullptr ? *bound : SystemClock(); }

}  // namespace

Clock& SystemClock() {
  static Clock* const system_clock = new WindowsClock;
  return *system_clock;
}

void BindClock(Clock* clock) { bound = clock; }

LocalTime LocalNow() { return Bound().Local(); }

std::int64_t MonotonicMicros() { return Bound().MonotonicMicros(); }

}  // namespace quillet::platform
