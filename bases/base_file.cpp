#include "bases/base_file.h"

#include <algorithm>
#include <cstring>

namespace quillet {

ResultCode ReadBytesAt(BaseFile& file, std::uint64_t offset, std::size_t size, std::string& bytes) {
  bytes.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    std::size_t got = 0;
    const ResultCode code = file.ReadAt(offset + filled, bytes.data() + filled, size - filled, got);
    if (code != 0) {
      bytes.resize(filled);
      return code;
    }
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return 0;
}

HostBaseFile::~HostBaseFile() {
  if (file_.descriptor >= 0) (void)platform::CloseHostFile(file_);
}

ResultCode HostBaseFile::Open(std::string_view name) {
  if (file_.descriptor >= 0) (void)platform::CloseHostFile(file_);
  return platform::OpenHostFile(name, platform::HostOpen::kReadRegular, file_);
}

ResultCode HostBaseFile::Size(std::uint64_t& size) { return platform::HostFileSize(file_, size); }

ResultCode HostBaseFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                std::size_t& got) {
  return platform::ReadHostFileAt(file_, offset, buffer, size, got);
}

ResultCode MemoryBaseFile::Size(std::uint64_t& size) {
  if (before_read_) before_read_();
  size = bytes_.size();
  return 0;
}

ResultCode MemoryBaseFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                  std::size_t& got) {
  if (before_read_) before_read_();
  got = 0;
  if (offset >= bytes_.size()) return 0;
  got = std::min<std::size_t>(size, bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes_.data() + offset, got);
  return 0;
}

}  // namespace quillet
