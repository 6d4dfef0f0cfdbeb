// The batch's input when it is a message base or a packet (bases/): the
// base opened, its messages streamed as saved text through the batch like
// a saved file, and what the writer needs beside the bytes: the damaged
// messages to report, and with --new the last message whose output is in
// place, kept in the run's state (BatchServices::remembered).
//
// The notes of the source travel in the batch that holds their messages
// (filled by the producer, in the producer's thread); the writer shows the
// damage lines of a batch before its messages, marks each message done
// once its output is written, and saves the state file after each batch
// whose output went out, so that a run killed at any moment repeats at most
// the messages of the batch it was writing and never passes one over. The
// batch makes the state durable when it ends.
#ifndef QUILLET_RUN_BASE_INPUT_H_
#define QUILLET_RUN_BASE_INPUT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "bases/base_source.h"
#include "bases/new_state.h"
#include "bases/opened_base.h"
#include "run/batch_input.h"
#include "run/batch_run.h"
#include "run/message_batch.h"

namespace quillet {

class Messenger;

class BaseInput {
 public:
  // `input` is a base or a packet (BatchInput::IsBase); `remembered` the
  // run's --new state, or nullptr. Both must outlive it.
  BaseInput(const BatchInput& input, NewState* remembered);
  BaseInput(const BaseInput&) = delete;
  BaseInput& operator=(const BaseInput&) = delete;

  // Opens the base with the input's selection; false after a failure,
  // shown with `messenger` as a read error of the input and recorded in
  // `state`.
  bool Open(RunState& state, Messenger& messenger);

  ByteSource& Source() { return *source_; }

  // In the producer: moves the source's notes of the messages in `batch`
  // (the stream's next batch) into it.
  void NoteBatch(MessageBatch& batch);

  // In the writer: shows the batch's damage notes (each makes the run end
  // with exit code 1).
  void ShowNotes(const MessageBatch& batch, RunState& state, Messenger& messenger) const;
  // In the writer: message `k` of `batch` is done (its output is written,
  // or it left nothing to write).
  void MessageDone(const MessageBatch& batch, std::size_t k);
  // In the writer: saves the --new state when a message was marked since
  // the last save; Flush::kToDisk waits until it is on the disk. A failed
  // save is shown once, and the next save tries again.
  void SaveState(Flush flush);
  // Whether a save of the --new state failed.
  bool SaveFailed() const { return save_failed_; }

 private:
  const BatchInput& input_;
  NewState* remembered_;  // with --new for a base; else nullptr
  OpenedBase base_;
  std::unique_ptr<BaseSource> source_;
  Messenger* messenger_ = nullptr;
  std::uint64_t streamed_ = 0;  // the stream's bytes in the batches so far
  bool save_failed_ = false;
};

}  // namespace quillet

#endif  // QUILLET_RUN_BASE_INPUT_H_
