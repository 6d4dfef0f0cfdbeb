// A temporary directory for one test, removed with everything in it when the
// object goes.
#ifndef QUILLET_TESTING_TEMP_DIR_H_
#define QUILLET_TESTING_TEMP_DIR_H_

#include <string>
#include <string_view>

namespace quillet::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending with '/'.
  const std::string& path() const { return path_; }
  // path() + name.
  std::string File(std::string_view name) const;
  // Writes `bytes` to the file `name` (relative to the directory).
  void Write(std::string_view name, std::string_view bytes) const;
  // The bytes of the file `name`; empty when it is missing.
  std::string Read(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_TEMP_DIR_H_
