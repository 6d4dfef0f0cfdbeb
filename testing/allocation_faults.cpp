// The replaced operator new asks malloc, as the library's does, after one
// relaxed load of whether a failure is armed; an armed failure counts the
// allocations of helper threads and refuses those from the n-th on, as
// many as it says. A refused allocation goes the library's way: the
// new handler, called until it gives up (it throws or ends the program),
// and std::bad_alloc without one. The program's new handler never returns
// on a helper, so no allocation is tried again.
#include "testing/allocation_faults.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "ending/run_time_errors.h"

namespace quillet::testing {
namespace {

std::atomic<std::int64_t> fail_from{0};  // 0: nothing armed
std::atomic<std::int64_t> fail_count{0};
std::atomic<std::int64_t> helper_allocations{0};

bool Refused() {
  if (fail_from.load(std::memory_order_relaxed) == 0 || !OnHelperThread()) return false;
  const std::int64_t nth = helper_allocations.fetch_add(1) + 1;
  const std::int64_t from = fail_from.load();
  const std::int64_t count = fail_count.load();
  return from != 0 && nth >= from &&
         (count == HelperAllocationFailure::kEveryLater || nth < from + count);
}

void* Allocate(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (!Refused()) {
      if (void* memory = std::malloc(size)) return memory;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

HelperAllocationFailure::HelperAllocationFailure(std::int64_t nth, std::int64_t count) {
  helper_allocations.store(0);
  fail_count.store(count);
  fail_from.store(nth < 0 ? 0 : nth);
}

HelperAllocationFailure::~HelperAllocationFailure() { fail_from.store(0); }

std::int64_t HelperAllocationFailure::Counted() { return helper_allocations.load(); }

}  // namespace quillet::testing

// Every form but the aligned ones, so that no form of the library's (or of
// a sanitizer's) meets one of these on the same memory.
// NOLINTBEGIN(misc-new-delete-overloads)
void* operator new(std::size_t size) { return quillet::testing::Allocate(size); }
void* operator new[](std::size_t size) { return quillet::testing::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return quillet::testing::AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return quillet::testing::AllocateOrNull(size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
// NOLINTEND(misc-new-delete-overloads)
