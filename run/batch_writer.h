// The writer of the batch: takes the filtered batches strictly in input
// order and plays each message's lines as the serial loop did, line after
// line: the progress line, the message's console lines, its output, and
// between messages the stop rules (Esc, Ctrl-C, the end requests). It runs
// in the main flow, the only one that shows, writes and stops.
//
// The output goes out in large writes, the messages of a batch together,
// where nobody can tell: when the console text reaches another place than
// the output. There each message's console lines are shown once its output
// is written, so that after a failed write the console holds the lines of
// the messages up to the one that failed, as the serial run showed them.
// Where console and output share a place (a file or a pipe both are
// written to, a terminal), every message goes out by itself after its
// console lines.
//
// With a report, each message's record goes to it once its output is
// written (or, in a dry run, once its console lines are shown), in input
// order; a message whose write failed is recorded as not written, and no
// message after it or after a stop is recorded. In a dry run nothing is
// written to the output.
//
// From a base, the writer shows the damaged messages that the producer
// noted for a batch before its messages, marks each message done for
// --new as a report records it (but in a dry run), and saves the --new
// state once a batch's output is written (run/base_input.h).
#ifndef QUILLET_RUN_BATCH_WRITER_H_
#define QUILLET_RUN_BATCH_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/redraw_pacer.h"
#include "console_seam/console_writer.h"
#include "parallel/ordered_pipeline.h"
#include "run/batch_run.h"
#include "run/batch_services.h"
#include "run/message_batch.h"
#include "storage/line_appender.h"

namespace quillet {

class BaseInput;

struct WriterSetup {
  // The input's lines when they are known up front (a regular file whose
  // progress line is shown); 0 for a stream, whose progress line counts the
  // lines read.
  std::uint64_t total_lines = 0;
  bool stream = false;
  // The sink the workers prepared console text for, or nullptr.
  const TextSink* prepared_for = nullptr;
  // Whether the output is standard output on a terminal.
  bool terminal_output = false;
  // The base the input comes from, or nullptr for a text file.
  BaseInput* base = nullptr;
};

class BatchWriter {
 public:
  // `output` is the batch's output, opened on the first write; the writer
  // shows, draws and reports through `services`.
  BatchWriter(RunState& state, const BatchServices& services, LineAppender& output,
              const WriterSetup& setup);

  // The pipeline's write stage: plays the batch's messages. kStop after a
  // stop, a failed read or a failed write, each reported, and after an end
  // request (SIGTERM, SIGHUP), which the caller honours once the pipeline
  // has ended.
  Verdict Write(MessageBatch& batch);
  // While the writer waits: stops for an end request or the stop keys.
  Verdict Idle();

 private:
  bool WriteLeadingLine(LineEnd input_end);
  void DrawLines(const FilteredMessage& message, bool last_message);
  void DrawProgress(std::int64_t line);
  // The message's console lines, as the serial loop showed them.
  void PlayConsole(const MessageBatch& batch, std::size_t first, std::size_t end);
  // Appends the output of messages first..end-1 and shows their console
  // lines, in the serial order; false after a failure, reported.
  bool WriteMessages(const MessageBatch& batch, std::size_t first, std::size_t end);
  bool WriteOne(const MessageBatch& batch, std::size_t k);
  bool FlushPending(const MessageBatch& batch);
  // The stop rules after a message; true when the batch stops here.
  bool StopHere(const MessageBatch& batch);
  void ShowStop();
  // Hands the records of messages first..end-1 to the report, each marked
  // written as its message is, but for `failed` (when it is in the range),
  // whose write failed.
  void ReportRecords(const MessageBatch& batch, std::size_t first, std::size_t end,
                     std::size_t failed = kNoFailure) const;
  static constexpr std::size_t kNoFailure = static_cast<std::size_t>(-1);
  // The messages first..end-1 are done, but for `failed`: their records go
  // to the report, and a base marks them for --new.
  void MessagesDone(const MessageBatch& batch, std::size_t first, std::size_t end,
                    std::size_t failed = kNoFailure) const;
  void ReportWriteError(ResultCode code);
  // A waiting key is read; true when it was Esc. Never waits.
  bool EscPressed();

  RunState& state_;
  const BatchServices services_;
  LineAppender& output_;
  const WriterSetup setup_;
  const bool show_progress_;
  RedrawPacer pacer_;
  std::int64_t line_ = 0;  // the last input line played
  bool line_drawn_ = false;
  bool started_ = false;
  // Console and output reach one place: each message goes out by itself.
  bool shared_ = false;
  // The messages of the batch whose output and console lines wait for one
  // write: [pending_begin_, pending_end_).
  std::size_t pending_begin_ = 0;
  std::size_t pending_end_ = 0;
  std::vector<std::size_t> piece_ends_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_BATCH_WRITER_H_
