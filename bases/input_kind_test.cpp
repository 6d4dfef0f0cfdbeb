#include "bases/input_kind.h"

#include <gtest/gtest.h>

#include "bases/base_test_fixture.h"
#include "platform/file_identity.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

TEST(InputKindTest, AnInputIsToldByItsBytes) {
  testing::TempDir dir;
  dir.Write("echo.jhr", std::string("JAM\0", 4) + std::string(1020, '\0'));
  dir.Write("echo.jdt", "");
  dir.Write("echo.jdx", "");
  dir.Write("UP.JHR", std::string("JAM\0", 4) + std::string(1020, '\0'));
  dir.Write("fake.jhr", "just text");
  dir.Write("fake.jdt", "");
  dir.Write("saved.txt", "\f\r\nHello\r\n");
  dir.Write("named.pkt", "\f\r\nA text file named like a packet\r\n");
  const std::string packet = testing::FixturePacket(testing::BaseFixtureDir());
  struct Case {
    std::string name;
    InputKind kind;
    std::string path;
    std::string area;
    bool problem;
  };
  const std::string& d = dir.path();
  const Case cases[] = {
      {d + "echo", InputKind::kJamBase, d + "echo", "ECHO", false},
      {d + "echo.jhr", InputKind::kJamBase, d + "echo", "ECHO", false},
      {d + "echo.JDT", InputKind::kJamBase, d + "echo", "ECHO", false},
      {d + "echo.jdx", InputKind::kJamBase, d + "echo", "ECHO", false},
      {d + "UP", InputKind::kJamBase, d + "UP", "UP", false},
      {d + "fake.jdt", InputKind::kJamBase, d + "fake", "FAKE", true},
      {d, InputKind::kMsgFolder, d, "", false},
      {packet, InputKind::kPacket, packet, "", false},
      {d + "saved.txt", InputKind::kText, "", "", false},
      {d + "named.pkt", InputKind::kText, "", "", false},
      {d + "missing", InputKind::kText, "", "", false},
      {"-", InputKind::kText, "", "", false},
  };
  for (const Case& c : cases) {
    const InputForm form = RecogniseInput(c.name);
    EXPECT_EQ(form.kind, c.kind) << c.name;
    EXPECT_EQ(form.path, c.path) << c.name;
    if (c.kind != InputKind::kMsgFolder) {
      EXPECT_EQ(form.area, c.area) << c.name;
    }
    EXPECT_EQ(!form.problem.empty(), c.problem) << c.name;
  }
  // The files of a base named in upper case: where names keep their letter
  // case, only the upper-case name leads to them.
  const std::string up_header = JamFileName(RecogniseInput(d + "UP"), "jhr");
  EXPECT_FALSE(platform::RealPath(up_header).empty()) << up_header;
  EXPECT_EQ(platform::RealPath(up_header), platform::RealPath(d + "UP.JHR"));
}

}  // namespace
}  // namespace quillet
