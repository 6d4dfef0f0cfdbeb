#include <string>
#include <vector>

#include "platform/file_system.h"
#include "run/program_run.h"

int main(int argc, char** argv) {
  if (argc > 0) quillet::platform::RememberArgumentZero(argv[0]);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  quillet::RunProgram(std::move(arguments));
}
