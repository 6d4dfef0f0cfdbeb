// End-to-end test support for runs over messages that the rules leave
// whole: empty rule files, and messages whose every line carries a tag and
// the message's number, so that an output tells which run wrote what.
#ifndef QUILLET_RUN_TAGGED_MESSAGES_TEST_FIXTURE_H_
#define QUILLET_RUN_TAGGED_MESSAGES_TEST_FIXTURE_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/program_test_fixture.h"

namespace quillet {

class TaggedMessagesTest : public ProgramTest {
 protected:
  // The lines of one message.
  using Block = std::vector<std::string>;

  void SetUp() override {
    ProgramTest::SetUp();
    for (const char* name : {"names.dat", "filter.dat", "filter2.dat", "filter31.dat",
                             "filter32.dat", "skipdel.dat"}) {
      Put(name, "");
    }
  }

  // `count` messages of `tag`, each a separator line with text (none before
  // the first) and a body line of at least `body_size` bytes.
  static std::vector<Block> Messages(std::string_view tag, int count, std::size_t body_size) {
    std::vector<Block> messages;
    for (int i = 0; i < count; ++i) {
      const std::string id = std::string(tag) + " " + std::to_string(i);
      Block message;
      if (i > 0) message.push_back("\f" + id);
      std::string body = id + " body ";
      body.resize(std::max(body.size(), body_size), tag.front());
      message.push_back(body);
      messages.push_back(message);
    }
    return messages;
  }

  // The messages one after another, as an input file holds them.
  static std::string Input(const std::vector<Block>& messages) {
    std::vector<std::string> lines;
    for (const Block& message : messages) lines.insert(lines.end(), message.begin(), message.end());
    return Lines(lines);
  }
};

}  // namespace quillet

#endif  // QUILLET_RUN_TAGGED_MESSAGES_TEST_FIXTURE_H_
