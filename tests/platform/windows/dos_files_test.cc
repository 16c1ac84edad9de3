// The file layer on Windows: names, attributes and error numbers are the
// system's own, and a text file replaces another only when whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "found.h"
#include "dos_files.h"
#include "file_failure.h"
#include "temp_dir.h"
#include "win_text.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::EntryCount;
using test::WriteFile;

// The tests use bare names and count entries in dir_, so they depend on the temporary directory
// being the current one.
class DosFilesWinTest : public ::testing::Test {
 protected:
  test::ScopedTempDir dir_;
};

// Each failure gives its number and notes why: the refusals in their own
// words, the rest in Windows' text for its error code.
TEST_F(DosFilesWinTest, FailedOpensGiveWindowsErrorNumbersAndTheirReasons) {
  WriteFile("LOCKED.DAT", "old");
  test::MakeReadOnly("LOCKED.DAT");
  fs::create_directory("FOLDER");
  const std::string here = fs::current_path().string() + "\\";
  const std::string read_only = "marked read-only (the file's read-only attribute)";
  enum class Op { kRead, kReadWrite, kCreate };
  const struct {
    const char* name;
    Op op;
    int error;
    std::string why;
  } cases[] = {
      {"MISSING.DAT", Op::kRead, 2,
       "MISSING.DAT (" + here + "MISSING.DAT): " + WindowsErrorText(2)},
      {"NOWHERE\\FILE.DAT", Op::kRead, 3, "NOWHERE\\FILE.DAT: directory NOWHERE does not exist"},
      {"NOWHERE/FILE.DAT", Op::kCreate, 3, "NOWHERE/FILE.DAT: directory NOWHERE does not exist"},
      {"FOLDER", Op::kRead, 5, "FOLDER (" + here + "FOLDER): is a directory"},
      {"FOLDER", Op::kCreate, 5, "FOLDER (" + here + "FOLDER): is a directory"},
      {"LOCKED.DAT", Op::kReadWrite, 5, "LOCKED.DAT (" + here + "LOCKED.DAT): " + read_only},
      {"locked.dat", Op::kCreate, 5, "locked.dat (" + here + "locked.dat): " + read_only},
      {"C:\\..\\X.DAT", Op::kCreate, 3, "C:\\..\\X.DAT: \"..\" leads above the root of the drive"},
      {"", Op::kRead, 2, ": the name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetFileFailure();
    DosFile file;
    const int error = c.op == Op::kRead        ? file.OpenRead(test::ToRead(c.name))
                      : c.op == Op::kReadWrite ? file.OpenReadWrite(test::ToRead(c.name))
                                               : file.Create(test::ToReplace(c.name));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(DescribeFileFailure(), c.why);
  }
  EXPECT_EQ(ReadFile("LOCKED.DAT"), "old");
  EXPECT_EQ(EntryCount(dir_.path()), 2);
}

// Whether `name` stands for the file open as `open_name`, as a bulletin is
// compared with the files a run has open.
bool Same(std::string_view name, std::string_view open_name) {
  DosFile file;
  if (file.OpenRead(test::ToRead(open_name)) != 0) return false;
  std::optional<FileId> at_name;
  EXPECT_EQ(FileIdAt(test::ToRead(name), &at_name), 0);
  return at_name == file.Id();
}

// The same file under two names: case and separators do not matter.
TEST_F(DosFilesWinTest, SameFileComparesTheFilesNotTheNames) {
  WriteFile("KSUMMA.CFG", "record");
  WriteFile("OTHER.CFG", "record");
  fs::create_directory("SUB");
  const std::string full = fs::current_path().string() + "\\ksumma.cfg";
  EXPECT_TRUE(Same("KSUMMA.CFG", full));
  EXPECT_TRUE(Same("SUB\\..\\ksumma.cfg", "./KSUMMA.CFG"));
  EXPECT_FALSE(Same("KSUMMA.CFG", "OTHER.CFG"));
  EXPECT_FALSE(Same("MISSING.CFG", "KSUMMA.CFG"));
}

TEST_F(DosFilesWinTest, NamesTakeDriveLettersEitherSeparatorAndAnyCase) {
  WriteFile("callers.log", "log");
  fs::create_directory("Logs");
  WriteFile("Logs/node1.log", "node");
  const std::string root = fs::current_path().string();
  ASSERT_EQ(root[1], ':') << root;
  for (const std::string& name : {std::string("CALLERS.LOG"), root + "\\Callers.Log",
                                  std::string("logs/NODE1.LOG"), std::string("LOGS\\node1.log")}) {
    DosFile file;
    ASSERT_EQ(file.OpenRead(test::ToRead(name)), 0) << name;
    std::uint64_t size = 0;
    ASSERT_EQ(file.Size(&size), 0);
    EXPECT_GT(size, 0u) << name;
  }
}

TEST_F(DosFilesWinTest, AReadOnlyBulletinIsRefusedAndKept) {
  WriteFile("BULLETIN.ANS", "old");
  test::MakeReadOnly("BULLETIN.ANS");
  TextWriter out;
  EXPECT_EQ(out.Create(test::ToReplace("BULLETIN.ANS")), 5);
  EXPECT_EQ(out.Write("new"), 103);
  EXPECT_EQ(ReadFile("BULLETIN.ANS"), "old");
  EXPECT_EQ(EntryCount(dir_.path()), 1);
}

// A bulletin made read-only while the new one is written keeps its bytes,
// and the new file is removed.
TEST_F(DosFilesWinTest, AFailedReplaceLeavesTheOldFileAndNoNewOne) {
  WriteFile("BULLETIN.ANS", "old");
  TextWriter out;
  ASSERT_EQ(out.Create(test::ToReplace("BULLETIN.ANS")), 0);
  ASSERT_EQ(out.WriteLn("new"), 0);
  test::MakeReadOnly("BULLETIN.ANS");
  EXPECT_EQ(out.Close(), 5);
  EXPECT_EQ(ReadFile("BULLETIN.ANS"), "old");
  EXPECT_EQ(EntryCount(dir_.path()), 1);
}

TEST_F(DosFilesWinTest, ADeviceIsWrittenAsItIs) {
  TextWriter out;
  ASSERT_EQ(out.Create(test::ToReplace("NUL")), 0);
  ASSERT_EQ(out.WriteLn("gone"), 0);
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(EntryCount(dir_.path()), 0);
}

}  // namespace
}  // namespace ks
