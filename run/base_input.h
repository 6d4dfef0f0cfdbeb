// The batch's input when it is a message base or a packet (bases/): the
// base opened, its messages streamed as saved text through the batch like
// a saved file, and what the writer needs beside the bytes: the damaged
// messages to report, and with --new the last message whose output is in
// place, remembered in the home's state file.
//
// The notes of the source travel in the batch that holds their messages
// (filled by the reader, in the reader's thread); the writer shows the
// damage lines of a batch before its messages and marks each message done
// once its output is written. The state file is saved when the batch ends,
// every few seconds of a long batch, and by an exit step when the program
// ends before (SIGTERM, SIGHUP, a run-time error), so that a later --new
// run goes on after the last message whose output was written.
#ifndef QUILLET_RUN_BASE_INPUT_H_
#define QUILLET_RUN_BASE_INPUT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "bases/base_source.h"
#include "bases/input_kind.h"
#include "bases/new_state.h"
#include "bases/opened_base.h"
#include "run/batch_run.h"
#include "run/message_batch.h"

namespace quillet {

class Messenger;

class BaseInput {
 public:
  // Recognises the input `name` by its bytes.
  explicit BaseInput(std::string_view name);
  ~BaseInput();
  BaseInput(const BaseInput&) = delete;
  BaseInput& operator=(const BaseInput&) = delete;

  // Whether the input is a base or a packet (else a text file).
  bool IsBase() const { return form_.kind != InputKind::kText || !form_.problem.empty(); }

  // Opens the base with the selection of `state` (--first, --last, --new);
  // false after a failure, shown with `messenger` as a read error of the
  // input and recorded in `state`.
  bool Open(RunState& state, Messenger& messenger);

  ByteSource& Source() { return *source_; }

  // In the reader: moves the source's notes of the messages in `batch` (the
  // stream's next batch) into it.
  void NoteBatch(MessageBatch& batch);

  // In the writer: shows the batch's damage notes (each makes the run end
  // with exit code 1).
  void ShowNotes(const MessageBatch& batch, RunState& state, Messenger& messenger) const;
  // In the writer: message `k` of `batch` is done (its output is written,
  // or it left nothing to write).
  void MessageDone(const MessageBatch& batch, std::size_t k);
  // Saves the --new state when a mark is new and the last save lies a while
  // back (`now`: true saves at once). A failed save is shown once.
  void SaveState(bool now = true);
  // Whether a save of the --new state failed.
  bool SaveFailed() const { return save_failed_; }

 private:
  InputForm form_;
  OpenedBase base_;
  std::unique_ptr<BaseSource> source_;
  bool remember_ = false;  // --new
  NewState new_state_;
  std::string state_name_;
  Messenger* messenger_ = nullptr;
  std::uint64_t streamed_ = 0;  // the stream's bytes in the batches so far
  std::int64_t saved_at_ = 0;
  bool save_failed_ = false;
};

}  // namespace quillet

#endif  // QUILLET_RUN_BASE_INPUT_H_
