// The available-memory figure is the system's own: the physical memory that
// can be used without paging anything out (ullAvailPhys), which counts the
// standby list the file cache can give back, as MemAvailable does on Linux;
// no more than the address space and the commit charge the system has left,
// nor than the room under the memory limit of a job object that holds the
// process (a job's limits are to Windows what the resource limits and
// cgroups are to Linux). As there, the figure is read again only when the
// last reading is older than a few milliseconds.
#include <algorithm>

#include <windows.h>

#include <psapi.h>

#include "platform/memory.h"
#include "platform/memory_host.h"

namespace quillet::platform {
namespace {

// Where the figure cannot be read, the reserves should not stop any work.
constexpr std::uint64_t kUnknownAvailable = std::uint64_t{1} << 36;

std::uint64_t RoomUnder(std::uint64_t limit, std::uint64_t used) {
  return used < limit ? limit - used : 0;
}

// The room under the process and job memory limits of the job object that
// holds the process, if any. The job's own usage is not told by every
// Windows; the process's commit stands for it, which errs on the generous
// side when other processes share the job.
std::uint64_t JobRoom() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                  sizeof limits, nullptr) == 0) {
    return kNoMemoryLimit;
  }
  const DWORD flags = limits.BasicLimitInformation.LimitFlags;
  if ((flags & (JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY)) == 0) {
    return kNoMemoryLimit;
  }
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  std::uint64_t used = 0;
  if (::K32GetProcessMemoryInfo(::GetCurrentProcess(),
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                sizeof counters) != 0) {
    used = counters.PrivateUsage;
  }
  std::uint64_t room = kNoMemoryLimit;
  if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    room = std::min<std::uint64_t>(room, RoomUnder(limits.ProcessMemoryLimit, used));
  }
  if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
    room = std::min<std::uint64_t>(room, RoomUnder(limits.JobMemoryLimit, used));
  }
  return room;
}

}  // namespace

std::uint64_t ReadAvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status) == 0 || status.ullAvailPhys == 0) return kUnknownAvailable;
  std::uint64_t figure = status.ullAvailPhys;
  if (status.ullAvailVirtual > 0) figure = std::min<std::uint64_t>(figure, status.ullAvailVirtual);
  if (status.ullAvailPageFile > 0) {
    figure = std::min<std::uint64_t>(figure, status.ullAvailPageFile);
  }
  return std::min(figure, JobRoom());
}

MemoryRoom ReadMemoryRoom() {
  MemoryRoom room;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status) == 0 || status.ullAvailPhys == 0) return room;
  if (status.ullAvailVirtual > 0) room.address_space = status.ullAvailVirtual;
  room.resident = status.ullAvailPhys;
  if (status.ullAvailPageFile > 0) {
    room.resident = std::min<std::uint64_t>(room.resident, status.ullAvailPageFile);
  }
  room.resident = std::min(room.resident, JobRoom());
  return room;
}

std::uint64_t ThreadAddressSpace() {
  // A thread reserves a stack of a megabyte; the heap is the process's one.
  return std::uint64_t{1} << 20;
}

void AdviseLargeBuffer(void* data, std::size_t size) {
  // Large pages need a privilege that ordinary users lack, and must be asked
  // for when the memory is reserved: nothing to advise afterwards.
  (void)data;
  (void)size;
}

}  // namespace quillet::platform
