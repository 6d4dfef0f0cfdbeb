// The batch: the engine set up once; the input opened and read as a stream
// of batches of whole messages (storage/message_stream.h); each batch cut
// into its messages and filtered by one of the workers (run/batch_filter.h)
// while the writer (run/batch_writer.h) plays the batches before it, in
// input order, through the ordered pipeline (parallel/ordered_pipeline.h). A
// separator line (first byte a form feed) completes the message before it
// and becomes the first line of the next; the last line of the input
// completes the last message, also when it is a separator itself. Each
// message's surviving lines go to the output followed by a form-feed line,
// its lines ending as the input's first line does; a bare form-feed line
// that survives at the top of a message is not written (the form-feed line
// after the message before already separates it), and a message left with
// no line at all is not written either.
//
// With one worker, everything runs in the calling thread, one batch after
// another; with more, the reader and the workers are threads of their own
// and the calling thread writes. Either way each message goes through the
// same steps, so the output, the console text and the log files are the
// same.
#include "run/batch_run.h"

#include <memory>
#include <vector>

#include "console/console_start.h"
#include "console/file_error.h"
#include "console/messenger.h"
#include "console_seam/console_device.h"
#include "ending/ctrl_break.h"
#include "ending/run_time_errors.h"
#include "engine/filter_engine.h"
#include "engine/filter_flags.h"
#include "parallel/ordered_pipeline.h"
#include "platform/file_system.h"
#include "run/base_input.h"
#include "run/batch_filter.h"
#include "run/batch_writer.h"
#include "run/command_line.h"
#include "run/message_batch.h"
#include "run/run_report.h"
#include "run/settings.h"
#include "storage/line_appender.h"
#include "storage/message_stream.h"
#include "storage/program_home.h"
#include "storage/text_file.h"

namespace quillet {
namespace {

constexpr ResultCode kTooLittleMemory = 203;

// Opens the input as the text reader does: the empty name is standard
// input. 0, 203 when too little memory is free, or the negated code of the
// failed open.
ResultCode OpenInput(const std::string& name, FileVar& file) {
  if (MemoryBelowReserve()) return kTooLittleMemory;
  const std::string opened = name == kStandardStreamName ? std::string() : name;
  const ResultCode code = OpenFile(file, 0, opened, kOpenRead | kTextFile);
  return static_cast<ResultCode>(-code);
}

}  // namespace

bool EscPressed() {
  if (!Device().KeyWaiting()) return false;
  return Device().ReadKey() == kEscKey;
}

void InitRunEngine(FilterEngine& engine, Messenger* messenger) {
  InitEngine(engine, Home().dir, "", messenger);
}

void RunBatch(RunState& state, Messenger& messenger, FilterEngine& engine,
              const Settings& settings) {
  InitRunEngine(engine, &messenger);
  SetLimits(engine, settings.max_header_size, settings.max_footer_size, EngineSensitivity(settings),
            settings.ps_list, kDefaultFilterFlags);
  engine.KeepControlLines = settings.keep_control_lines;
  engine.DefaultCharset = settings.message_charset;
  LoadAllRules(engine);
  if (!state.ReportName.empty() &&
      !StartRunReport(state.ReportName, state.InputName, state.DryRun ? DryRun::kYes : DryRun::kNo,
                      engine, messenger)) {
    state.InputOrOutputFailed = true;
  }
  HonourEndRequest();

  // A base or a packet is read through its own source; its progress line
  // counts the lines as they come.
  BaseInput base(state.InputName);
  if (base.IsBase() && !base.Open(state, messenger)) return;
  FileVar input;
  WriterSetup writer_setup;
  writer_setup.stream = state.InputName == kStandardStreamName || base.IsBase();
  writer_setup.base = base.IsBase() ? &base : nullptr;
  state.ResultCode = base.IsBase() ? 0 : OpenInput(state.InputName, input);
  // An exact progress line for a regular file: its lines counted first.
  if (state.ResultCode == 0 && ProgressSink() != nullptr && !writer_setup.stream) {
    state.ResultCode = static_cast<ResultCode>(-CountFileLines(input, writer_setup.total_lines));
  }
  HonourEndRequest();
  if (state.ResultCode != 0) {
    if (input.IsOpen()) (void)CloseFile(input);
    state.InputOrOutputFailed = true;
    state.InputUnread = true;
    ShowFileError(messenger, kErrorReadingFile, state.InputName, state.ResultCode);
    return;
  }

  const bool terminal_output = state.OutputName.empty() && StandardOutputIsTerminal();
  FilterSetup filter_setup;
  filter_setup.engine = &engine;
  filter_setup.console = OutputStream().Prepares() ? &OutputStream() : nullptr;
  filter_setup.keep_events = filter_setup.console == nullptr;
  filter_setup.terminal_output = terminal_output;
  // With a report each worker records its messages' removals, and the
  // writer hands the records to the report in input order.
  filter_setup.record = RunReport() != nullptr;
  writer_setup.prepared_for = filter_setup.console;
  writer_setup.terminal_output = terminal_output;

  const std::size_t workers = state.Jobs == 0 ? DefaultWorkerCount() : state.Jobs;
  std::vector<std::unique_ptr<BatchFilter>> filters;
  for (std::size_t i = 0; i < workers; ++i) {
    filters.push_back(std::make_unique<BatchFilter>(filter_setup));
  }
  LineAppender output(state.OutputName);
  BatchWriter writer(state, messenger, output, writer_setup);
  FileSource file_source(input);
  ByteSource& source = base.IsBase() ? base.Source() : file_source;
  MessageStream stream(source,
                       state.BatchBytes == 0 ? MessageStream::kBatchBytes : state.BatchBytes);
  bool input_done = false;

  (void)RunOrderedPipeline<MessageBatch>(
      workers,
      [&](MessageBatch& batch, const PipelineStop& stop) {
        if (input_done) return false;
        // A stream that waits for bytes keeps the stop keys alive: with one
        // worker the writer waits here, and otherwise the writer may have
        // stopped meanwhile.
        if (workers <= 1) {
          file_source.SetWaiting([&writer] { return writer.Idle() == Verdict::kStop; });
        } else {
          file_source.SetWaiting([&stop] { return stop.Requested(); });
        }
        batch.read_error = stream.Next(batch.text);
        if (batch.read_error == kReadAbandoned) return false;
        batch.input_line_end = stream.FirstLineEnd();
        if (writer_setup.base != nullptr) base.NoteBatch(batch);
        input_done = batch.read_error != 0 || batch.text.Last();
        return true;
      },
      [&](std::size_t worker, MessageBatch& batch, const PipelineStop& stop) {
        if (batch.read_error == 0) filters[worker]->Filter(batch, stop);
      },
      [&](MessageBatch& batch) { return writer.Write(batch); }, [&] { return writer.Idle(); });
  CollectConsoleText(false);
  if (input.IsOpen()) (void)CloseFile(input);
  // What --new remembers goes to its file once the output is in place.
  if (writer_setup.base != nullptr) {
    base.SaveState();
    if (base.SaveFailed()) state.InputOrOutputFailed = true;
  }
  // A run-time error of a helper or an end request stopped the writer: the
  // program ends here, after the workers, so that none of them is still at
  // work while it ends.
  TakeHandedOverError();
  HonourEndRequest();
}

}  // namespace quillet
