// What the fuzz targets that work on files share: a scratch directory of
// their own, the fuzz input cut into files in it, and a console that throws
// its text away.
#ifndef QUILLET_FUZZ_FUZZ_FILES_H_
#define QUILLET_FUZZ_FUZZ_FILES_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "console_seam/console_writer.h"

namespace quillet::fuzz {

// The marker that separates the files in a fuzz input.
inline constexpr std::string_view kFileMarker("\x00\x01", 2);

// A directory of the process's own, named after `prefix` on the first call,
// removed when the process ends. It lies in memory (/dev/shm) where the host
// has that, else in the temporary directory: the settings write-back flushes
// its file to the disk, which on a disk would cost the target most of its
// speed.
inline const std::filesystem::path& ScratchDir(std::string_view prefix) {
  static const std::filesystem::path* const dir = [prefix] {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(memory, error)
                                           ? memory
                                           : std::filesystem::temp_directory_path();
    auto* path = new std::filesystem::path(base / (std::string(prefix) + std::to_string(random())));
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir({}), ignored);
    });
    return path;
  }();
  return *dir;
}

// Cuts `input` at each kFileMarker into one part per name of `files`, in
// order, and writes each part into its file in `dir`; a file whose part is
// empty or absent is removed, so that it is missing. Returns what follows
// the last file's part.
inline std::string_view WriteFiles(std::string_view input, std::span<const char* const> files,
                                   const std::filesystem::path& dir) {
  for (const char* file : files) {
    const std::filesystem::path path = dir / file;
    const std::size_t cut = input.find(kFileMarker);
    const std::string_view part = input.substr(0, cut);
    input =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + kFileMarker.size());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (part.empty()) continue;
    std::ofstream(path, std::ios::binary)
        .write(part.data(), static_cast<std::streamsize>(part.size()));
  }
  return input;
}

class DiscardingSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { written += bytes.size(); }
  std::size_t written = 0;
};

}  // namespace quillet::fuzz

#endif  // QUILLET_FUZZ_FUZZ_FILES_H_
