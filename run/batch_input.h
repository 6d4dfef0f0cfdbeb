// One input of the batch as the command line names it: its name, what its
// bytes say it is (bases/input_kind.h: a saved text file, a JAM base, a
// *.MSG folder, a packet), and which of a base's messages the batch reads.
// The program makes one for each INFILE once, before anything else is read
// or written, and hands it to the batch (RunBatch).
#ifndef QUILLET_RUN_BATCH_INPUT_H_
#define QUILLET_RUN_BATCH_INPUT_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "bases/input_kind.h"

namespace quillet {

struct RunOptions;

struct BatchInput {
  std::string name;  // as given; "-" is standard input
  InputForm form;
  // --first N and --last N: the messages numbered from `first` up to `last`.
  std::uint32_t first = 1;
  std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
  // --new: only the messages after those that the last --new run wrote.
  bool only_new = false;

  // Whether the input is read message by message (a base or a packet, or a
  // name of a JAM base's file that holds none) rather than as saved text.
  bool IsBase() const { return form.kind != InputKind::kText || !form.problem.empty(); }
  // Whether the batch keeps the --new mark of this input: a base with --new
  // (a packet is always read whole).
  bool Remembers() const {
    return only_new && (form.kind == InputKind::kJamBase || form.kind == InputKind::kMsgFolder);
  }
};

// A saved text file (standard input for "-"), read whole.
BatchInput TextInput(std::string_view name);

// The input `name` recognised by its bytes, with the selection of
// `options` (whose --first and --last must be numbers: MessageNumber).
BatchInput MakeBatchInput(std::string_view name, const RunOptions& options);

// The number that --first or --last gives (from 1 to 4294967295); none for
// anything else.
std::optional<std::uint32_t> MessageNumber(std::string_view given);

// What stands in the way of `input` with `options`, as one line: a
// selection of messages (--new, --first, --last) asked of a text file,
// whose messages have no numbers; empty when nothing does.
std::string SelectionProblem(const BatchInput& input, const RunOptions& options);

}  // namespace quillet

#endif  // QUILLET_RUN_BATCH_INPUT_H_
