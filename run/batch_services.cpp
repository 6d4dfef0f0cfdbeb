// The one place of the run that gathers the console's bound objects for
// the batch. What start-up bound stays bound for the whole batch: only an
// error line rebinds the console text in quiet mode, and it does so through
// the messenger, which reaches the bound console itself.
#include "run/batch_services.h"

#include "console/console_start.h"
#include "run/run_report.h"

namespace quillet {
namespace {

class StartedConsoleOutput final : public ConsoleOutput {
 public:
  void Flush() override { FlushConsole(); }
  void Collect(bool on) override { CollectConsoleText(on); }
  bool TextStream(platform::StandardStream& stream) override { return ConsoleTextStream(stream); }
  bool IsTerminal() override { return StandardOutputIsTerminal(); }
  bool Write(std::string_view text, Charset charset) override {
    return WriteToStandardOutput(text, charset);
  }
};

}  // namespace

BatchServices ProgramBatchServices(Messenger& messenger) {
  static StartedConsoleOutput output;
  return {Device(), OutputStream(), ProgressSink(), output, messenger, RunReport()};
}

}  // namespace quillet
