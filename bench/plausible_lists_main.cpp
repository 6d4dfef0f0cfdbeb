// Appends plausible entries to the rule, names and skip files of a rule set:
//
//   plausible_lists TEXT COUNT DIR [SEED]
//
// TEXT is a file of messages in code page 866 whose words the entries are
// made of; COUNT entries go to the end of each of DIR's filter.dat,
// filter2.dat, filter31.dat, filter32.dat, names.dat and skipdel.dat, each
// line ended with CR LF. The same SEED (default 1) gives the same entries.
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/plausible_lists.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: plausible_lists TEXT COUNT DIR [SEED]\n";
    return 2;
  }
  const std::string text = quillet::bench::FileText(argv[1]);
  if (text.empty()) {
    std::cerr << "plausible_lists: no text in " << argv[1] << "\n";
    return 1;
  }
  const auto count = std::strtoul(argv[2], nullptr, 10);
  const auto seed = argc == 5 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1U;
  quillet::bench::PlausibleListMaker maker(seed, text);
  if (!quillet::bench::AppendLists(maker.Make(count), argv[3])) {
    std::cerr << "plausible_lists: cannot write the lists in " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
