// The sample rule set, settings and messages of the source tree
// (examples/), for tests that run the program or the engine on them.
#ifndef QUILLET_TESTING_SAMPLE_FILES_H_
#define QUILLET_TESTING_SAMPLE_FILES_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::testing {

// The path of the sample file `name`.
std::filesystem::path SamplePath(std::string_view name);
// The bytes of the sample file `name`; empty when it cannot be read.
std::string ReadSample(std::string_view name);
// Copies every sample rule file (the .dat files) into `dir`, in place of
// files of the same name.
void CopySampleRules(const std::filesystem::path& dir);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_SAMPLE_FILES_H_
