// Every message of a base's stream opens with its separator line, so the
// k-th message of a batch is the k-th message the source noted for it; only
// the input's first batch begins with the empty message before the first
// separator.
#include "run/base_input.h"

#include "bases/jam_base.h"

#include "console/file_error.h"
#include "console/messenger.h"
#include "ending/exit_registry.h"
#include "platform/clock.h"
#include "storage/program_home.h"
#include "text/number_text.h"

namespace quillet {
namespace {

// How long a batch may run between two saves of the --new state.
constexpr std::int64_t kSaveEveryMicros = 2'000'000;
constexpr std::string_view kStateExtension = ".new";

BaseInput* active = nullptr;
bool exit_step_added = false;

// The program ends before the batch saved what it wrote.
void StateExitStep() {
  if (active != nullptr) active->SaveState();
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

BaseInput::BaseInput(std::string_view name) : form_(RecogniseInput(name)) {}

BaseInput::~BaseInput() {
  if (active == this) active = nullptr;
}

bool BaseInput::Open(RunState& state, Messenger& messenger) {
  messenger_ = &messenger;
  std::string failed_name = state.InputName;
  ResultCode code = 0;
  if (!form_.problem.empty()) {
    messenger.ShowError(form_.problem);
    code = kNotAJamBase;
  } else {
    code = base_.Open(form_, failed_name);
  }
  if (code == 0 && state.New && form_.kind != InputKind::kPacket) {
    remember_ = true;
    state_name_ = HomeProgramPath() + std::string(kStateExtension);
    code = new_state_.Load(state_name_);
    if (code != 0) failed_name = state_name_;
    if (code == 0 && new_state_.BadLines() > 0) {
      messenger.ShowWarning("\"" + state_name_ + "\": " + Number(new_state_.BadLines()) +
                            " line(s) could not be read and were passed over");
    }
  }
  if (code != 0) {
    state.ResultCode = static_cast<ResultCode>(-code);
    state.InputOrOutputFailed = true;
    state.InputUnread = true;
    if (form_.problem.empty()) {
      ShowFileError(messenger, kErrorReadingFile, failed_name, state.ResultCode);
    }
    return false;
  }
  Selection selection;
  selection.first = state.First;
  selection.last = state.Last;
  if (remember_) selection.after = new_state_.Find(base_.Key());
  source_ = std::make_unique<BaseSource>(base_.Reader(), selection);
  if (remember_) {
    active = this;
    if (!exit_step_added) {
      // Without it a run ended by a signal would forget what it wrote.
      exit_step_added = AddExitProc(&StateExitStep) == kExitProcRegistered;
    }
    saved_at_ = platform::MonotonicMicros();
  }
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
  for (const SourceNote& note : batch.base_notes) {
    if (note.kind == SourceNote::Kind::kMarkLost) {
      messenger.ShowWarning("The message last filtered from \"" + form_.path + "\" (#" +
                            Number(note.mark.number) +
                            ") is gone: the messages after its number follow");
      continue;
    }
    const Damage& damage = note.damage;
    messenger.ShowError("Damaged message #" + Number(damage.number) + " in \"" + form_.path +
                        "\" at offset " + Number(damage.offset) + " of \"" + damage.file +
                        "\": " + damage.reason + "; passed over");
    state.InputOrOutputFailed = true;
  }
}

void BaseInput::MessageDone(const MessageBatch& batch, std::size_t k) {
  if (!remember_) return;
  const bool leading_empty =
      batch.text.First() && !batch.messages.empty() && batch.messages.front().lines == 0;
  if (leading_empty && k == 0) return;
  const std::size_t index = k - (leading_empty ? 1 : 0);
  if (index >= batch.base_marks.size()) return;
  new_state_.Set(base_.Key(), batch.base_marks[index]);
}

void BaseInput::SaveState(bool now) {
  if (!remember_ || !new_state_.Changed()) return;
  const std::int64_t at = platform::MonotonicMicros();
  if (!now && at - saved_at_ < kSaveEveryMicros) return;
  saved_at_ = at;
  const ResultCode code = new_state_.Save();
  if (code != 0 && !save_failed_ && messenger_ != nullptr) {
    save_failed_ = true;
    ShowFileError(*messenger_, kErrorWritingFile, state_name_, static_cast<ResultCode>(-code));
  }
}

}  // namespace quillet
