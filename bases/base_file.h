// The files of a base as the readers see them: read at any offset, never
// written, never locked. The host's files are opened read-only and shared
// with every writer (a tosser may write them at the same time); tests and
// fuzzers read bases that lie in memory.
#ifndef QUILLET_BASES_BASE_FILE_H_
#define QUILLET_BASES_BASE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "text/short_text.h"

namespace quillet {

class BaseFile {
 public:
  virtual ~BaseFile() = default;
  // Codes: 0 or the host's code of the failure.
  virtual ResultCode Size(std::uint64_t& size) = 0;
  // Reads up to `size` bytes at `offset`; fewer (`got`) at the file's end.
  virtual ResultCode ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                            std::size_t& got) = 0;
};

// Reads `size` bytes at `offset` into `bytes`, which holds fewer when the
// file ends before. 0 or the read's code.
[[nodiscard]] ResultCode ReadBytesAt(BaseFile& file, std::uint64_t offset, std::size_t size,
                                     std::string& bytes);

// A file of the host, opened read-only.
class HostBaseFile final : public BaseFile {
 public:
  HostBaseFile() = default;
  ~HostBaseFile() override;
  HostBaseFile(const HostBaseFile&) = delete;
  HostBaseFile& operator=(const HostBaseFile&) = delete;
  // 0 or the code of the failed open (2 file not found, 5 access denied...).
  [[nodiscard]] ResultCode Open(std::string_view name);
  ResultCode Size(std::uint64_t& size) override;
  ResultCode ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                    std::size_t& got) override;

 private:
  platform::HostFile file_;
};

// A file that lies in memory. `before_read`, when set, runs before every
// read (a test changes the bytes there, as a writer of the base would).
class MemoryBaseFile final : public BaseFile {
 public:
  explicit MemoryBaseFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  std::string& Bytes() { return bytes_; }
  void SetBeforeRead(std::function<void()> before_read) { before_read_ = std::move(before_read); }
  ResultCode Size(std::uint64_t& size) override;
  ResultCode ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                    std::size_t& got) override;

 private:
  std::string bytes_;
  std::function<void()> before_read_;
};

}  // namespace quillet

#endif  // QUILLET_BASES_BASE_FILE_H_
