// What the fault handler of Windows tells the image's stack walk.
#ifndef QUILLET_PLATFORM_PROGRAM_IMAGE_WINDOWS_H_
#define QUILLET_PLATFORM_PROGRAM_IMAGE_WINDOWS_H_

#include <windows.h>

namespace quillet::platform {

// While a fault is handled, the faulting thread's context (not owned; it
// lives until the handler ends the process): LibraryCallSite walks from it
// instead of from its own frame. nullptr again afterwards.
void SetFaultContext(const CONTEXT* context);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_PROGRAM_IMAGE_WINDOWS_H_
