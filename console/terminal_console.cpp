#include "console/terminal_console.h"

#include <algorithm>

#include "platform/clock.h"

namespace quillet {
namespace {

constexpr std::uint8_t kPlainAttr = 0x07;

// Cancels a sequence the signal may have cut short, then hands back colours,
// scroll region and cursor, with the prompt to come on a fresh row.
std::string EmergencyBytes(int rows) {
  return "\x18\x1b[0m\x1b[r\x1b[?25h\x1b[" + std::to_string(rows) + ";1H\r\n";
}

}  // namespace

TerminalConsole::TerminalConsole(platform::Terminal& terminal, ColorMode mode, Charset charset)
    : terminal_(terminal),
      mode_(mode),
      charset_(charset),
      flowing_(charset, ControlBytes::kShow, "\r\n\t\b\a"),
      keys_(terminal, charset),
      size_(terminal.Size()) {
  terminal_.EnterKeyMode();
  platform::SetEmergencyRestoreBytes("\x18\x1b[0m");
}

void TerminalConsole::SetTextColor(std::uint8_t color) {
  // Bit 7 of the colour is the blink bit.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void TerminalConsole::SetTextBackground(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void TerminalConsole::StartDrawing() {
  if (model_ != nullptr || restored_) return;
  // Push what the terminal shows into its history, leaving the blank screen
  // that the model starts from.
  out_ += "\x1b[0m";
  out_ += "\x1b[" + std::to_string(size_.rows) + ";1H";
  out_.append(static_cast<std::size_t>(size_.rows), '\n');
  model_ = std::make_unique<ScreenModel>(size_.columns, size_.rows);
  model_->SetRowsKept(kBurstRows);
  renderer_ = std::make_unique<ScreenRenderer>(size_.columns, size_.rows, mode_, charset_);
  platform::SetEmergencyRestoreBytes(EmergencyBytes(size_.rows));
  allowed_at_ = platform::MonotonicMicros();
}

void TerminalConsole::ApplyArea() {
  const int columns = size_.columns;
  const int rows = size_.rows;
  switch (area_) {
    case ScreenArea::kMessages:
      // A terminal of one row has no rows above the bottom one: both areas
      // share it.
      model_->SetWindow(1, 1, columns, std::max(rows - 1, 1));
      return;
    case ScreenArea::kProgressRow:
      model_->SetWindow(1, rows, columns, rows);
      return;
    case ScreenArea::kBelowScreen:
      model_->SetWindow(1, 1, columns, rows);
      return;
  }
}

void TerminalConsole::UseArea(ScreenArea area) {
  // Below the screen is where flowing text already goes: it starts no
  // drawing, so the banner and the help stay on the screen.
  if (model_ == nullptr && area == ScreenArea::kBelowScreen) return;
  StartDrawing();
  if (model_ == nullptr) return;
  // The lines of the message area reach the terminal before the end steps'
  // lines scroll the whole screen.
  if (area == ScreenArea::kBelowScreen && area_ != area) Flush();
  area_ = area;
  ApplyArea();
  if (area == ScreenArea::kMessages) model_->ScrollWindowClear(attr_);
  if (area == ScreenArea::kBelowScreen) model_->GotoXY(1, size_.rows);
  FlushWhenDue();
}

void TerminalConsole::WriteText(std::string_view bytes) { WritePart(TextPart{bytes}); }

void TerminalConsole::WriteParts(std::span<const TextPart> parts) {
  for (const TextPart& part : parts) WritePart(part);
}

void TerminalConsole::WritePart(const TextPart& part) {
  if (restored_) {
    std::string plain;
    flowing_.AppendIn(plain, part.bytes, part.charset);
    terminal_.Write(plain);
    return;
  }
  if (model_ != nullptr) {
    model_->WriteIn(part.bytes, part.charset, attr_);
    FlushWhenDue();
    return;
  }
  const std::uint8_t shown_attr = mode_ == ColorMode::kColor ? attr_ : kPlainAttr;
  if (shown_attr != line_attr_) {
    out_ += SgrOf(shown_attr, mode_);
    line_attr_ = shown_attr;
  }
  flowing_.AppendIn(out_, part.bytes, part.charset);
  // Flowing lines are few (banner, help); each is shown as it ends.
  if (part.bytes.find('\n') != std::string_view::npos) Send();
}

void TerminalConsole::FlushWhenDue() {
  const std::int64_t now = platform::MonotonicMicros();
  if (now < next_flush_) return;
  next_flush_ = now + kFlushIntervalMicros;
  Flush();
}

void TerminalConsole::Flush() {
  if (model_ != nullptr && !restored_) {
    const platform::TerminalSize size = terminal_.Size();
    if (size.columns != size_.columns || size.rows != size_.rows) Resize(size);
    // The allowance grows by one message area's rows a redraw interval.
    const std::int64_t now = platform::MonotonicMicros();
    const double screens =
        static_cast<double>(now - allowed_at_) / static_cast<double>(kFlushIntervalMicros);
    allowed_at_ = now;
    rows_allowed_ = std::min<double>(kBurstRows, rows_allowed_ + screens * (size_.rows - 1));
    rows_allowed_ -= renderer_->Render(*model_, out_, static_cast<int>(rows_allowed_));
  }
  Send();
}

std::int64_t TerminalConsole::lines_not_shown() const {
  return lines_not_shown_before_ + (renderer_ != nullptr ? renderer_->lines_not_shown() : 0);
}

void TerminalConsole::Resize(platform::TerminalSize size) {
  // The bottom row stays the bottom row and the rows above keep their text
  // from the top; then everything is drawn anew on a cleared terminal.
  auto resized = std::make_unique<ScreenModel>(size.columns, size.rows);
  const int above = std::min(size_.rows, size.rows) - 1;
  const int columns = std::min(size_.columns, size.columns);
  for (int row = 1; row <= above; ++row) resized->CopyRow(*model_, row, row, columns);
  resized->CopyRow(*model_, size_.rows, size.rows, columns);
  const int cursor_row =
      model_->cursor_row() == size_.rows ? size.rows : std::min(model_->cursor_row(), above);
  const int cursor_column = std::min(model_->cursor_column(), size.columns);
  size_ = size;
  model_ = std::move(resized);
  model_->SetRowsKept(kBurstRows);
  lines_not_shown_before_ += renderer_->lines_not_shown();
  renderer_ = std::make_unique<ScreenRenderer>(size_.columns, size_.rows, mode_, charset_);
  ApplyArea();
  model_->GotoXY(cursor_column - model_->window_left() + 1, cursor_row - model_->window_top() + 1);
  out_ += "\x1b[0m\x1b[r\x1b[2J";
  platform::SetEmergencyRestoreBytes(EmergencyBytes(size_.rows));
}

void TerminalConsole::Send() {
  if (out_.empty()) return;
  terminal_.Write(out_);
  out_.clear();
}

bool TerminalConsole::KeyWaiting() {
  if (restored_) return false;
  FlushWhenDue();
  const std::int64_t now = platform::MonotonicMicros();
  if (now < next_key_poll_) return false;
  next_key_poll_ = now + kKeyPollIntervalMicros;
  return keys_.KeyWaiting();
}

int TerminalConsole::ReadKey() {
  if (restored_) return 0;
  Flush();
  const int key = keys_.NextKey(-1);
  // A terminal that cannot be read (a background job) has no keys.
  return key < 0 ? 0 : key;
}

void TerminalConsole::ReadLine() {
  Flush();
  terminal_.EnterLineMode();
  std::string line;
  for (;;) {
    const int byte = terminal_.ReadByte(-1);
    if (byte < 0 || byte == '\n' || byte == '\r') break;
    line += static_cast<char>(byte);
  }
  if (!restored_) terminal_.EnterKeyMode();
  if (model_ != nullptr && !restored_) {
    // The terminal echoed the line; the model takes it as the PC screen would,
    // and everything is drawn anew as the echo may have scrolled.
    model_->Write(line, attr_);
    model_->Write("\r\n", attr_);
    renderer_->Invalidate();
    Flush();
  }
}

void TerminalConsole::Tone(int /*hz*/, int /*ms*/) {
  if (model_ != nullptr && !restored_) {
    model_->Write("\a", attr_);
  } else {
    out_ += '\a';
  }
  Flush();
}

void TerminalConsole::Restore() {
  if (restored_) return;
  Flush();
  if (model_ != nullptr) {
    out_ += renderer_->RestoreBytes(*model_);
  } else if (line_attr_ != kPlainAttr) {
    out_ += "\x1b[0m";
  }
  Send();
  terminal_.RestoreMode();
  platform::MarkTerminalRestored();
  restored_ = true;
}

}  // namespace quillet
