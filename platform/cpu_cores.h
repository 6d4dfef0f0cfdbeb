// The processor cores that the process may run on.
#ifndef QUILLET_PLATFORM_CPU_CORES_H_
#define QUILLET_PLATFORM_CPU_CORES_H_

namespace quillet::platform {

// How many cores the process may use: the cores of its affinity mask where
// the host has one, else the cores of the machine; at least 1.
int UsableCoreCount();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_CPU_CORES_H_
