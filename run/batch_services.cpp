// The one place of the run that gathers the console's bound objects for
// the batch. What start-up bound stays bound for the whole batch: only an
// error line rebinds the console text in quiet mode, and it does so through
// the messenger, which reaches the bound console itself.
#include "run/batch_services.h"

#include "console/console_start.h"
#include "run/run_report.h"

namespace quillet {

void BoundConsoleOutput::Flush() { FlushConsole(); }

void BoundConsoleOutput::Collect(bool on) { CollectConsoleText(on); }

bool BoundConsoleOutput::TextStream(platform::StandardStream& stream) {
  return ConsoleTextStream(stream);
}

bool BoundConsoleOutput::IsTerminal() { return StandardOutputIsTerminal(); }

bool BoundConsoleOutput::Write(std::string_view text, Charset charset) {
  return WriteToStandardOutput(text, charset);
}

BatchServices ProgramBatchServices(BoundConsoleOutput& output, Messenger& messenger,
                                   LineAppender* output_file) {
  return {Device(), OutputStream(), ProgressSink(), output, messenger, RunReport(), output_file};
}

}  // namespace quillet
