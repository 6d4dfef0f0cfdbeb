/*
 * Runs the file functions of the platform layer against real files, handles and pipes on Windows,
 * and checks what they did through read-backs or direct Win32 calls. Paths go in as narrow
 * strings, and HostPath gives the wide form that the Win32 calls need. The tests that make files
 * each build them under a TempDir of their own, so they share no files. A status of 0 means
 * success, and ASSERT guards the steps that later lines depend on.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/wide_text_windows.h"
#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

// The temporary directory as Windows names it: a drive letter and
// backslashes.
std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(FileSystemWindowsTest, BothSeparatorsDriveLettersAndUncPathsNameTheSameFile) {
  testing::TempDir dir;
  dir.Write("sub/file.txt", "bytes");
  const std::string slashed = dir.File("sub/file.txt");
  const std::string native = Backslashed(slashed);
  // The share name below takes the drive letter from native[0] and the rest from position 2, so
  // the path must begin with a letter and a colon: "C:\t\f" becomes "\\localhost\C$\t\f".
  ASSERT_GE(native.size(), 3u);
  ASSERT_EQ(native[1], ':') << native;
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(slashed, bytes), 0);
  EXPECT_EQ(bytes, "bytes");
  EXPECT_EQ(ReadWholeFile(native, bytes), 0);
  EXPECT_EQ(bytes, "bytes");
  // The administrative share of the drive names the same file.
  const std::string unc = std::string("\\\\localhost\\") + native[0] + "$" + native.substr(2);
  // Whether the share exists and may be read depends on the machine and the account, so a failure
  // here skips the test and does not fail it.
  if (ReadWholeFile(unc, bytes) != 0) GTEST_SKIP() << "no administrative share on " << unc;
  EXPECT_EQ(bytes, "bytes");
}

TEST(FileSystemWindowsTest, NamesInUtf8AndTheConsolesCodePageReachTheWideApi) {
  testing::TempDir dir;
  // "Почта.txt" in UTF-8.
  const std::string utf8 = "\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0.txt";
  ASSERT_EQ(AppendToFile(dir.File(utf8), "x"), 0);
  const std::wstring wide = HostPath(dir.File(utf8));
  // The pair D0 9F decodes to U+041F, the first letter sought here. Finding the whole name shows
  // that the bytes were decoded as UTF-8 and not widened one by one.
  EXPECT_NE(wide.find(L"\u041F\u043E\u0447\u0442\u0430.txt"), std::wstring::npos);
  // Windows itself is asked for the wide name, since a wrong conversion used for both writing and
  // reading would agree with itself.
  EXPECT_NE(::GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  // Bytes that are no UTF-8 are taken in the console's (or the OEM) code
  // page, and name a file all the same.
  const std::string legacy = "\x8F\xAE\xE7\xE2\xA0.txt";
  // 0x8F is a continuation byte and cannot begin a UTF-8 sequence.
  EXPECT_FALSE(IsValidUtf8(legacy));
  ASSERT_EQ(AppendToFile(dir.File(legacy), "y"), 0);
  std::string bytes;
  // Only the round trip is checked, because the wide name depends on the machine's code page.
  EXPECT_EQ(ReadWholeFile(dir.File(legacy), bytes), 0);
  EXPECT_EQ(bytes, "y");
}

TEST(FileSystemWindowsTest, PathsBeyondTheClassicLimitWork) {
  testing::TempDir dir;
  std::string deep = dir.path();
  const std::string part(60, 'd');
  // Each level adds 61 characters, so six add 366 and pass the classic limit of 260 (MAX_PATH)
  // however short the temporary path is. A parent has to exist before its child can be made.
  for (int i = 0; i < 6; ++i) {
    deep += part + "/";
    ASSERT_EQ(MakeHostDirectory(deep), 0) << deep.size();
  }
  const std::string file = deep + "long.txt";
  ASSERT_GT(file.size(), 300u);
  ASSERT_EQ(AppendToFile(file, "far"), 0);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(file, bytes), 0);
  EXPECT_EQ(bytes, "far");
  EXPECT_TRUE(IsReadableFile(file));
  EXPECT_EQ(DeleteHostFile(file), 0);
}

TEST(FileSystemWindowsTest, ReadOnlyFilesAreDeletedAndRenamedOver) {
  testing::TempDir dir;
  dir.Write("readonly.txt", "old");
  dir.Write("new.txt", "new");
  const std::wstring readonly = HostPath(dir.File("readonly.txt"));
  // The plain Win32 delete refuses a file with this attribute, so DeleteHostFile has to deal with
  // it.
  ASSERT_NE(::SetFileAttributesW(readonly.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_EQ(DeleteHostFile(dir.File("readonly.txt")), 0);
  EXPECT_EQ(::GetFileAttributesW(readonly.c_str()), INVALID_FILE_ATTRIBUTES);
  dir.Write("target.txt", "target");
  EXPECT_EQ(RenameHostFile(dir.File("new.txt"), dir.File("target.txt")), 0);
  EXPECT_EQ(dir.Read("target.txt"), "new");
}

TEST(FileSystemWindowsTest, AppendingWritesAtTheEndAndMayCutTheFileBack) {
  testing::TempDir dir;
  dir.Write("out.txt", "first\r\n");
  HostFile file;
  ASSERT_EQ(OpenHostFile(dir.File("out.txt"), HostOpen::kAppend, file), 0);
  char last[2] = {};
  std::size_t got = 0;
  // "first\r\n" is 7 bytes long, so offset 5 leaves exactly the two bytes of the line end.
  ASSERT_EQ(ReadHostFileAt(file, 5, last, 2, got), 0);
  EXPECT_EQ(std::string(last, got), "\r\n");
  // The read at offset 5 must not move the place of this write: 7 bytes and 8 more give the 15
  // checked below.
  EXPECT_EQ(WriteHostFile(file, "second\r\n"), 0);
  std::uint64_t size = 0;
  EXPECT_EQ(HostFileSize(file, size), 0);
  EXPECT_EQ(size, 15u);
  EXPECT_EQ(TruncateHostFile(file, 7), 0);
  // After the cut the end is at 7. A write still placed at 15 would leave a gap between the two
  // lines.
  EXPECT_EQ(WriteHostFile(file, "third\r\n"), 0);
  EXPECT_EQ(CloseHostFile(file), 0);
  EXPECT_EQ(dir.Read("out.txt"), "first\r\nthird\r\n");
}

TEST(FileSystemWindowsTest, TheStandardStreamsAndTheProgramsOwnPath) {
  HostFile file;
  ASSERT_EQ(OpenHostFile("", HostOpen::kAppend, file), 0);
  EXPECT_TRUE(file.standard);
  // The descriptor carries the Windows handle value narrowed to int; handles have only 32
  // significant bits, so nothing is lost.
  EXPECT_EQ(file.descriptor,
            static_cast<int>(reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_OUTPUT_HANDLE))));
  EXPECT_EQ(CloseHostFile(file), 0);
  const std::string path = ExecutablePath();
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path.substr(1, 2), ":/") << path;
  EXPECT_EQ(path.find('\\'), std::string::npos) << path;
  EXPECT_TRUE(IsReadableFile(path));
  const std::string here = CurrentDirectory();
  EXPECT_EQ(here.substr(1, 2), ":/") << here;
}

TEST(FileSystemWindowsTest, EveryNameOfAFileIsThatFileAndNoOtherOne) {
  testing::TempDir dir;
  dir.Write("sub/file.txt", "bytes");
  dir.Write("other.txt", "bytes");
  const std::string file = dir.File("sub/file.txt");
  // A hard link is a second directory entry for one file, so comparing path texts cannot find the
  // match. The new name comes first in this call.
  ASSERT_TRUE(
      ::CreateHardLinkW(HostPath(dir.File("hard.txt")).c_str(), HostPath(file).c_str(), nullptr));
  const FileIdentity identity = IdentifyFile(file);
  ASSERT_EQ(identity.kind, FileIdentity::Kind::kRegular);
  std::string upper = Backslashed(dir.File("SUB/FILE.TXT"));
  for (const std::string& name :
       {Backslashed(file), dir.File("sub/../sub/./file.txt"), dir.File("hard.txt"), upper}) {
    EXPECT_TRUE(SameFile(identity, IdentifyFile(name))) << name;
  }
  // Both files hold the same bytes, so equal content must not count as the same file.
  EXPECT_FALSE(SameFile(identity, IdentifyFile(dir.File("other.txt"))));
  // A file not made yet is known by its path, whichever separators name it.
  const FileIdentity missing = IdentifyFile(dir.File("new/out.txt"));
  // The directory "new" does not exist either, so the identity has to work without a parent to
  // look up.
  EXPECT_EQ(missing.kind, FileIdentity::Kind::kMissing);
  EXPECT_TRUE(SameFile(missing, IdentifyFile(Backslashed(dir.File("new/out.txt")))));
  EXPECT_FALSE(SameFile(missing, identity));
}

TEST(FileSystemWindowsTest, APipeIsWaitedForAndAFileSharesTargetOnlyWithItself) {
  testing::TempDir dir;
  HostFile file;
  ASSERT_EQ(OpenHostFile(dir.File("out.txt"), HostOpen::kAppend, file), 0);
  HostFile other;
  ASSERT_EQ(OpenHostFile(dir.File("other.txt"), HostOpen::kAppend, other), 0);
  HostFile again;
  // This second handle has another value but the same file, which is what SharesTarget must
  // recognise below. The append open above has already created the file.
  ASSERT_EQ(OpenHostFile(dir.File("out.txt"), HostOpen::kRead, again), 0);
  EXPECT_TRUE(IsRegularHostFile(file));
  // The file is empty, yet a regular file never makes a reader wait, so even a timeout of 0
  // reports it ready.
  EXPECT_TRUE(WaitForInput(again, 0));

  // Standard error on another handle of the same file, then on another file.
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  const auto handle = [](const HostFile& f) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(f.descriptor));
  };
  ::SetStdHandle(STD_ERROR_HANDLE, handle(again));
  // The answers are kept and checked only once the original handle is back, so no check runs while
  // standard error is redirected.
  const bool same = SharesTarget(file, StandardStream::kError);
  ::SetStdHandle(STD_ERROR_HANDLE, handle(other));
  const bool different = SharesTarget(file, StandardStream::kError);
  ::SetStdHandle(STD_ERROR_HANDLE, error);
  EXPECT_TRUE(same);
  EXPECT_FALSE(different);

  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_NE(::CreatePipe(&read_end, &write_end, nullptr, 0), 0);
  HostFile pipe;
  // The pipe end is only lent to this HostFile; the test closes it through CloseHandle.
  pipe.descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(read_end));
  EXPECT_FALSE(IsRegularHostFile(pipe));
  EXPECT_FALSE(WaitForInput(pipe, 20));  // nothing written yet
  DWORD written = 0;
  ASSERT_NE(::WriteFile(write_end, "x", 1, &written, nullptr), 0);
  EXPECT_TRUE(WaitForInput(pipe, 20));
  char byte = 0;
  std::size_t got = 0;
  // Taking the only byte empties the pipe, so the last wait can succeed only because the write end
  // is closed.
  ASSERT_EQ(ReadHostFile(pipe, &byte, 1, got), 0);
  ::CloseHandle(write_end);
  EXPECT_TRUE(WaitForInput(pipe, 20));  // the end: a read would not wait
  ::CloseHandle(read_end);
  EXPECT_EQ(CloseHostFile(file), 0);
  EXPECT_EQ(CloseHostFile(other), 0);
  EXPECT_EQ(CloseHostFile(again), 0);
}

}  // namespace
}  // namespace quillet::platform
