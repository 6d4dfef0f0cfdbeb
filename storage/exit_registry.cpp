// The registry is one procedure in the termination chain. While it calls the
// registered procedures it stays installed, so that a procedure that ends
// the program again (a run-time error inside it calls Halt) makes the nested
// run carry on with the procedures not yet called: each is taken out of the
// list before it is called, so none is called twice and none is skipped.
// When the list is empty the registry hands on to the procedure it replaced.
#include "storage/exit_registry.h"

#include <memory>

#include "storage/item_list.h"
#include "support/termination.h"

namespace quillet {
namespace {

struct ExitEntry {
  ExitProc proc = nullptr;
  OnFault on_fault = OnFault::kSkip;
};

ItemListVar<ExitEntry> exit_procs;
ExitChainProc saved_exit_chain = nullptr;

}  // namespace

void ExitRegistryStart() {
  NewList(exit_procs);
  saved_exit_chain = ExitChain();
  SetExitChain(&RunExitProcs);
}

void AddExitProc(ExitProc proc, OnFault on_fault) {
  if (exit_procs == nullptr) {
    SetListError(kListMissing);
    return;
  }
  exit_procs->AppendItem(std::make_unique<ExitEntry>(ExitEntry{proc, on_fault}));
}

void AddExitProcAt(ExitProc proc, std::uint16_t position, OnFault on_fault) {
  if (exit_procs == nullptr) {
    SetListError(kListMissing);
    return;
  }
  exit_procs->InsertItem(std::make_unique<ExitEntry>(ExitEntry{proc, on_fault}), position);
}

void RunExitProcs() {
  while (exit_procs != nullptr && exit_procs->Count() > 0) {
    const std::unique_ptr<ExitEntry> entry = exit_procs->DeleteItem(exit_procs->Count());
    SetExitChain(&RunExitProcs);
    if (entry == nullptr || entry->proc == nullptr) continue;
    if (EndingFromFault() && entry->on_fault == OnFault::kSkip) continue;
    entry->proc();
  }
  if (exit_procs != nullptr) DisposeList(exit_procs);
  SetExitChain(saved_exit_chain);
}

}  // namespace quillet
