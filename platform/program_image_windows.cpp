// The executable's image on Windows: the module handle is its load address,
// and the section table of its PE header gives the code (the sections that
// may execute). A code offset is so the instruction's relative virtual
// address, which is what the line table gives once the image base is taken
// off.
//
// The program is linked statically, so the C++ run time (libstdc++,
// libgcc, the start-up code of mingw-w64) lies in the same code. The linker
// puts it after the program's own objects; the program's own code is taken
// to end where the first of a few run-time functions begins, so that a fault
// inside the run time, or its operator new, is reported at the program's
// call into it, as it is on POSIX where the run time is a shared library.
//
// Stacks are walked with the unwind tables of the image (.pdata), which
// RtlVirtualUnwind reads without allocating.
#include <cxxabi.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>

#include <windows.h>

#include "platform/program_image.h"
#include "platform/program_image_windows.h"

namespace quillet::platform {
namespace {

struct Image {
  std::uintptr_t load_address = 0;
  std::uintptr_t code_low = 0;
  std::uintptr_t code_high = 0;
  std::uintptr_t own_high = 0;  // the end of the program's own code
};

Image image;
std::atomic<bool> image_known{false};
std::atomic<const CONTEXT*> fault_context{nullptr};

std::uintptr_t AddressOf(void (*function)()) { return reinterpret_cast<std::uintptr_t>(function); }

// The lowest entry of the statically linked run time's functions that lie
// within the code.
std::uintptr_t RunTimeStart(std::uintptr_t low, std::uintptr_t high) {
  using NewFunction = void* (*)(std::size_t);
  const std::uintptr_t candidates[] = {
      reinterpret_cast<std::uintptr_t>(static_cast<NewFunction>(&::operator new)),
      AddressOf(reinterpret_cast<void (*)()>(&std::terminate)),
      AddressOf(reinterpret_cast<void (*)()>(&__cxxabiv1::__cxa_throw)),
      AddressOf(reinterpret_cast<void (*)()>(&std::set_new_handler)),
  };
  std::uintptr_t start = high;
  for (const std::uintptr_t address : candidates) {
    if (address >= low && address < high) start = std::min(start, address);
  }
  return start;
}

const Image& KnownImage() {
  if (!image_known.load(std::memory_order_acquire)) {
    Image found;
    const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (base != 0 && dos->e_magic == IMAGE_DOS_SIGNATURE) {
      const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
      const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
      std::uintptr_t low = UINTPTR_MAX;
      std::uintptr_t high = 0;
      for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) == 0) continue;
        const std::uintptr_t start = base + section->VirtualAddress;
        low = std::min(low, start);
        high = std::max(high, start + std::max<std::uintptr_t>(section->Misc.VirtualSize,
                                                               section->SizeOfRawData));
      }
      if (high != 0) found = Image{base, low, high, RunTimeStart(low, high)};
    }
    image = found;
    image_known.store(true, std::memory_order_release);
  }
  return image;
}

// Steps `context` one frame out; false at the end of the stack.
bool Unwind(CONTEXT& context) {
  DWORD64 base = 0;
  RUNTIME_FUNCTION* entry = ::RtlLookupFunctionEntry(context.Rip, &base, nullptr);
  if (entry == nullptr) {
    // A leaf function: the return address is on top of the stack.
    if (context.Rsp == 0) return false;
    context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
    context.Rsp += 8;
  } else {
    void* handler_data = nullptr;
    DWORD64 establisher = 0;
    ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, entry, &context, &handler_data,
                       &establisher, nullptr);
  }
  return context.Rip != 0;
}

}  // namespace

ProgramCode ProgramCodeRange() {
  const Image& known = KnownImage();
  if (known.code_high == 0) return {};
  return {known.code_low - known.load_address, known.code_high - known.load_address};
}

bool ProgramCodeOffset(std::uintptr_t address, std::uint64_t& offset) {
  if (!image_known.load(std::memory_order_acquire)) return false;
  if (address < image.code_low || address >= image.own_high) return false;
  offset = address - image.load_address;
  return true;
}

void SetFaultContext(const CONTEXT* context) { fault_context.store(context); }

bool LibraryCallSite(std::uint64_t& offset) {
  KnownImage();
  CONTEXT context{};
  // Inside a fault handler the walk starts at the faulting instruction; else
  // here, in the program's own code.
  const CONTEXT* faulted = fault_context.load();
  bool return_address = false;
  if (faulted != nullptr) {
    context = *faulted;
  } else {
    ::RtlCaptureContext(&context);
    return_address = true;
  }
  bool left_program = false;
  for (int depth = 0; depth < 256; ++depth) {
    // A return address follows the call; the call itself is one byte back.
    const std::uintptr_t address =
        static_cast<std::uintptr_t>(context.Rip) - (return_address ? 1 : 0);
    std::uint64_t found = 0;
    const bool in_program = ProgramCodeOffset(address, found);
    if (!left_program) {
      left_program = !in_program;
    } else if (in_program) {
      offset = found;
      return true;
    }
    if (!Unwind(context)) break;
    return_address = true;
  }
  return false;
}

}  // namespace quillet::platform
