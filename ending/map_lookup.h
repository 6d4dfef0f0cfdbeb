// The map file: the source line and module of a code address.
//
// The map file lists, module by module, the code address at which each
// source line's code begins:
//
//   Line numbers for fault_probe.cpp(testing/fault_probe.cpp) segment TEXT
//      12 0000:0012     13 0000:0019     14 0000:0021     15 0001:0003
//
// A section header is any line that contains "Line numbers for "; its module
// name runs from right after that key up to the first '(' of the line, cut to
// 18 bytes (no '(' gives the empty name). An entry line is any line with a
// ':' after a header with a non-empty module name; it holds up to four pairs
// of a decimal line number and a code address (SSSS:OOOO). Other lines are
// ignored, and only the first 80 bytes of a line count.
#ifndef QUILLET_CODE_MAP_MAP_LOOKUP_H_
#define QUILLET_CODE_MAP_MAP_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

inline constexpr std::size_t kMapModuleMax = 18;
inline constexpr std::size_t kMapLineMax = 80;
// A larger map file is not read.
inline constexpr std::uint64_t kMapFileMax = std::uint64_t{64} << 20;

// The map file that the empty name stands for: the program's start-up sets
// the executable's path with the extension ".map". Until it is set the
// default file is missing.
void SetDefaultMapFile(std::string_view name);
const std::string& DefaultMapFile();

// The source line of `address` (segment in the high word): the line of the
// first two consecutive entries, in file order across all sections, whose
// linear addresses enclose it (the earlier at most the address, the later
// above it); `module` gets that entry's module.
//   > 0  the line found, its module in `module`;
//   0    no line found (also before the first entry and after the last);
//        `module` is empty, unless the entry found itself has line 0
//        (code without a source line of its own, in that module);
//   < 0  the file could not be opened (`module` empty) or read (`module`
//        that of the last entry passed): the negated error code, for
//        example -2 for a missing file; -106 (invalid data) for a name that
//        is no regular file (a FIFO, a device) or a file larger than
//        kMapFileMax, neither of which is read.
// Negative line numbers in the file count as 0, so that a result below 0
// always means a failure.
std::int32_t MapLineOf(std::string_view map_file, std::uint32_t address, std::string& module);

}  // namespace quillet

#endif  // QUILLET_CODE_MAP_MAP_LOOKUP_H_
