#include <string>
#include <vector>

#include "run/program_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  quillet::RunProgram(std::move(arguments));
}
