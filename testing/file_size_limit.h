// A limit on the size of the files the process writes, so that a disk that
// fills up in the middle of a file can be shown: a write beyond the limit
// fails (disk full) after the bytes up to the limit are written. Meant for a
// child process of a death test; the limit stays for the process's life.
#ifndef QUILLET_TESTING_FILE_SIZE_LIMIT_H_
#define QUILLET_TESTING_FILE_SIZE_LIMIT_H_

#include <cstdint>

namespace quillet::testing {

// False when the host refused the limit.
bool LimitFileSize(std::uint64_t bytes);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_FILE_SIZE_LIMIT_H_
