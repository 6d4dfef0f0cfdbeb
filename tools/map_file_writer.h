// Writing the map file from the executable's own line table.
//
// The build runs the binary tools over a freshly linked executable (the ELF
// reader for its program headers, or objdump for a PE image's headers and
// section table, and for the decoded line table) and turns their text
// into the map file that MapLineOf reads: every line-table row becomes an
// entry, at the code address that the fault path computes for the same
// instruction (ending/program_address.h), so that a report of a real fault
// names the right source line and module.
#ifndef QUILLET_TOOLS_MAP_FILE_WRITER_H_
#define QUILLET_TOOLS_MAP_FILE_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct LineTableRow {
  std::uint64_t address = 0;  // virtual address in the executable
  std::int32_t line = 0;
  std::string file;              // the source file's path as the table names it
  bool end_of_sequence = false;  // the first address after a run of code
};

struct LineTable {
  std::uint64_t image_base = 0;  // lowest virtual address of a loaded segment (PE: ImageBase)
  std::uint64_t code_start = 0;  // executable segments, as code offsets
  std::uint64_t code_end = 0;
  std::vector<LineTableRow> rows;  // in the table's order
};

// Reads the text of `readelf -lW --debug-dump=decodedline` (ELF) or of
// `objdump -h -p --dwarf=decodedline` (PE). False, with the reason in
// `error`, when it holds no loaded executable segment or code section.
bool ParseLineDump(std::string_view text, LineTable& table, std::string& error);

// The map file's text (CR LF line ends): entries in increasing code address,
// a section header wherever the source file changes, at most four pairs to an
// entry line.
std::string MapFileText(const LineTable& table);

}  // namespace quillet

#endif  // QUILLET_TOOLS_MAP_FILE_WRITER_H_
