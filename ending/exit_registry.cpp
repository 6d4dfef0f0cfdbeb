// The registry is one procedure in the termination chain. While it calls the
// registered procedures it stays installed, so that a procedure that ends
// the program again (a run-time error inside it calls Halt) makes the nested
// run carry on with the procedures not yet called: each is taken out of the
// list before it is called, so none is called twice and none is skipped.
// When the list is empty the registry hands on to the procedure it replaced.
//
// A registration is never dropped without a word: before the registry is
// started it starts it, and once the registry has run it is refused with a
// code that the caller must take.
#include "ending/exit_registry.h"

#include <memory>

#include "ending/termination.h"
#include "lists/item_list.h"

namespace quillet {
namespace {

struct ExitEntry {
  ExitProc proc = nullptr;
  OnFault on_fault = OnFault::kSkip;
};

enum class Phase { kNotStarted, kOpen, kEnded };

// Never destroyed: the registry runs from an exit hook too (a return from
// main), which may come after the destructors of static objects.
ItemListVar<ExitEntry>& ExitProcs() {
  static auto* procs = new ItemListVar<ExitEntry>;
  return *procs;
}
ExitChainProc saved_exit_chain = nullptr;
Phase phase = Phase::kNotStarted;

// Whether a procedure can still be registered; starts the registry when it
// is not started yet. Records the list's code when the registry has ended.
bool Open() {
  if (phase == Phase::kNotStarted) ExitRegistryStart();
  if (phase == Phase::kOpen && ExitProcs() != nullptr) return true;
  SetListError(kListMissing);
  return false;
}

}  // namespace

void ExitRegistryStart() {
  if (phase != Phase::kNotStarted) return;
  phase = Phase::kOpen;
  NewList(ExitProcs());
  saved_exit_chain = ExitChain();
  SetExitChain(&RunExitProcs);
}

ResultCode AddExitProc(ExitProc proc, OnFault on_fault) {
  if (!Open()) return kExitProcTooLate;
  ExitProcs()->AppendItem(std::make_unique<ExitEntry>(ExitEntry{proc, on_fault}));
  return kExitProcRegistered;
}

ResultCode AddExitProcAt(ExitProc proc, std::uint16_t position, OnFault on_fault) {
  if (!Open()) return kExitProcTooLate;
  if (position == 0) {
    SetListError(kListBelowBase);
    return kExitProcNoPosition;
  }
  ExitProcs()->InsertItem(std::make_unique<ExitEntry>(ExitEntry{proc, on_fault}), position);
  return kExitProcRegistered;
}

void RunExitProcs() {
  ItemListVar<ExitEntry>& procs = ExitProcs();
  while (procs != nullptr && procs->Count() > 0) {
    const std::unique_ptr<ExitEntry> entry = procs->DeleteItem(procs->Count());
    SetExitChain(&RunExitProcs);
    if (entry == nullptr || entry->proc == nullptr) continue;
    if (EndingFromFault() && entry->on_fault == OnFault::kSkip) continue;
    entry->proc();
  }
  if (procs != nullptr) DisposeList(procs);
  phase = Phase::kEnded;
  SetExitChain(saved_exit_chain);
}

}  // namespace quillet
