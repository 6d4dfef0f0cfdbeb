// A small program of the console layer for the terminal tests: it draws what
// a batch run draws (progress on the bottom row, messages scrolling above it,
// coloured messages, Russian text) and then waits for keys.
//
//   console_demo run LINES [stdout]
//                            the run, then "key N" for each key until Esc;
//                            with "stdout" the console text goes there
//   console_demo hang        starts drawing and waits to be ended by a signal
//   console_demo long        two lines longer than the console's cut: code
//                            page 866 and a part in UTF-8
//   console_demo bench LINES [unpaced]
//                            a batch's drawing over LINES lines with one
//                            removal line in every ten, paced as the batch
//                            loop paces it (or drawing after every line)
//
// Until the signal handling of the program exists, SIGTERM is caught here
// with the console's emergency restore.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "console/console_start.h"
#include "console/messenger.h"
#include "console/redraw_pacer.h"
#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "platform/terminal.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

extern "C" void EndOnSignal(int signal_number) {
  platform::EmergencyRestoreTerminal();
  std::_Exit(128 + signal_number);
}

// As the batch run draws: the progress line for every line; for each
// message the message rows cleared and its removal lines written.
void DrawRun(Messenger& messenger, int lines) {
  const int message_lines = lines / 2;
  for (int line = 1; line <= lines; ++line) {
    Device().UseArea(ScreenArea::kProgressRow);
    messenger.Progress(line, lines);
    if (line % message_lines != 0) continue;
    Device().UseArea(ScreenArea::kMessages);
    messenger.ShowPlain("");
    messenger.ShowPlain("Filtering...");
    for (int removed = line - message_lines + 1; removed <= line; ++removed) {
      WriteOutLn("Deleted (demo) line " + std::to_string(removed));
      if (removed % 7 == 0) messenger.ShowError("Error at line " + std::to_string(removed));
    }
  }
  messenger.ShowWarning("A warning in yellow");
  WriteOutLn("Привет, мир! ■∙"_cp866);
  // A line with a part in UTF-8, as a message's line may come.
  WriteOutLn({TextPart{"Part: "}, TextPart{"«Юникод» €", Charset::kUtf8}});
  // A filtered message's line as the run writes it to standard output.
  if (!WriteToStandardOutput("Текст письма\r\n"_cp866)) WriteOutLn("standard output failed");
}

int Run(int lines) {
  Messenger messenger(false, false);
  messenger.WriteLn("Console demo");
  DrawRun(messenger, lines);
  messenger.ShowPlain("Press Esc to end");
  // Without a screen no key is ever pressed.
  while (ProgressSink() != nullptr) {
    if (Device().KeyWaiting()) {
      const int key = Device().ReadKey();
      if (key == kEscKey) break;
      WriteOutLn("key " + std::to_string(key));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  messenger.ShowPlain("Esc pressed");
  Device().UseArea(ScreenArea::kBelowScreen);
  messenger.ShowPlain("");
  messenger.ShowPlain("Work done.");
  return 0;
}

int Bench(int lines, bool paced) {
  Messenger messenger(false, false);
  RedrawPacer pacer;
  for (int line = 1; line <= lines; ++line) {
    if (!paced || pacer.ProgressDue(line, lines)) {
      Device().UseArea(ScreenArea::kProgressRow);
      messenger.Progress(line, lines);
    }
    if (line % 10 == 0) {
      Device().UseArea(ScreenArea::kMessages);
      messenger.ShowPlain("");
      messenger.ShowPlain("Filtering...");
      WriteOutLn("Deleted (hf) 'From: Somebody Someone, 2:5020/1234.56 at line " +
                 std::to_string(line) + "'");
    }
    if ((!paced || pacer.KeysDue()) && Device().KeyWaiting() && Device().ReadKey() == kEscKey)
      break;
  }
  Device().UseArea(ScreenArea::kBelowScreen);
  messenger.ShowPlain("");
  messenger.ShowPlain("Work done.");
  return 0;
}

// Each cut to 253 characters, neither inside a character.
int Long() {
  std::string utf8;
  for (int i = 0; i < 150; ++i) utf8 += "Яё";
  WriteOutLn(std::string(300, '\x9F'));
  WriteOutLn({TextPart{"x"}, TextPart{utf8, Charset::kUtf8}});
  return 0;
}

int Hang() {
  (void)std::signal(SIGTERM, EndOnSignal);
#if defined(SIGHUP)  // POSIX; Windows has no hangup
  (void)std::signal(SIGHUP, EndOnSignal);
#endif
  Messenger messenger(false, false);
  DrawRun(messenger, 30);
  messenger.ShowPlain("Waiting for a signal");
  for (;;) {
    (void)Device().KeyWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace
}  // namespace quillet

int main(int argc, char** argv) {
  quillet::ConsoleStart();
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc > 3 && std::string_view(argv[3]) == "stdout") quillet::UseStandardOutput();
  if (mode == "run" && argc > 2) return quillet::Run(std::atoi(argv[2]));
  if (mode == "hang") return quillet::Hang();
  if (mode == "long") return quillet::Long();
  if (mode == "bench" && argc > 2) {
    return quillet::Bench(std::atoi(argv[2]),
                          !(argc > 3 && std::string_view(argv[3]) == "unpaced"));
  }
  quillet::WriteOutLn(
      "usage: console_demo run LINES [stdout] | hang | long | bench LINES [unpaced]");
  return 2;
}
