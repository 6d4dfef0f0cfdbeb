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

#include "console/file_error.h"
#include "ending/ctrl_break.h"
#include "ending/run_time_errors.h"
#include "engine/filter_engine.h"
#include "engine/filter_flags.h"
#include "parallel/ordered_pipeline.h"
#include "platform/file_system.h"
#include "run/base_input.h"
#include "run/batch_filter.h"
#include "run/batch_input.h"
#include "run/batch_services.h"
#include "run/batch_writer.h"
#include "run/command_line.h"
#include "run/message_batch.h"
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
  const ResultCode code = OpenFile(file, 0, opened, OpenMode::kRead, kTextFile);
  return static_cast<ResultCode>(-code);
}

// The batch's three stages over the ordered pipeline, each with the state
// that only it touches: the producer reads the input into batches, the
// workers filter them, each with a filter of its own, and the writer plays
// them in input order in the calling thread.
class BatchRun {
 public:
  // `source` is the input's stream: a text file's (`file_source`, which may
  // wait for bytes) or a base's (writer_setup.base, whose notes the
  // producer puts into each batch).
  BatchRun(RunState& state, const BatchServices& services, const FilterEngine& engine,
           ByteSource& source, FileSource* file_source, const WriterSetup& writer_setup);

  void Run();

 private:
  // The producer stage: the next batch of whole messages; false when the
  // input is done or a wait for it was abandoned.
  bool Produce(MessageBatch& batch, const PipelineStop& stop);
  // The work stage, on worker `worker`.
  void Work(std::size_t worker, MessageBatch& batch, const PipelineStop& stop);
  // The write stage, and the writer's turn while it waits for a batch.
  Verdict Write(MessageBatch& batch) { return writer_.Write(batch); }
  Verdict Idle() { return writer_.Idle(); }

  const std::size_t workers_;

  // The producer's.
  FileSource* file_source_;
  BaseInput* base_;
  MessageStream stream_;
  bool input_done_ = false;

  // The workers': what they share, and one filter each.
  FilterSetup filter_setup_;
  std::vector<std::unique_ptr<BatchFilter>> filters_;

  // The writer's: the output the program handed down, or its own.
  LineAppender own_output_;
  LineAppender& output_;
  BatchWriter writer_;
};

std::size_t BatchBytes(const RunState& state) {
  return state.BatchBytes == 0 ? MessageStream::kBatchBytes : state.BatchBytes;
}

// The workers asked for (--jobs, else one per core), as many of them as the
// memory the process may use takes, so that a limit ends no run without a
// word; fewer are said once.
std::size_t WorkersFor(const RunState& state, const BatchServices& services) {
  const std::size_t wanted = state.Jobs == 0 ? DefaultWorkerCount() : state.Jobs;
  const std::size_t workers = WorkersThatFit(wanted, BatchBytes(state));
  if (workers < wanted) {
    services.messenger.ShowInfo("Memory for " + std::to_string(workers) + " of " +
                                std::to_string(wanted) + " filter threads: filtering on " +
                                std::to_string(workers));
  }
  return workers;
}

FilterSetup FilterSetupFor(const RunState& state, const BatchServices& services,
                           const FilterEngine& engine) {
  FilterSetup setup;
  setup.engine = &engine;
  setup.console = services.console.Prepares() ? &services.console : nullptr;
  setup.keep_events = setup.console == nullptr;
  setup.terminal_output = state.OutputName.empty() && services.output.IsTerminal();
  // With a report each worker records its messages' removals, and the
  // writer hands the records to the report in input order.
  setup.record = services.report != nullptr;
  return setup;
}

WriterSetup CompletedWriterSetup(WriterSetup setup, const FilterSetup& filter_setup) {
  setup.prepared_for = filter_setup.console;
  setup.terminal_output = filter_setup.terminal_output;
  return setup;
}

BatchRun::BatchRun(RunState& state, const BatchServices& services, const FilterEngine& engine,
                   ByteSource& source, FileSource* file_source, const WriterSetup& writer_setup)
    : workers_(WorkersFor(state, services)),
      file_source_(file_source),
      base_(writer_setup.base),
      stream_(source, BatchBytes(state)),
      filter_setup_(FilterSetupFor(state, services, engine)),
      own_output_(state.OutputName),
      output_(services.output_file != nullptr ? *services.output_file : own_output_),
      writer_(state, services, output_, CompletedWriterSetup(writer_setup, filter_setup_)) {
  for (std::size_t i = 0; i < workers_; ++i) {
    filters_.push_back(std::make_unique<BatchFilter>(filter_setup_));
  }
}

void BatchRun::Run() {
  (void)RunOrderedPipeline<MessageBatch>(
      workers_,
      [this](MessageBatch& batch, const PipelineStop& stop) { return Produce(batch, stop); },
      [this](std::size_t worker, MessageBatch& batch, const PipelineStop& stop) {
        Work(worker, batch, stop);
      },
      [this](MessageBatch& batch) { return Write(batch); }, [this] { return Idle(); });
}

bool BatchRun::Produce(MessageBatch& batch, const PipelineStop& stop) {
  if (input_done_) return false;
  // A stream that waits for bytes keeps the stop keys alive: with one
  // worker the producer runs in the calling thread, between the writer's
  // turns, and the writer waits here; otherwise the writer may have
  // stopped meanwhile.
  if (file_source_ == nullptr) {
    // A base's messages are read from its files: nothing to wait for.
  } else if (workers_ <= 1) {
    file_source_->SetWaiting([this] { return Idle() == Verdict::kStop; });
  } else {
    file_source_->SetWaiting([&stop] { return stop.Requested(); });
  }
  const ReadResult read = stream_.Next(batch.text);
  if (read.abandoned) return false;
  batch.read_error = read.error;
  batch.input_line_end = stream_.FirstLineEnd();
  if (base_ != nullptr) base_->NoteBatch(batch);
  input_done_ = batch.read_error != 0 || batch.text.Last();
  return true;
}

void BatchRun::Work(std::size_t worker, MessageBatch& batch, const PipelineStop& stop) {
  if (batch.read_error == 0) filters_[worker]->Filter(batch, stop);
}

// The batch of a saved text file or standard input; false when the input
// could not be opened (shown and recorded in `state`).
bool RunTextBatch(RunState& state, const BatchServices& services, const FilterEngine& engine) {
  FileVar input;
  state.ResultCode = OpenInput(state.InputName, input);
  WriterSetup writer_setup;
  writer_setup.stream = state.InputName == kStandardStreamName;
  // An exact progress line for a regular file: its lines counted first.
  if (state.ResultCode == 0 && services.progress != nullptr && !writer_setup.stream) {
    state.ResultCode = static_cast<ResultCode>(-CountFileLines(input, writer_setup.total_lines));
  }
  HonourEndRequest();
  if (state.ResultCode != 0) {
    if (input.IsOpen()) (void)CloseFile(input);
    state.InputOrOutputFailed = true;
    state.InputUnread = true;
    ShowFileError(services.messenger, kErrorReadingFile, state.InputName, state.ResultCode);
    return false;
  }
  FileSource source(input);
  BatchRun(state, services, engine, source, &source, writer_setup).Run();
  services.output.Collect(false);
  (void)CloseFile(input);
  return true;
}

// The batch of a base or a packet, message by message; false when it could
// not be opened (shown and recorded in `state`).
bool RunBaseBatch(RunState& state, const BatchServices& services, const FilterEngine& engine,
                  const BatchInput& input) {
  BaseInput base(input, services.remembered);
  if (!base.Open(state, services.messenger)) return false;
  HonourEndRequest();
  // The progress line counts the lines as they come.
  WriterSetup writer_setup;
  writer_setup.stream = true;
  writer_setup.base = &base;
  BatchRun(state, services, engine, base.Source(), nullptr, writer_setup).Run();
  services.output.Collect(false);
  // The writer saved the marks of each batch it wrote; the last ones of a
  // batch it stopped in go now, and the state file is made durable, now
  // that the output is in place.
  base.SaveState(Flush::kToDisk);
  if (base.SaveFailed()) state.InputOrOutputFailed = true;
  return true;
}

}  // namespace

void InitRunEngine(FilterEngine& engine, Messenger* messenger) {
  InitEngine(engine, Home().dir, "", messenger);
}

void SetUpBatchEngine(FilterEngine& engine, const Settings& settings, Messenger* messenger) {
  InitRunEngine(engine, messenger);
  SetLimits(engine, settings.max_header_size, settings.max_footer_size, EngineSensitivity(settings),
            settings.ps_list, kDefaultFilterFlags);
  engine.KeepControlLines = settings.keep_control_lines;
  engine.ContentGuards = settings.content_guards;
  engine.DefaultCharset = settings.message_charset;
  LoadAllRules(engine);
}

void RunBatch(RunState& state, const BatchServices& services, const FilterEngine& engine,
              const BatchInput& input) {
  HonourEndRequest();
  state.InputName = input.name;
  const bool ran = input.IsBase() ? RunBaseBatch(state, services, engine, input)
                                  : RunTextBatch(state, services, engine);
  if (!ran) return;
  // A run-time error of a helper or an end request stopped the writer: the
  // program ends here, after the workers, so that none of them is still at
  // work while it ends.
  TakeHandedOverError();
  HonourEndRequest();
}

}  // namespace quillet
