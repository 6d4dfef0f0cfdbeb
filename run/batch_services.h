// What the batch shows, draws and writes through, handed to it by the
// program run as FilterSetup is handed to each filter worker: the batch
// asks the process for none of it. The program hands down the console that
// start-up bound (ProgramBatchServices); tests hand down fakes.
#ifndef QUILLET_RUN_BATCH_SERVICES_H_
#define QUILLET_RUN_BATCH_SERVICES_H_

#include <string_view>

#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "platform/standard_streams.h"
#include "text/charset.h"

namespace quillet {

class LineAppender;
class Messenger;
class NewState;
class RemovalReport;

// Standard output as the console shares it with the batch's output, and
// the console text the console collects on its way there.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;

  // Sends the console text collected so far; called before anything else
  // writes where console text may go.
  virtual void Flush() = 0;
  // While on, console text without a terminal is collected and sent in
  // large pieces; off sends it.
  virtual void Collect(bool on) = 0;
  // The standard stream that console text goes to as plain text; false
  // when it goes onto a terminal's screen.
  virtual bool TextStream(platform::StandardStream& stream) = 0;
  // Whether standard output is a terminal.
  virtual bool IsTerminal() = 0;
  // Writes filtered message text in `charset` to standard output: on a
  // terminal shown as the console shows text, else the bytes unchanged.
  // False when the write failed.
  [[nodiscard]] virtual bool Write(std::string_view text, Charset charset) = 0;
};

struct BatchServices {
  // The screen's areas and the stop keys.
  ConsoleDevice& device;
  // Console text: the removal lines, and the text the workers prepare when
  // it Prepares.
  TextSink& console;
  // Where the progress line is drawn; nullptr when the console shows none.
  TextSink* progress;
  ConsoleOutput& output;
  // The batch's messages, shown and logged; it must show them on the
  // console above (the program's messenger shows on the bound console).
  Messenger& messenger;
  // The run's removal report, begun; nullptr for a run without one.
  RemovalReport* report;
  // The output the program opened for the batch (a fresh output, which
  // takes the messages of several inputs), or nullptr: the batch appends to
  // its OutputName itself.
  LineAppender* output_file = nullptr;
  // What --new remembers of each base, read from the home's state file;
  // nullptr for a run without --new. The batch marks each base's messages
  // once their output is written and saves the file as it goes.
  NewState* remembered = nullptr;
};

// ConsoleOutput over the console that start-up bound.
class BoundConsoleOutput final : public ConsoleOutput {
 public:
  void Flush() override;
  void Collect(bool on) override;
  bool TextStream(platform::StandardStream& stream) override;
  bool IsTerminal() override;
  bool Write(std::string_view text, Charset charset) override;
};

// The console as start-up bound it (and /StdOut and --quiet after it) with
// `output` over it, the run's report as it stands now, `messenger` and
// `output_file` (may be null).
BatchServices ProgramBatchServices(BoundConsoleOutput& output, Messenger& messenger,
                                   LineAppender* output_file = nullptr);

}  // namespace quillet

#endif  // QUILLET_RUN_BATCH_SERVICES_H_
