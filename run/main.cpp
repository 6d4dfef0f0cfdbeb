#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/program_arguments.h"
#include "run/program_run.h"

int main(int argc, char** argv) {
  if (argc > 0) quillet::platform::RememberArgumentZero(argv[0]);
  quillet::RunProgram(quillet::platform::ProgramArguments(argc, argv));
}
