// The console objects live until the process ends and are never destroyed:
// the termination chain (run from an exit hook) may still write through them
// after static destructors would have run.
#include "console/console_start.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "console/plain_console.h"
#include "console/terminal_console.h"
#include "console/terminal_text.h"
#include "ending/error_text.h"
#include "ending/termination.h"
#include "platform/locale.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace quillet {
namespace {

platform::Terminal* terminal = nullptr;
TerminalConsole* terminal_console = nullptr;
PlainDevice* plain_device = nullptr;
PlainSink* error_sink = nullptr;
PlainSink* output_sink = nullptr;
TextSink* progress_sink = nullptr;
std::string* locale_codeset = nullptr;
ExitChainProc previous_chain = nullptr;
bool started = false;

ColorMode ChosenColorMode() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color != nullptr && *no_color != '\0' ? ColorMode::kNoColor : ColorMode::kColor;
}

// The charset of console text on `stream`: a terminal's, or the locale's
// for a file or a pipe.
Charset StreamCharset(platform::StandardStream stream) {
  if (platform::IsTerminal(stream)) return ConsoleCharset(platform::TerminalCodeset());
  return ConsoleCharset(locale_codeset != nullptr ? *locale_codeset : std::string_view());
}

void ConsoleExitStep() {
  ConsoleRestore();
  if (previous_chain != nullptr) previous_chain();
}

}  // namespace

void ConsoleStart() {
  if (started) return;
  started = true;
  locale_codeset = new std::string(platform::LocaleCodeset());
  std::unique_ptr<platform::Terminal> opened = platform::OpenTerminal();
  // A background job leaves the terminal to the foreground: plain lines.
  if (opened != nullptr && opened->InForeground()) {
    terminal = opened.release();
    terminal_console = new TerminalConsole(*terminal, ChosenColorMode(),
                                           ConsoleCharset(platform::TerminalCodeset()));
    BindConsole(terminal_console, &terminal_console->Screen(), &terminal_console->Screen());
  } else {
    opened.reset();
    plain_device = new PlainDevice;
    error_sink = new PlainSink(platform::StandardStream::kError,
                               StreamCharset(platform::StandardStream::kError));
    BindConsole(plain_device, error_sink, nullptr);
  }
  previous_chain = ExitChain();
  SetExitChain(&ConsoleExitStep);
  ErrorTextsInEnglish =
      ReasonsInEnglish(platform::LocaleLanguage(), StreamCharset(platform::StandardStream::kError));
}

void UseStandardOutput() {
  if (terminal_console != nullptr && StandardOutputIsTerminal()) return;
  if (output_sink == nullptr) {
    output_sink = new PlainSink(platform::StandardStream::kOutput,
                                StreamCharset(platform::StandardStream::kOutput));
  }
  BindOutput(output_sink);
}

TextSink* ProgressSink() { return progress_sink; }

bool ConsoleTextStream(platform::StandardStream& stream) {
  if (output_sink != nullptr) {
    stream = platform::StandardStream::kOutput;
    return true;
  }
  if (error_sink != nullptr) {
    stream = platform::StandardStream::kError;
    return true;
  }
  return false;
}

void FlushConsole() {
  if (terminal_console != nullptr) terminal_console->Flush();
  if (error_sink != nullptr) error_sink->Flush();
  if (output_sink != nullptr) output_sink->Flush();
}

void CollectConsoleText(bool on) {
  if (error_sink != nullptr) error_sink->SetCollecting(on);
  if (output_sink != nullptr) output_sink->SetCollecting(on);
}

Charset ConsoleTextCharset() {
  if (terminal_console != nullptr) return ConsoleCharset(platform::TerminalCodeset());
  return StreamCharset(platform::StandardStream::kError);
}

std::int64_t ConsoleLinesNotShown() {
  return terminal_console != nullptr ? terminal_console->lines_not_shown() : 0;
}

void ConsoleRestore() {
  FlushConsole();
  if (terminal_console != nullptr) terminal_console->Restore();
}

bool StandardOutputIsTerminal() { return platform::IsTerminal(platform::StandardStream::kOutput); }

bool WriteToStandardOutput(std::string_view text, Charset charset) {
  if (!StandardOutputIsTerminal()) {
    return platform::WriteStandard(platform::StandardStream::kOutput, text);
  }
  if (terminal_console != nullptr) {
    const TextPart part{text, charset};
    terminal_console->WriteParts({&part, 1});
    return true;
  }
  static const ConsoleEncoder* const encoder =
      new ConsoleEncoder(StreamCharset(platform::StandardStream::kOutput), ControlBytes::kShow);
  std::string shown;
  encoder->AppendIn(shown, text, charset);
  return platform::WriteStandard(platform::StandardStream::kOutput, shown);
}

void BindConsole(ConsoleDevice* device, TextSink* output, TextSink* progress) {
  BindDevice(device);
  BindOutput(output);
  progress_sink = progress;
}

}  // namespace quillet
