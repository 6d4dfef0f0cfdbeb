/*
 * Feeds byte sequences to a KeyReader through a fake terminal and compares the keys that come out.
 * KeysOf drains the input for the table of escape sequences and UTF-8 characters; the other tests
 * cover the key kept by KeyWaiting and the single-byte charsets.
 */
#include "console/key_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fake_terminal.h"

namespace quillet {
namespace {

// With a timeout of 0 the loop never waits for typing. Discarded sequences do not end it, because
// NextKey passes over them; -1 means that no byte was there.
std::vector<int> KeysOf(testing::FakeTerminal& terminal) {
  KeyReader reader(terminal);
  std::vector<int> keys;
  for (int key = reader.NextKey(0); key >= 0; key = reader.NextKey(0)) keys.push_back(key);
  return keys;
}

TEST(KeyReaderTest, OnlyALoneEscIsEsc) {
  struct Case {
    const char* name;
    std::string bytes;
    bool pause_after_esc;
    std::vector<int> keys;
  };
  // A letter after a sequence shows that exactly the sequence was consumed: "Esc [ 6 ~" ends at
  // "~", so x is still a key. In "Esc twice then an arrow" the second Esc is pushed back and
  // starts the arrow, leaving a single 27.
  const std::vector<Case> cases = {
      {"lone Esc", "\x1b", false, {27}},
      {"Esc then a pause then a key", "\x1b", true, {27}},
      {"arrow up", "\x1b[A", false, {}},
      {"arrow keys around a letter", "\x1b[Da\x1b[C", false, {'a'}},
      {"Ctrl-arrow with parameters", "\x1b[1;5C", false, {}},
      {"F1 as SS3", "\x1bOP", false, {}},
      {"Page Down", "\x1b[6~x", false, {'x'}},
      {"Alt-x", "\x1bx", false, {}},
      {"Esc pressed twice", "\x1b\x1b", false, {27, 27}},
      {"Esc twice then an arrow", "\x1b\x1b[B", false, {27}},
      {"Cyrillic in UTF-8", "\xd0\xaf\xd1\x8f", false, {0x9F, 0xEF}},
      {"a character the code page lacks",
       "\xe2\x82\xac"
       "b",
       false,
       {'b'}},
      // Only the shortest form of a character is one: an overlong Esc or a
      // surrogate is no key.
      {"an overlong Esc",
       "\xc0\x9b"
       "c",
       false,
       {'c'}},
      {"an overlong Esc of three bytes",
       "\xe0\x80\x9b"
       "d",
       false,
       {'d'}},
      {"a surrogate",
       "\xed\xa0\x80"
       "e",
       false,
       {'e'}},
  };
  for (const Case& c : cases) {
    testing::FakeTerminal terminal;
    terminal.Type(c.bytes);
    if (c.pause_after_esc) {
      // The pause goes between Esc and q. Without it the two bytes would be read as Alt-q and
      // dropped.
      terminal.input.insert(terminal.input.begin() + 1, testing::FakeTerminal::kPause);
      terminal.Type("q");
    }
    std::vector<int> expected = c.keys;
    if (c.pause_after_esc) expected.push_back('q');
    EXPECT_EQ(KeysOf(terminal), expected) << c.name;
  }
}

TEST(KeyReaderTest, KeyWaitingKeepsTheKeyForTheNextRead) {
  testing::FakeTerminal terminal;
  KeyReader reader(terminal);
  EXPECT_FALSE(reader.KeyWaiting());
  terminal.Type("\x1b[A");
  EXPECT_FALSE(reader.KeyWaiting());  // the arrow is read and dropped
  terminal.Type("\x1b");
  EXPECT_TRUE(reader.KeyWaiting());
  EXPECT_TRUE(reader.KeyWaiting());
  // The kept key is returned without reading the terminal, so even a negative timeout does not
  // wait here.
  EXPECT_EQ(reader.NextKey(-1), 27);
  // A kept key is handed out only once.
  EXPECT_EQ(reader.NextKey(0), -1);
}

TEST(KeyReaderTest, CharactersAreReadInTheTerminalsCharset) {
  struct Case {
    Charset charset;
    std::string bytes;
    std::vector<int> keys;
  };
  // KOI8-R bytes are translated, so 0xF1 comes out as 0x9F, while code page 866 bytes pass
  // unchanged. After a dropped character the same NextKey call goes on to the next one, here x.
  for (const Case& c : {
           Case{Charset::kKoi8r, "\xF1\xD1\x1b", {0x9F, 0xEF, 27}},  // Я я Esc
           Case{Charset::kKoi8r, "\xBFx", {'x'}},                    // © is no cp866 key
           Case{Charset::kCp866, "\x9F\xEF", {0x9F, 0xEF}},
       }) {
    testing::FakeTerminal terminal;
    terminal.Type(c.bytes);
    KeyReader reader(terminal, c.charset);
    std::vector<int> keys;
    for (int key = reader.NextKey(0); key >= 0; key = reader.NextKey(0)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << c.bytes;
  }
}

}  // namespace
}  // namespace quillet
