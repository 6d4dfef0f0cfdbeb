// From line table to map file.
//
// The rows of all compilation units are put in address order. Where several
// rows share an address the last one counts (it describes the instruction at
// that address); an end-of-sequence row keeps the line of the row before it,
// so that the last instruction of a run of code still lies between two
// entries. Rows outside the executable segments (code discarded by the
// linker keeps rows at address 0) are dropped. Rows that map to the same code
// address as the next one, or that repeat the line and file of the entry
// before them, change no lookup and are left out.
#include "tools/map_file_writer.h"

#include <algorithm>
#include <charconv>

#include "ending/program_address.h"
#include "text/number_text.h"

namespace quillet {
namespace {

constexpr std::string_view kSectionKey = "Line numbers for ";
constexpr std::size_t kEntryLineMax = 80;
constexpr int kPairsPerLine = 4;

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

bool ParseUnsigned(std::string_view word, std::uint64_t& value, int base) {
  if (base == 16) {
    if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
    word.remove_prefix(2);
  }
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  return ec == std::errc() && end == word.data() + word.size();
}

// Hexadecimal digits without a prefix, as objdump writes them.
bool ParseBareHex(std::string_view word, std::uint64_t& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  return !word.empty() && ec == std::errc() && end == word.data() + word.size();
}

// "  LOAD  0xOffset 0xVirtAddr 0xPhysAddr 0xFileSiz 0xMemSiz Flg Align";
// the flags may be written with blanks ("R E").
bool ParseLoadSegment(const std::vector<std::string_view>& words, std::uint64_t& address,
                      std::uint64_t& size, bool& executable) {
  if (words.size() < 8 || words[0] != "LOAD") return false;
  if (!ParseUnsigned(words[2], address, 16) || !ParseUnsigned(words[5], size, 16)) return false;
  executable = false;
  for (std::size_t i = 6; i + 1 < words.size(); ++i) {
    if (words[i].find('E') != std::string_view::npos) executable = true;
  }
  return true;
}

// objdump's section table of a PE image: "  0 .text  0007f490  0000000140001000
// 0000000140001000  00000600  2**4" and, on the next line, the flags, among
// them CODE for code.
bool ParseSection(const std::vector<std::string_view>& words, std::uint64_t& address,
                  std::uint64_t& size) {
  if (words.size() != 7 || words[1].empty() || words[1][0] != '.') return false;
  if (words[6].substr(0, 3) != "2**") return false;
  std::uint64_t index = 0;
  return ParseUnsigned(words[0], index, 10) && ParseBareHex(words[2], size) &&
         ParseBareHex(words[3], address);
}

// "name  line  0xaddress  [view]  [x]"; the line is "-" at the end of a
// sequence. The name may hold blanks, so the row is found from its address.
bool ParseRow(const std::vector<std::string_view>& words, LineTableRow& row, std::string& name) {
  for (std::size_t i = 2; i < words.size(); ++i) {
    std::uint64_t address = 0;
    if (!ParseUnsigned(words[i], address, 16)) continue;
    name.assign(words[0]);
    for (std::size_t w = 1; w + 1 < i; ++w) name.append(" ").append(words[w]);
    const std::string_view line = words[i - 1];
    row.address = address;
    row.end_of_sequence = line == "-";
    if (row.end_of_sequence) return true;
    std::uint64_t number = 0;
    if (!ParseUnsigned(line, number, 10) || number > 0x7FFFFFFF) return false;
    row.line = static_cast<std::int32_t>(number);
    return true;
  }
  return false;
}

// A line that names the source file of the rows after it: "path:" or
// "CU: path:".
bool ParseFileHeader(std::string_view line, std::string& file) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() < 2 || line.back() != ':' || line.front() == ' ') return false;
  line.remove_suffix(1);
  if (line.substr(0, 4) == "CU: ") line.remove_prefix(4);
  if (line.find("Contents of the") == 0) return false;
  // A unit's directory joined with an absolute name: "dir//abs/name".
  const std::size_t joined = line.find("//");
  if (joined != std::string_view::npos) line.remove_prefix(joined + 1);
  file = std::string(line);
  return true;
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The row names its own file (a base name, or a path within the unit's
// directory); the last file header gives the full path when it names the
// same file. The table does not repeat the header when it comes back to the
// unit's own file, so the row's name is what counts.
std::string RowFile(const std::string& name, const std::string& header) {
  return BaseName(name) == BaseName(header) ? header : name;
}

struct Entry {
  std::uint32_t address;
  std::int32_t line;
  const std::string* file;
};

// The dump read line by line, in its two parts: the headers (an ELF file's
// program headers, or a PE image's image base and section table), which
// give the loaded and the executable address range, and, from the title of
// the line-table section on, the line table.
class DumpReader {
 public:
  explicit DumpReader(LineTable& table) : table_(table) {}

  void Read(std::string_view line) {
    if (line.find("Contents of the .debug_line section") != std::string_view::npos) {
      in_lines_ = true;
      return;
    }
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) return;
    if (in_lines_) {
      ReadLineTable(line, words);
    } else {
      ReadHeaders(line, words);
    }
  }

  // Sets the table's image base and code range; false, with the reason in
  // `error`, when the headers named no executable code.
  bool Finish(std::string& error) {
    if (code_low_ == UINT64_MAX) {
      error = "no loaded executable segment in the program headers";
      return false;
    }
    // A PE image counts its addresses from its image base, which lies below
    // its first section (the headers are loaded there).
    if (pe_image_base_ != 0 && pe_image_base_ <= lowest_) lowest_ = pe_image_base_;
    table_.image_base = lowest_;
    table_.code_start = code_low_ - lowest_;
    table_.code_end = code_high_ - lowest_;
    return true;
  }

 private:
  void ReadHeaders(std::string_view line, const std::vector<std::string_view>& words) {
    if (pe_section_) {
      // The flags of the section on the line before.
      pe_section_ = false;
      Loaded(section_address_, section_size_, line.find("CODE") != std::string_view::npos);
      return;
    }
    if (ParseSection(words, section_address_, section_size_)) {
      pe_section_ = true;
      return;
    }
    if (words.size() == 2 && words[0] == "ImageBase") {
      if (!ParseBareHex(words[1], pe_image_base_)) pe_image_base_ = 0;
      return;
    }
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    bool executable = false;
    if (ParseLoadSegment(words, address, size, executable)) Loaded(address, size, executable);
  }

  void Loaded(std::uint64_t address, std::uint64_t size, bool executable) {
    lowest_ = std::min(lowest_, address);
    if (!executable) return;
    code_low_ = std::min(code_low_, address);
    code_high_ = std::max(code_high_, address + size);
  }

  void ReadLineTable(std::string_view line, const std::vector<std::string_view>& words) {
    if (ParseFileHeader(line, file_)) return;
    LineTableRow row;
    std::string name;
    if (!ParseRow(words, row, name)) return;
    if (row.end_of_sequence) {
      row.line = last_line_;
    } else {
      last_line_ = row.line;
    }
    row.file = RowFile(name, file_);
    table_.rows.push_back(std::move(row));
  }

  LineTable& table_;
  bool in_lines_ = false;
  // The headers.
  std::uint64_t lowest_ = UINT64_MAX;
  std::uint64_t code_low_ = UINT64_MAX;
  std::uint64_t code_high_ = 0;
  std::uint64_t pe_image_base_ = 0;
  bool pe_section_ = false;  // the line before held a section of a PE image
  std::uint64_t section_address_ = 0;
  std::uint64_t section_size_ = 0;
  // The line table.
  std::string file_;
  std::int32_t last_line_ = 0;
};

}  // namespace

bool ParseLineDump(std::string_view text, LineTable& table, std::string& error) {
  table = LineTable{};
  DumpReader reader(table);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    reader.Read(line);
  }
  return reader.Finish(error);
}

std::string MapFileText(const LineTable& table) {
  // Rows within the code, as offsets, in address order; among rows of one
  // address the last in table order is kept, an end-of-sequence row only
  // where no other row starts there.
  struct Placed {
    std::uint64_t offset;
    std::size_t index;
  };
  std::vector<Placed> placed;
  placed.reserve(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const LineTableRow& row = table.rows[i];
    if (row.address < table.image_base) continue;
    const std::uint64_t offset = row.address - table.image_base;
    if (offset < table.code_start || offset > table.code_end) continue;
    placed.push_back({offset, i});
  }
  std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
    if (a.offset != b.offset) return a.offset < b.offset;
    // At one address, end-of-sequence rows first: a row that starts code
    // there comes later and wins.
    return table.rows[a.index].end_of_sequence && !table.rows[b.index].end_of_sequence;
  });

  std::vector<Entry> entries;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const LineTableRow& row = table.rows[placed[i].index];
    const Entry entry{CodeAddressOf(placed[i].offset, table.code_end), row.line, &row.file};
    if (!entries.empty() && entries.back().address == entry.address) {
      entries.back() = entry;  // the later row of the same code address
    } else {
      entries.push_back(entry);
    }
  }
  // An entry that repeats the line and file of the one before it changes no
  // answer when another entry follows: the lookup gives the earlier entry's
  // line either way. The last entry ends the last range and stays.
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const bool repeats =
        !kept.empty() && kept.back().line == entry.line && *kept.back().file == *entry.file;
    if (repeats && i + 1 < entries.size()) continue;
    kept.push_back(entry);
  }

  std::string text;
  const std::string* section_file = nullptr;
  std::string entry_line;
  int pairs = 0;
  const auto end_entry_line = [&] {
    if (pairs > 0) text += entry_line + "\r\n";
    entry_line.clear();
    pairs = 0;
  };
  for (const Entry& entry : kept) {
    if (section_file == nullptr || *section_file != *entry.file) {
      end_entry_line();
      text += "\r\n";
      text += kSectionKey;
      text += BaseName(*entry.file) + "(" + *entry.file + ") segment TEXT\r\n\r\n";
      section_file = entry.file;
    }
    const std::string pair = "   " + std::to_string(entry.line) + " " + AddressToStr(entry.address);
    if (pairs == kPairsPerLine || entry_line.size() + pair.size() > kEntryLineMax) end_entry_line();
    entry_line += pair;
    ++pairs;
  }
  end_entry_line();
  return text;
}

}  // namespace quillet
