// The executable's segments come from the dynamic linker's list of loaded
// objects, whose first entry is the program itself: its load bias plus the
// lowest segment address is the load address, and the executable segments
// give the code range. Unwinding for a call site uses the compiler's unwinder,
// which reads the program's unwind tables and allocates nothing.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include <link.h>
#include <unwind.h>

#include "platform/program_image.h"

namespace quillet::platform {
namespace {

struct Image {
  std::uintptr_t load_address = 0;
  std::uintptr_t code_low = 0;
  std::uintptr_t code_high = 0;
};

Image image;
std::atomic<bool> image_known{false};

int TakeFirstObject(dl_phdr_info* info, std::size_t, void* data) {
  auto* found = static_cast<Image*>(data);
  std::uintptr_t lowest = UINTPTR_MAX;
  std::uintptr_t code_low = UINTPTR_MAX;
  std::uintptr_t code_high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
    lowest = std::min(lowest, start);
    if ((header.p_flags & PF_X) != 0) {
      code_low = std::min(code_low, start);
      code_high = std::max(code_high, static_cast<std::uintptr_t>(start + header.p_memsz));
    }
  }
  if (code_low != UINTPTR_MAX) *found = Image{lowest, code_low, code_high};
  return 1;  // the first object is the program: stop here
}

const Image& KnownImage() {
  if (!image_known.load(std::memory_order_acquire)) {
    Image found;
    dl_iterate_phdr(&TakeFirstObject, &found);
    image = found;
    image_known.store(true, std::memory_order_release);
  }
  return image;
}

struct CallSiteSearch {
  bool left_program = false;
  bool found = false;
  std::uint64_t offset = 0;
};

_Unwind_Reason_Code VisitFrame(_Unwind_Context* context, void* data) {
  auto* search = static_cast<CallSiteSearch*>(data);
  const std::uintptr_t return_address = _Unwind_GetIP(context);
  if (return_address == 0) return _URC_END_OF_STACK;
  // The return address follows the call; the call itself is one byte back.
  std::uint64_t offset = 0;
  const bool in_program = ProgramCodeOffset(return_address - 1, offset);
  if (!search->left_program) {
    search->left_program = !in_program;
  } else if (in_program) {
    search->found = true;
    search->offset = offset;
    return _URC_END_OF_STACK;
  }
  return _URC_NO_REASON;
}

}  // namespace

ProgramCode ProgramCodeRange() {
  const Image& known = KnownImage();
  if (known.code_high == 0) return {};
  return {known.code_low - known.load_address, known.code_high - known.load_address};
}

bool ProgramCodeOffset(std::uintptr_t address, std::uint64_t& offset) {
  if (!image_known.load(std::memory_order_acquire)) return false;
  if (address < image.code_low || address >= image.code_high) return false;
  offset = address - image.load_address;
  return true;
}

bool LibraryCallSite(std::uint64_t& offset) {
  KnownImage();
  CallSiteSearch search;
  _Unwind_Backtrace(&VisitFrame, &search);
  if (search.found) offset = search.offset;
  return search.found;
}

}  // namespace quillet::platform
