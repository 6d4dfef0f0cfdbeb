// The file functions that the host-specific primitives make up alike on
// every host.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quillet::platform {

std::int16_t ReadWholeFile(std::string_view name, std::string& bytes) {
  bytes.clear();
  HostFile file;
  std::int16_t code = OpenHostFile(name, HostOpen::kReadRegular, file);
  if (code != 0) return code;
  std::uint64_t size = 0;
  code = HostFileSize(file, size);
  std::size_t filled = 0;
  bytes.resize(static_cast<std::size_t>(size) + 1);
  while (code == 0) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    std::size_t got = 0;
    code = ReadHostFile(file, bytes.data() + filled, bytes.size() - filled, got);
    if (code != 0 || got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  const std::int16_t close_code = CloseHostFile(file);
  return code != 0 ? code : close_code;
}

// Standard output (the empty name) is written into and stays open.
std::int16_t AppendToFile(std::string_view name, std::string_view bytes) {
  HostFile file;
  std::int16_t code = OpenHostFile(name, HostOpen::kAppend, file);
  if (code != 0) return code;
  code = AppendWhole(file, bytes);
  const std::int16_t close_code = CloseHostFile(file);
  return code != 0 ? code : close_code;
}

}  // namespace quillet::platform
