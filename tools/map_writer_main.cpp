// The build's map file writer: quillet_map_writer DUMP MAP reads the text of
// `readelf -lW --debug-dump=decodedline` (ELF) or `objdump -h -p
// --dwarf=decodedline` (PE) of an executable from the file DUMP
// and writes the executable's map file MAP.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/map_file_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quillet_map_writer DUMP MAP\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "quillet_map_writer: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream dump;
  dump << in.rdbuf();
  quillet::LineTable table;
  std::string error;
  if (!quillet::ParseLineDump(dump.str(), table, error)) {
    std::cerr << "quillet_map_writer: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  if (table.rows.empty()) {
    std::cerr << "quillet_map_writer: " << argv[1]
              << ": no line table (build with line information, -g1)\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << quillet::MapFileText(table);
  out.close();
  if (!out) {
    std::cerr << "quillet_map_writer: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
