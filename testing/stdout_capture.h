// Captures what the process writes to its standard output (descriptor 1)
// while the object lives.
#ifndef QUILLET_TESTING_STDOUT_CAPTURE_H_
#define QUILLET_TESTING_STDOUT_CAPTURE_H_

#include <string>

#include "testing/temp_dir.h"

namespace quillet::testing {

class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Puts standard output back and returns what was written to it.
  std::string Finish();

 private:
  TempDir dir_;
  int saved_ = -1;
  std::string captured_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_STDOUT_CAPTURE_H_
