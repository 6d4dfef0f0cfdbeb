#include "testing/file_size_limit.h"

namespace quillet::testing {

// Windows has no limit on the size of the files a process writes: the host
// refuses it, as the contract allows.
bool LimitFileSize(std::uint64_t /*bytes*/) { return false; }

}  // namespace quillet::testing
