// The record of an append in progress, so that a write that a kill cut
// short is repaired and nothing else is ever cut.
//
// A batch of messages goes out in one write, and a process killed during it
// (SIGKILL, the out-of-memory killer, a power cut of the machine's user)
// leaves the part the kernel had taken: the output ends inside a message,
// and every later append would follow that fragment. So before each write,
// under the output's lock, the writer leaves a small record beside the
// output (".NAME.quillet-append": the output's device and inode, its length
// before the write and after it, the writer's process and host) and removes
// it once the write is whole. Whoever takes the lock next and finds a record
// of a writer that no longer runs knows exactly which bytes are the torn
// write, and cuts the output back to where it began.
//
// A record proves a tear only when everything in it holds: it is the user's
// own regular file, it names this very file, its writer ran on this host and
// has ended (or had this process's number: an earlier process's), and the
// output ends between the recorded lengths. A tail that no such record
// proves torn (a file edited by hand, appended by another tool) is never
// cut; a record that proves nothing is left alone or, when its writer has
// gone, removed.
#ifndef QUILLET_STORAGE_APPEND_RECORD_H_
#define QUILLET_STORAGE_APPEND_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "text/short_text.h"

namespace quillet {

// The record's name beside the output `output`.
std::string AppendRecordName(std::string_view output);

// Under the lock of `file`, the open regular file named `output`: when a
// record shows that the last write into it was cut short by the end of its
// writer, cuts the file back to its length before that write and removes
// the record. Returns how many bytes were cut (0 when nothing was), or -1
// when the cut itself failed.
std::int64_t RepairTornAppend(std::string_view output, platform::HostFile file);

// Under the lock of `file`, before `size` bytes are appended to it: leaves
// the record of the write. False when it could not be left (the directory
// takes no new file): the write goes ahead unrecorded.
bool BeginAppendRecord(std::string_view output, platform::HostFile file, std::uint64_t size);
// Once the write is whole, or cut back after it failed.
void EndAppendRecord(std::string_view output);

// "1,532": a count with its thousands grouped, as the repair's line shows it.
std::string GroupedCount(std::uint64_t count);

}  // namespace quillet

#endif  // QUILLET_STORAGE_APPEND_RECORD_H_
