#include "console/redraw_pacer.h"

#include <cmath>

#include "platform/clock.h"

namespace quillet {

bool RedrawPacer::ProgressDue(std::int32_t current, std::int32_t total) {
  // What the line shows apart from the counts: the rounded percentage and
  // the length of the bar, computed as the progress line computes them.
  int percent = 0;
  int bar = 0;
  if (total > 0) {
    const double share = static_cast<double>(current) / static_cast<double>(total);
    percent = static_cast<int>(std::lround(100.0 * share));
    bar = static_cast<int>(50.0 * share);
  }
  bool due = current >= total || percent != shown_percent_ || bar != shown_bar_;
  // The clock is read only every kClockStride offers: a line takes about a
  // microsecond, reading the clock a good part of that.
  if (!due && ++progress_offers_ % kClockStride == 0) {
    due = platform::MonotonicMicros() >= next_redraw_;
  }
  pending_ = !due;
  if (due) {
    shown_percent_ = percent;
    shown_bar_ = bar;
    next_redraw_ = platform::MonotonicMicros() + kRedrawIntervalMicros;
  }
  return due;
}

bool RedrawPacer::KeysDue() {
  if (++key_offers_ % kClockStride != 0 && next_key_poll_ != kNever) return false;
  const std::int64_t now = platform::MonotonicMicros();
  if (now < next_key_poll_) return false;
  next_key_poll_ = now + kKeyPollIntervalMicros;
  return true;
}

}  // namespace quillet
