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

ItemListVar<ExitProc> exit_procs;
ExitChainProc saved_exit_chain = nullptr;

}  // namespace

void ExitRegistryStart() {
  NewList(exit_procs);
  saved_exit_chain = ExitChain();
  SetExitChain(&RunExitProcs);
}

void AddExitProc(ExitProc proc) {
  if (exit_procs == nullptr) {
    SetListError(kListMissing);
    return;
  }
  exit_procs->AppendItem(std::make_unique<ExitProc>(proc));
}

void AddExitProcAt(ExitProc proc, std::uint16_t position) {
  if (exit_procs == nullptr) {
    SetListError(kListMissing);
    return;
  }
  exit_procs->InsertItem(std::make_unique<ExitProc>(proc), position);
}

void RunExitProcs() {
  while (exit_procs != nullptr && exit_procs->Count() > 0) {
    const std::unique_ptr<ExitProc> proc = exit_procs->DeleteItem(exit_procs->Count());
    SetExitChain(&RunExitProcs);
    if (proc != nullptr && *proc != nullptr) (*proc)();
  }
  if (exit_procs != nullptr) DisposeList(exit_procs);
  SetExitChain(saved_exit_chain);
}

}  // namespace quillet
