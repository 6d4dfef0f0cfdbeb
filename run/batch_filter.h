// A filter worker of the batch: cuts a batch into its messages and filters
// each one with the engine, which it only reads, and with scan state of its
// own, so that any number of workers filter side by side. For the writer it
// leaves in the batch what the serial run would have shown and written for
// each message: the output bytes (the surviving lines, a bare form-feed
// first line dropped, and the form-feed line after them), the removal
// events, and the console lines made ready where the console takes
// prepared text, and with a report each message's record of its removals.
#ifndef QUILLET_RUN_BATCH_FILTER_H_
#define QUILLET_RUN_BATCH_FILTER_H_

#include "console_seam/console_writer.h"
#include "engine/filter_engine.h"
#include "parallel/ordered_pipeline.h"
#include "run/message_batch.h"

namespace quillet {

// What every worker of one batch run shares; it outlives them.
struct FilterSetup {
  const FilterEngine* engine = nullptr;
  // The sink the console text is prepared for (TextSink::Prepare); nullptr
  // when the writer shows each message's removals from its events.
  const TextSink* console = nullptr;
  // Whether the removal events are kept in the batch for the writer.
  bool keep_events = true;
  // Whether the output is a terminal: its lines then end with CR LF, as the
  // screen shows them, whatever the input's line end.
  bool terminal_output = false;
  // Whether each message's removals are recorded for the report.
  bool record = false;
};

class BatchFilter {
 public:
  explicit BatchFilter(const FilterSetup& setup) : setup_(setup) {}

  // Fills `batch` (its text as the reader cut it) with its messages, each
  // filtered. Leaves off early, missing the rest of the messages, when
  // `stop` is requested: the writer then takes no more batches.
  void Filter(MessageBatch& batch, const PipelineStop& stop);

 private:
  void FilterMessage(MessageBatch& batch, std::size_t first, std::size_t end,
                     std::string_view line_end);

  const FilterSetup& setup_;
  FirstOccurrences scan_;
  LineList message_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_BATCH_FILTER_H_
