// Every message of a base's stream opens with its separator line, so the
// k-th message of a batch is the k-th message the source noted for it; only
// the input's first batch begins with the empty message before the first
// separator.
#include "run/base_input.h"

#include "bases/jam_base.h"
#include "console/file_error.h"
#include "console/messenger.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

std::string Number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

BaseInput::BaseInput(const BatchInput& input, NewState* remembered)
    : input_(input), remembered_(input.Remembers() ? remembered : nullptr) {}

bool BaseInput::Open(RunState& state, Messenger& messenger) {
  messenger_ = &messenger;
  std::string failed_name = input_.name;
  ResultCode code = 0;
  if (!input_.form.problem.empty()) {
    messenger.ShowError(input_.form.problem);
    code = kNotAJamBase;
  } else {
    code = base_.Open(input_.form, failed_name);
  }
  if (code != 0) {
    state.ResultCode = static_cast<ResultCode>(-code);
    state.InputOrOutputFailed = true;
    state.InputUnread = true;
    if (input_.form.problem.empty()) {
      ShowFileError(messenger, kErrorReadingFile, failed_name, state.ResultCode);
    }
    return false;
  }
  Selection selection;
  selection.first = input_.first;
  selection.last = input_.last;
  if (remembered_ != nullptr) selection.after = remembered_->Find(base_.Key());
  source_ = std::make_unique<BaseSource>(base_.Reader(), selection);
  return true;
}

void BaseInput::NoteBatch(MessageBatch& batch) {
  batch.base_marks.clear();
  batch.base_notes.clear();
  streamed_ += batch.text.Text().size();
  std::vector<SourceNote> notes;
  if (batch.text.Last() || batch.read_error != 0) {
    source_->TakeNotes(notes);
  } else {
    source_->TakeNotes(notes, streamed_);
  }
  for (SourceNote& note : notes) {
    if (note.kind == SourceNote::Kind::kMessage) {
      batch.base_marks.push_back(note.mark);
    } else {
      batch.base_notes.push_back(std::move(note));
    }
  }
}

void BaseInput::ShowNotes(const MessageBatch& batch, RunState& state, Messenger& messenger) const {
  const std::string path = ShownFileName(input_.form.path);
  for (const SourceNote& note : batch.base_notes) {
    if (note.kind == SourceNote::Kind::kMarkLost) {
      messenger.ShowWarning("The message last filtered from \"" + path + "\" (#" +
                            Number(note.mark.number) +
                            ") is gone: the messages after its number follow");
      continue;
    }
    const Damage& damage = note.damage;
    messenger.ShowError("Damaged message #" + Number(damage.number) + " in \"" + path +
                        "\" at offset " + Number(damage.offset) + " of \"" +
                        ShownFileName(damage.file) + "\": " + damage.reason + "; passed over");
    state.InputOrOutputFailed = true;
  }
}

void BaseInput::MessageDone(const MessageBatch& batch, std::size_t k) {
  if (remembered_ == nullptr) return;
  const bool leading_empty =
      batch.text.First() && !batch.messages.empty() && batch.messages.front().lines == 0;
  if (leading_empty && k == 0) return;
  const std::size_t index = k - (leading_empty ? 1 : 0);
  if (index >= batch.base_marks.size()) return;
  remembered_->Set(base_.Key(), batch.base_marks[index]);
}

void BaseInput::SaveState(Flush flush) {
  if (remembered_ == nullptr || !remembered_->Changed()) return;
  const ResultCode code = remembered_->Save(flush);
  if (code == 0) return;
  if (!save_failed_ && messenger_ != nullptr) {
    ShowFileError(*messenger_, kErrorWritingFile, remembered_->Name(),
                  static_cast<ResultCode>(-code));
  }
  save_failed_ = true;
}

}  // namespace quillet
