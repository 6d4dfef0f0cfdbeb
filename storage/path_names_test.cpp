/*
 * Checks the path functions on literal strings, so no file has to exist for the splitting,
 * extension and separator cases. One table feeds the same path to four functions, which shows that
 * they agree on where the directory ends and the extension begins. The last test compares the
 * program and current directories with what the platform layer reports.
 */
#include "storage/path_names.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace quillet {
namespace {

// One input path and the result expected from each of the four functions.
struct PathCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* ext;
  const char* backup;
};

TEST(PathNamesTest, SplitsPathsIntoTheirParts) {
  // DirPart adds a '/' to a bare drive, so D:FILE gives D:/, while BackupName edits the original
  // path and gives D:FILE.~ without it. In /home/u/.profile the dot is at offset 8, exactly where
  // the name starts, so it begins no extension. The colon in report:2024.txt is at offset 6, too
  // far in for a drive.
  const PathCase cases[] = {
      {"/etc/jestsift.ini", "", "/etc/", ".ini", "/etc/jestsift.~in"},
      {"jestsift.ini", "", "", ".ini", "jestsift.~in"},
      {"NOTES", "", "", "", "NOTES.~"},
      {"A.B", "", "", ".B", "A.~B"},
      {"C:\\TOOLS\\JESTSIFT.EXE", "C:", "C:\\TOOLS\\", ".EXE", "C:\\TOOLS\\JESTSIFT.~EX"},
      {"D:FILE", "D:", "D:/", "", "D:FILE.~"},
      {"C:FILE.TXT", "C:", "C:/", ".TXT", "C:FILE.~TX"},
      {"\\DIR\\FILE", "", "\\DIR\\", "", "\\DIR\\FILE.~"},
      {"dir.d/name", "", "dir.d/", "", "dir.d/name.~"},
      {"mixed\\dir/file.x", "", "mixed\\dir/", ".x", "mixed\\dir/file.~x"},
      {"/home/u/.profile", "", "/home/u/", "", "/home/u/.profile.~"},
      {"archive.tar.gz", "", "", ".gz", "archive.tar.~gz"},
      {"Very Long Name.Text", "", "", ".Text", "Very Long Name.~Te"},
      {"report:2024.txt", "", "", ".txt", "report:2024.~tx"},
      {"/", "", "/", "", "/.~"},
      {"", "", "", "", ".~"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(DrivePart(c.path), c.drive) << c.path;
    EXPECT_EQ(DirPart(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtPart(c.path), c.ext) << c.path;
    EXPECT_EQ(BackupName(c.path), c.backup) << c.path;
  }
}

TEST(PathNamesTest, ChangeExtReplacesOnlyTheExtension) {
  EXPECT_EQ(ChangeExt("C:\\TOOLS\\JESTSIFT.EXE", ".ini"), "C:\\TOOLS\\JESTSIFT.ini");
  EXPECT_EQ(ChangeExt("/opt/quillet/jestsift", ".ini"), "/opt/quillet/jestsift.ini");
  EXPECT_EQ(ChangeExt("/opt/VeryLongName.txt", "log"), "/opt/VeryLongName.log");
  EXPECT_EQ(ChangeExt("notes.txt", ".~INI"), "notes.~INI");  // no 4-character cut
  EXPECT_EQ(ChangeExt("a.b.c", ".d"), "a.b.d");
  EXPECT_EQ(ChangeExt("my.dir/file", ".log"), "my.dir/file.log");
  // An empty extension still gets its dot, so this does not strip the extension completely.
  EXPECT_EQ(ChangeExt("file.txt", ""), "file.");
}

TEST(PathNamesTest, TrailingSeparators) {
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("/tmp"), "/tmp/");
  EXPECT_EQ(AddBackslash("/tmp/"), "/tmp/");
  EXPECT_EQ(AddBackslash("C:\\DIR\\"), "C:\\DIR\\");
  EXPECT_EQ(AddBackslash(std::string(300, 'd')), std::string(300, 'd') + "/");
  EXPECT_EQ(RemoveBackslash("ABC\\"), "ABC");
  EXPECT_EQ(RemoveBackslash("/a/"), "/a");
  EXPECT_EQ(RemoveBackslash("/"), "/");
  // The root length is the drive's 2 characters plus 1, and a text of 3 is not longer than that,
  // so the separator stays.
  EXPECT_EQ(RemoveBackslash("C:\\"), "C:\\");
  EXPECT_EQ(RemoveBackslash("C:/DIR/"), "C:/DIR");
  EXPECT_EQ(RemoveBackslash("dir"), "dir");
  EXPECT_EQ(RemoveBackslash(""), "");
}

TEST(PathNamesTest, ProgramAndCurrentDirectories) {
  const std::string program = ProgramPath();
  EXPECT_EQ(program, platform::ExecutablePath());
  ASSERT_FALSE(program.empty());
  // With no '/' in the path, rfind + 1 would wrap to 0 and expect an empty directory.
  EXPECT_EQ(ProgramDir(), program.substr(0, program.rfind('/') + 1));
  const std::string current = CurrentDir();
  EXPECT_EQ(current.back(), '/');
  EXPECT_EQ(current, AddBackslash(platform::CurrentDirectory()));
}

}  // namespace
}  // namespace quillet
