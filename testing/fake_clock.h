// A clock for tests: a fixed local time and a monotonic clock that moves only
// when the test moves it. Bound while the object lives.
#ifndef QUILLET_TESTING_FAKE_CLOCK_H_
#define QUILLET_TESTING_FAKE_CLOCK_H_

#include <cstdint>

#include "platform/clock.h"

namespace quillet::testing {

class FakeClock final : public platform::Clock {
 public:
  FakeClock() { platform::BindClock(this); }
  ~FakeClock() override { platform::BindClock(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  platform::LocalTime Local() override { return local_; }
  std::int64_t MonotonicMicros() override { return micros_; }

  void SetLocal(const platform::LocalTime& local) { local_ = local; }
  void SetLocal(int year, int month, int day, int hour, int minute, int second) {
    local_ = {year, month, day, hour, minute, second, 0};
  }
  void AdvanceMillis(std::int64_t ms) { micros_ += ms * 1000; }

 private:
  platform::LocalTime local_;
  std::int64_t micros_ = 1'000'000;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_FAKE_CLOCK_H_
