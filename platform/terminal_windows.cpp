// The Windows console as the program's terminal.
//
// The console is the terminal when standard error shows on it; it is then
// opened by name (CONOUT$ and CONIN$), so that keys are read from it
// whatever standard input is; a process without a console (a service, a
// pipe under wine without a terminal) or whose standard error is
// redirected has none. Output goes through ConsoleVt onto the console's cells
// (console_vt.h): the picture is the same on every console, with or without
// escape-sequence support, and text is written as UTF-16, so that it shows
// right whatever code page the console uses.
//
// Keys come as console input events: a key press that gives a character is
// that character, in UTF-8 (Esc is byte 27); keys without one (arrows,
// function keys, Alt with a key) give nothing. Ctrl-C and Ctrl-Break stay
// with the system, which hands them to the console control handler
// (signals_windows.cpp). In line mode the console reads a line itself, with
// its echo and editing.
//
// The emergency restore puts back the console's colours, cursor and input
// mode with single console calls, which are safe from any thread; the
// scroll region exists only in ConsoleVt and needs no undoing.
#include <atomic>
#include <string>

#include <windows.h>

#include "platform/console_vt.h"
#include "platform/terminal.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

std::atomic<HANDLE> emergency_out{nullptr};
std::atomic<HANDLE> emergency_in{nullptr};
std::atomic<WORD> emergency_attr{0x07};
std::atomic<DWORD> saved_input_mode{0};
std::atomic<bool> input_mode_changed{false};
std::atomic<bool> restored{false};

void PutBackInputMode() {
  const HANDLE in = emergency_in.load();
  if (in != nullptr && input_mode_changed.load() && ::SetConsoleMode(in, saved_input_mode.load())) {
    input_mode_changed.store(false);
  }
}

class WindowsCells final : public ConsoleCells {
 public:
  explicit WindowsCells(HANDLE out) : out_(out) { Refresh(); }

  // Reads the window's place in the screen buffer anew.
  void Refresh() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(out_, &info) == 0) return;
    info_ = info;
  }

  const CONSOLE_SCREEN_BUFFER_INFO& info() const { return info_; }

  int Columns() override { return info_.srWindow.Right - info_.srWindow.Left + 1; }
  int Rows() override { return info_.srWindow.Bottom - info_.srWindow.Top + 1; }

  void Put(int column, int row, std::u16string_view text, std::uint16_t attr) override {
    const COORD at = At(column, row);
    DWORD done = 0;
    ::WriteConsoleOutputCharacterW(out_, reinterpret_cast<const wchar_t*>(text.data()),
                                   static_cast<DWORD>(text.size()), at, &done);
    ::FillConsoleOutputAttribute(out_, attr, static_cast<DWORD>(text.size()), at, &done);
  }

  void ScrollUp(int top, int bottom, std::uint16_t attr) override {
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = attr;
    if (top == 1 && bottom == Rows()) {
      // The whole window: the top row goes into the history above it.
      if (info_.srWindow.Bottom + 1 < info_.dwSize.Y) {
        SMALL_RECT down{0, 1, 0, 1};
        if (::SetConsoleWindowInfo(out_, FALSE, &down) != 0) {
          Refresh();
          Erase(1, Rows(), Columns(), attr);
          return;
        }
      }
      const SMALL_RECT buffer{0, 1, static_cast<SHORT>(info_.dwSize.X - 1),
                              static_cast<SHORT>(info_.srWindow.Bottom)};
      ::ScrollConsoleScreenBufferW(out_, &buffer, nullptr, COORD{0, 0}, &fill);
      return;
    }
    const SMALL_RECT rows{info_.srWindow.Left, static_cast<SHORT>(info_.srWindow.Top + top),
                          info_.srWindow.Right,
                          static_cast<SHORT>(info_.srWindow.Top + bottom - 1)};
    const SMALL_RECT clip{info_.srWindow.Left, static_cast<SHORT>(info_.srWindow.Top + top - 1),
                          info_.srWindow.Right,
                          static_cast<SHORT>(info_.srWindow.Top + bottom - 1)};
    ::ScrollConsoleScreenBufferW(out_, &rows, &clip, At(1, top), &fill);
  }

  void Erase(int column, int row, int count, std::uint16_t attr) override {
    if (count <= 0) return;
    const COORD at = At(column, row);
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(out_, L' ', static_cast<DWORD>(count), at, &done);
    ::FillConsoleOutputAttribute(out_, attr, static_cast<DWORD>(count), at, &done);
  }

  void MoveCursor(int column, int row) override {
    ::SetConsoleCursorPosition(out_, At(column, row));
  }

  void ShowCursor(bool visible) override {
    CONSOLE_CURSOR_INFO cursor{};
    if (::GetConsoleCursorInfo(out_, &cursor) == 0) return;
    cursor.bVisible = visible ? TRUE : FALSE;
    ::SetConsoleCursorInfo(out_, &cursor);
  }

  void Bell() override {
    DWORD done = 0;
    ::WriteConsoleW(out_, L"\a", 1, &done, nullptr);
  }

 private:
  COORD At(int column, int row) const {
    return COORD{static_cast<SHORT>(info_.srWindow.Left + column - 1),
                 static_cast<SHORT>(info_.srWindow.Top + row - 1)};
  }

  HANDLE out_;
  CONSOLE_SCREEN_BUFFER_INFO info_{};
};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class WindowsTerminal final : public Terminal {
 public:
  WindowsTerminal(HANDLE out, HANDLE in, WORD attr)
      : out_(out), in_(in), cells_(out), vt_(cells_, attr) {
    const COORD cursor = cells_.info().dwCursorPosition;
    vt_.Locate(cursor.X - cells_.info().srWindow.Left + 1,
               cursor.Y - cells_.info().srWindow.Top + 1);
    DWORD mode = 0;
    if (in_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(in_, &mode) != 0) {
      saved_input_mode.store(mode);
      emergency_in.store(in_);
    }
    emergency_attr.store(attr);
    emergency_out.store(out_);
    restored.store(false);
    input_mode_changed.store(false);
  }

  ~WindowsTerminal() override {
    emergency_out.store(nullptr);
    emergency_in.store(nullptr);
    ::CloseHandle(out_);
    if (in_ != INVALID_HANDLE_VALUE) ::CloseHandle(in_);
  }

  WindowsTerminal(const WindowsTerminal&) = delete;
  WindowsTerminal& operator=(const WindowsTerminal&) = delete;

  TerminalSize Size() override {
    cells_.Refresh();
    TerminalSize size;
    if (cells_.Columns() > 0 && cells_.Rows() > 0) {
      size.columns = cells_.Columns();
      size.rows = cells_.Rows();
    }
    return size;
  }

  void Write(std::string_view bytes) override {
    cells_.Refresh();
    // Text that reached the console another way (the standard streams)
    // moved its cursor: carry on from there.
    const COORD cursor = cells_.info().dwCursorPosition;
    const int column = cursor.X - cells_.info().srWindow.Left + 1;
    const int row = cursor.Y - cells_.info().srWindow.Top + 1;
    if (column != vt_.column() || row != vt_.row()) vt_.Locate(column, row);
    vt_.Feed(bytes);
  }

  int ReadByte(int timeout_ms) override {
    if (in_ == INVALID_HANDLE_VALUE) return -1;
    if (!pending_.empty()) return TakePending();
    if (line_mode_) return ReadLineByte(timeout_ms);
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
      DWORD wait = INFINITE;
      if (timeout_ms >= 0) {
        const ULONGLONG spent = ::GetTickCount64() - start;
        if (spent > static_cast<ULONGLONG>(timeout_ms)) return -1;
        wait = static_cast<DWORD>(static_cast<ULONGLONG>(timeout_ms) - spent);
      }
      if (::WaitForSingleObject(in_, wait) != WAIT_OBJECT_0) return -1;
      INPUT_RECORD events[16];
      DWORD got = 0;
      if (::ReadConsoleInputW(in_, events, 16, &got) == 0) return -1;
      for (DWORD i = 0; i < got; ++i) TakeEvent(events[i]);
      if (!pending_.empty()) return TakePending();
    }
  }

  void EnterKeyMode() override {
    line_mode_ = false;
    const HANDLE in = emergency_in.load();
    if (in == nullptr) return;
    // Unbuffered and without echo; Ctrl-C still goes to the control handler.
    const DWORD mode =
        saved_input_mode.load() & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                      ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT);
    if (::SetConsoleMode(in, mode | ENABLE_PROCESSED_INPUT) != 0) input_mode_changed.store(true);
  }

  void EnterLineMode() override {
    line_mode_ = true;
    PutBackInputMode();
  }

  void RestoreMode() override {
    line_mode_ = false;
    PutBackInputMode();
  }

  // A console has no background jobs.
  bool InForeground() override { return true; }

 private:
  int TakePending() {
    const auto byte = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return byte;
  }

  void TakeEvent(const INPUT_RECORD& event) {
    if (event.EventType != KEY_EVENT) return;
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    if (key.bKeyDown == 0) return;
    const auto unit = static_cast<char16_t>(key.uChar.UnicodeChar);
    if (unit == 0) return;
    const DWORD state = key.dwControlKeyState;
    const bool alt_gr = (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0;
    if ((state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && !alt_gr) return;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_surrogate_ = unit;
      return;
    }
    char32_t code = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (high_surrogate_ == 0) return;
      code = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_surrogate_ = 0;
    const int repeats = key.wRepeatCount > 0 ? key.wRepeatCount : 1;
    for (int n = 0; n < repeats; ++n) AppendUtf8(pending_, code);
  }

  // A line as the console reads it, with echo; the line end reaches the
  // caller as '\n'.
  int ReadLineByte(int timeout_ms) {
    if (timeout_ms >= 0 &&
        ::WaitForSingleObject(in_, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) {
      return -1;
    }
    wchar_t line[512];
    DWORD got = 0;
    if (::ReadConsoleW(in_, line, 512, &got, nullptr) == 0 || got == 0) return -1;
    std::wstring_view text(line, got);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.remove_suffix(1);
    pending_ = Utf8FromWide(text);
    if (text.size() < got) pending_ += '\n';
    return pending_.empty() ? -1 : TakePending();
  }

  HANDLE out_;
  HANDLE in_;
  WindowsCells cells_;
  ConsoleVt vt_;
  std::string pending_;  // bytes of keys already taken from the console
  char16_t high_surrogate_ = 0;
  bool line_mode_ = false;
};

HANDLE OpenConsole(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() {
  // The console is the screen only when standard error shows on it.
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) == 0) return nullptr;
  const HANDLE out = OpenConsole(L"CONOUT$");
  if (out == INVALID_HANDLE_VALUE) return nullptr;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(out, &info) == 0) {
    ::CloseHandle(out);
    return nullptr;
  }
  const HANDLE in = OpenConsole(L"CONIN$");
  return std::make_unique<WindowsTerminal>(out, in, info.wAttributes);
}

std::string TerminalCodeset() { return "UTF-8"; }

void SetEmergencyRestoreBytes(std::string_view bytes) {
  // The console's state is put back by console calls (see above); the bytes
  // of a VT terminal have nothing to add.
  (void)bytes;
}

void EmergencyRestoreTerminal() {
  const HANDLE out = emergency_out.load();
  if (out == nullptr || restored.exchange(true)) return;
  ::SetConsoleTextAttribute(out, emergency_attr.load());
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(out, &cursor) != 0) {
    cursor.bVisible = TRUE;
    ::SetConsoleCursorInfo(out, &cursor);
  }
  PutBackInputMode();
}

void RingTerminalBell() {
  const HANDLE out = emergency_out.load();
  DWORD done = 0;
  if (out != nullptr) ::WriteConsoleW(out, L"\a", 1, &done, nullptr);
}

void MarkTerminalRestored() { restored.store(true); }

}  // namespace quillet::platform
