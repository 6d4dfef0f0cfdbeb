#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "run/program_run.h"

int main(int argc, char** argv) {
  // Before any file is opened: a closed standard stream must not lend its
  // number to the output file.
  quillet::platform::OpenClosedStandardStreams();
  if (argc > 0) quillet::platform::RememberArgumentZero(argv[0]);
  quillet::RunProgram(quillet::platform::ProgramArguments(argc, argv));
}
