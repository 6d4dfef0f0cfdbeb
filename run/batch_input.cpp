#include "run/batch_input.h"

#include "run/command_line.h"
#include "run/run_options.h"

namespace quillet {

BatchInput TextInput(std::string_view name) {
  BatchInput input;
  input.name = std::string(name);
  return input;
}

std::optional<std::uint32_t> MessageNumber(std::string_view given) {
  const std::optional<std::uint64_t> number =
      SwitchNumber(given, 1, std::numeric_limits<std::uint32_t>::max());
  if (!number) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

BatchInput MakeBatchInput(std::string_view name, const RunOptions& options) {
  BatchInput input = TextInput(name);
  input.form = RecogniseInput(name);  // standard input is always saved text
  if (options.first) input.first = MessageNumber(*options.first).value_or(input.first);
  if (options.last) input.last = MessageNumber(*options.last).value_or(input.last);
  input.only_new = options.new_only;
  return input;
}

std::string SelectionProblem(const BatchInput& input, const RunOptions& options) {
  if (input.IsBase()) return {};
  const char* selection = options.new_only ? "--new"
                          : options.first  ? "--first"
                          : options.last   ? "--last"
                                           : nullptr;
  if (selection == nullptr) return {};
  const std::string what =
      input.name == kStandardStreamName ? std::string("standard input") : "\"" + input.name + "\"";
  return "switch \"" + std::string(selection) + "\" reads a message base or a packet, and " + what +
         " is none";
}

}  // namespace quillet
