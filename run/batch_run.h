// The batch run: the input read as a stream of batches of whole messages,
// each message filtered by the engine on one of several workers and
// appended to the output in input order, with the progress line on the
// bottom row and a way for the user to stop.
#ifndef QUILLET_RUN_BATCH_RUN_H_
#define QUILLET_RUN_BATCH_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/short_text.h"

namespace quillet {

class FilterEngine;
class Messenger;
struct BatchInput;
struct BatchServices;
struct Settings;

struct RunState {
  std::string InputName;        // the input being read; "-": standard input
  std::string OutputName;       // second file parameter; empty: standard output
  std::int16_t ResultCode = 0;  // the last result code of a file operation
  // The input line played last, and the first line of the message played
  // last (the input is never held whole: it streams through in batches).
  std::int32_t CurrentLine = 0;
  std::int32_t MessageStart = 0;
  // The filter workers (--jobs); 0: one per core the process may use.
  std::size_t Jobs = 0;
  // The bytes the input is read in before it is cut into a batch; 0: the
  // reader's default.
  std::size_t BatchBytes = 0;
  bool DebugSwitch = false;
  bool HelpSwitch = false;
  // Whether the input could not be read or the output failed: the process
  // then ends with exit code 1.
  bool InputOrOutputFailed = false;
  bool InputUnread = false;  // the input could not be read
  // Whether a rule file that is there could not be read, or neither the
  // line rules nor the names are there: the process then ends with exit
  // code 1 after the run.
  bool RulesFailed = false;
  // Whether the user stopped the batch (Esc, Ctrl-C): exit code 130.
  bool Stopped = false;
  // --dry-run: the messages are filtered, shown and reported, and no output
  // is written.
  bool DryRun = false;
  // The messages handed to the engine so far, empty ones not counted.
  std::int32_t MessagesFiltered = 0;
};

// InitEngine as the batch calls it: the rule files of the program's
// directory, errors reported through `messenger` (may be null).
void InitRunEngine(FilterEngine& engine, Messenger* messenger);

// Sets `engine` up for a batch: InitRunEngine, the settings' limits, flags
// and charset, and every rule file loaded, errors reported through
// `messenger` (may be null). The caller releases it.
void SetUpBatchEngine(FilterEngine& engine, const Settings& settings, Messenger* messenger);

// Runs the batch of `input` (its name becomes state.InputName) with
// `engine` (set up by SetUpBatchEngine) on state.Jobs workers, showing,
// drawing and reporting through `services`: the output, the console text
// and the log files are those of one worker. The first failure to read the
// input or to write the output ends the batch; so does a stop by the user,
// after which no message whose filtering the stop cut short is written. An
// end request (SIGTERM, SIGHUP) ends the program after the next message.
// A base's --new mark (services.remembered) is saved after each batch of
// messages whose output is written, and made durable at the end.
void RunBatch(RunState& state, const BatchServices& services, const FilterEngine& engine,
              const BatchInput& input);

}  // namespace quillet

#endif  // QUILLET_RUN_BATCH_RUN_H_
