// RedrawPacer: tells the batch loop when to redraw the progress line and
// when to poll the keyboard, so that a run of millions of lines spends its
// time filtering, not drawing.
//
// The progress line is due when what it shows changes visibly (the
// percentage or the bar), when kRedrawInterval has passed since it was last
// drawn, and always for the last line; the keyboard is due every
// kKeyPollInterval. A loop that draws whenever the pacer says so ends with
// the same screen as one that draws after every line; a loop that stops
// early draws its last update if ProgressPending() says it was skipped.
#ifndef QUILLET_CONSOLE_REDRAW_PACER_H_
#define QUILLET_CONSOLE_REDRAW_PACER_H_

#include <cstdint>
#include <limits>

namespace quillet {

class RedrawPacer {
 public:
  static constexpr std::int64_t kRedrawIntervalMicros = 100'000;
  static constexpr std::int64_t kKeyPollIntervalMicros = 50'000;
  // Offers between two readings of the clock.
  static constexpr std::uint32_t kClockStride = 64;

  // Whether to draw the progress line for `current` of `total` now; when
  // true, the update counts as drawn.
  bool ProgressDue(std::int32_t current, std::int32_t total);
  // Whether the last update offered to ProgressDue was not drawn.
  bool ProgressPending() const { return pending_; }
  // Whether to poll the keyboard now; when true, the poll counts as done.
  bool KeysDue();

 private:
  std::int64_t next_redraw_ = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();
  std::int64_t next_key_poll_ = kNever;
  std::uint32_t progress_offers_ = 0;
  std::uint32_t key_offers_ = 0;
  int shown_percent_ = -1;
  int shown_bar_ = -1;
  bool pending_ = false;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_REDRAW_PACER_H_
