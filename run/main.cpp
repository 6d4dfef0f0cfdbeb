#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/standard_streams.h"
#include "run/program_run.h"

int main(int argc, char** argv) {
  // Before any file is opened: a closed standard stream must not lend its
  // number to the output file.
  quillet::platform::OpenClosedStandardStreams();
  if (argc > 0) quillet::platform::RememberArgumentZero(argv[0]);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  quillet::RunProgram(std::move(arguments));
}
