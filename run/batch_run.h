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
struct Settings;

struct RunState {
  std::string InputName;        // first file parameter; "-": standard input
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
  // Whether the user stopped the batch (Esc, Ctrl-C): exit code 130.
  bool Stopped = false;
  // --dry-run: the messages are filtered, shown and reported, and no output
  // is written.
  bool DryRun = false;
  // --report FILE: the removal report's name; empty for none.
  std::string ReportName;
  // The selection of a base's messages: --new, --first N, --last N.
  bool New = false;
  std::uint32_t First = 0;
  std::uint32_t Last = 0xffffffffU;
  // The messages handed to the engine so far, empty ones not counted.
  std::int32_t MessagesFiltered = 0;
};

// InitEngine as the batch calls it: the rule files of the program's
// directory, errors reported through `messenger` (may be null).
void InitRunEngine(FilterEngine& engine, Messenger* messenger);

// Runs the batch with `engine` (constructed here and released by the
// caller's end steps) and the settings' limits, on state.Jobs workers: the
// output, the console text and the log files are those of one worker. The
// first failure to read the input or to write the output ends the batch;
// so does a stop by the user, after which no message whose filtering the
// stop cut short is written. An end request (SIGTERM, SIGHUP) ends the
// program after the next message.
void RunBatch(RunState& state, Messenger& messenger, FilterEngine& engine,
              const Settings& settings);

// The stop keys: a waiting key is read; true when it was Esc. Never waits.
bool EscPressed();

}  // namespace quillet

#endif  // QUILLET_RUN_BATCH_RUN_H_
