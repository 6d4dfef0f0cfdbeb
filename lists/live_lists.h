// The registry of live lists: the address of every list of the process
// while it lives, for CheckList (lists/list_head.h). Safe on any thread,
// for lists made on any thread.
#ifndef QUILLET_LISTS_LIVE_LISTS_H_
#define QUILLET_LISTS_LIVE_LISTS_H_

namespace quillet {

class ListHead;

// Called by a list as it is made and as it goes: `list` is not registered
// before RegisterLiveList, nor after UnregisterLiveList. Registering may
// throw std::bad_alloc (the registry grows), never while it holds a lock.
void RegisterLiveList(const ListHead* list);
void UnregisterLiveList(const ListHead* list);

// Whether `list` is registered; `list` is only compared, never dereferenced.
bool IsLiveList(const ListHead* list);

}  // namespace quillet

#endif  // QUILLET_LISTS_LIVE_LISTS_H_
