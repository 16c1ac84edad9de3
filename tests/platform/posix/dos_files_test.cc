/*
 * Checks on a POSIX host how DOS names become host paths and how host failures become DOS error
 * numbers. A name is resolved through the drive map loaded from KSUMMA_DRIVES, with its components
 * matched to the disk whatever their case; the file is then opened, or replaced at Close. A
 * failure leaves a note that DescribeFileFailure turns into text. The drive map and that note
 * outlast a single call, so the fixture restores the map and a test that compares messages clears
 * the note first.
 */
#include "dos_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dos_name.h"
#include "dos_path.h"
#include "drive_map.h"
#include "environment.h"
#include "file_failure.h"
#include "file_size_limit.h"
#include "found.h"
#include "mapped_drives.h"
#include "temp_dir.h"

namespace ks {
namespace {

// The host path of `name`, or its error with the reason noted as a step on
// the file notes it.
int Resolve(std::string_view name, std::string* host) {
  std::string why;
  const int error = ResolveDosPath(name, host, &why);
  // Only a failure writes a note, so after a success DescribeFileFailure may still tell of an
  // earlier name.
  if (error != 0) NoteFileFailure(name, "", why);
  return error;
}

namespace fs = std::filesystem;
using test::MakeReadOnly;
using test::MapDrives;
using test::ReadFile;
using test::EntryCount;
using test::WriteFile;

// A scratch current directory, with KSUMMA_DRIVES put back as it was and
// the drive map loaded from it again.
class DosFilesPosixTest : public ::testing::Test {
 protected:
  // Runs before a test maps drives of its own. The value is copied because the text getenv points
  // to may change once the variable is set again; an unset variable stays nullopt.
  DosFilesPosixTest() {
    if (const char* drives = getenv("KSUMMA_DRIVES")) saved_drives_ = drives;
  }
  // The body runs before the members are destroyed, so the saved value is still there to load.
  ~DosFilesPosixTest() override { MapDrives(saved_drives_); }

  test::ScopedTempDir dir_;
  std::optional<std::string> saved_drives_;
};

enum class Op { kOpenRead, kOpenReadWrite, kCreate };

// Returns the error of the open alone. The file is dropped without Close, so a Create that
// succeeds here replaces nothing.
int Attempt(Op op, std::string_view name) {
  DosFile file;
  switch (op) {
    case Op::kOpenRead:
      return file.OpenRead(test::ToRead(name));
    case Op::kOpenReadWrite:
      return file.OpenReadWrite(test::ToRead(name));
    case Op::kCreate:
      return file.Create(test::ToReplace(name));
  }
  // Not reached for the three values of Op; -1 matches no error number in the tables.
  return -1;
}

TEST_F(DosFilesPosixTest, FailedOpensGiveDosErrorNumbers) {
  WriteFile("ro.dat", "keep");
  MakeReadOnly("ro.dat");
  WriteFile("plain.dat", "x");
  fs::create_directory("sub");
  MapDrives("C=" + dir_.path().string());
  // A missing last component gives 2, as does an empty name. A missing directory, a file used as
  // one, an unmapped drive or a climb above the drive's root gives 3. A directory, or a read-only
  // file opened for writing, gives 5.
  struct Case {
    Op op;
    const char* name;
    int error;
  } const cases[] = {
      {Op::kOpenRead, "missing.dat", 2},
      {Op::kOpenReadWrite, "C:\\MISSING.DAT", 2},
      {Op::kOpenRead, "", 2},
      {Op::kCreate, "", 2},
      {Op::kOpenRead, "nodir\\x.dat", 3},
      {Op::kCreate, "nodir\\x.dat", 3},
      {Op::kCreate, "C:\\NODIR\\X.DAT", 3},
      {Op::kCreate, "plain.dat\\x.dat", 3},
      {Op::kOpenRead, "Q:\\X.DAT", 3},
      {Op::kCreate, "q:x.dat", 3},
      {Op::kOpenRead, "C:\\..\\X.DAT", 3},
      {Op::kOpenRead, "ro.dat", 0},
      {Op::kOpenReadWrite, "ro.dat", 5},
      {Op::kCreate, "ro.dat", 5},
      {Op::kCreate, "RO.DAT", 5},
      {Op::kOpenRead, "sub", 5},
      {Op::kOpenReadWrite, "SUB", 5},
      {Op::kCreate, "sub\\", 5},
      {Op::kCreate, "C:", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(static_cast<int>(c.op)));
    EXPECT_EQ(Attempt(c.op, c.name), c.error);
  }
  EXPECT_EQ(ReadFile("ro.dat"), "keep");
  EXPECT_FALSE(fs::exists("nodir"));
  // ro.dat, plain.dat and sub: no failed Create left a file behind.
  EXPECT_EQ(EntryCount(dir_.path()), 3);
}

TEST_F(DosFilesPosixTest, DriveLettersMapToHostDirectoriesWhateverTheCase) {
  fs::create_directories("bbs/TriBBS");
  WriteFile("bbs/TriBBS/callers.log", "log");
  MapDrives("D=/nonexistent-ksumma-drive;c=" + (dir_.path() / "bbs").string());
  // Paths are compared in canonical form, since the host path may be spelled in more than one way
  // and still lead to the same file.
  const fs::path log = fs::canonical("bbs/TriBBS/callers.log");
  for (const char* name :
       {"C:\\TRIBBS\\CALLERS.LOG", "c:/tribbs/Callers.Log", "C:\\TriBBS/\\CALLERS.LOG",
        "C:TRIBBS\\CALLERS.LOG", "C:\\.\\TRIBBS\\..\\tribbs\\CALLERS.LOG"}) {
    SCOPED_TRACE(name);
    std::string host;
    ASSERT_EQ(Resolve(name, &host), 0);
    EXPECT_EQ(fs::canonical(host), log);
    DosFile file;
    EXPECT_EQ(file.OpenRead(test::ToRead(name)), 0);
  }
  std::string host;
  // A bare drive letter stands for the directory it is mapped to.
  EXPECT_EQ(Resolve("C:", &host), 0);
  EXPECT_EQ(fs::canonical(host), fs::canonical("bbs"));
  // D is mapped, but to a directory that does not exist; E is not mapped at all. Both read as path
  // not found.
  EXPECT_EQ(Resolve("D:\\CALLERS.LOG", &host), 3);
  EXPECT_EQ(Resolve("E:\\CALLERS.LOG", &host), 3);
}

TEST_F(DosFilesPosixTest, NamesWithoutADriveAreHostPaths) {
  fs::create_directories("bbs/TriBBS");
  WriteFile("bbs/TriBBS/callers.log", "log");
  std::string host;
  ASSERT_EQ(Resolve("BBS\\tribbs/CALLERS.LOG", &host), 0);
  // The result takes its spelling from the disk, not from the name asked for.
  EXPECT_EQ(host, "bbs/TriBBS/callers.log");
  std::string rooted = dir_.path().string() + "\\BBS\\TRIBBS\\CALLERS.LOG";
  std::replace(rooted.begin(), rooted.end(), '/', '\\');
  // Guards the test itself: a long scratch path could push the name past the limit, and the
  // characters beyond it would not count.
  ASSERT_LE(rooted.size(), kMaxNameLength);
  ASSERT_EQ(Resolve(rooted, &host), 0);
  EXPECT_EQ(host, (dir_.path() / "bbs/TriBBS/callers.log").string());
  // ".." cancels TRIBBS, and as New.Ans does not exist, it keeps the case it was given.
  ASSERT_EQ(Resolve("bbs\\TRIBBS\\..\\New.Ans", &host), 0);
  EXPECT_EQ(host, "bbs/New.Ans");
}

TEST_F(DosFilesPosixTest, CreateReplacesAFileOfAnyCaseAndTruncatesIt) {
  fs::create_directory("Bull");
  // Longer than the three bytes written later, so any remains of the old text would show.
  WriteFile("Bull/KSumma.Ans", "an older and longer bulletin");
  DosFile file;
  ASSERT_EQ(file.Create(test::ToReplace("BULL\\KSUMMA.ANS")), 0);
  std::uint64_t size = 99;
  EXPECT_EQ(file.Size(&size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(file.WriteAll("new", 3), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadFile("Bull/KSumma.Ans"), "new");
  EXPECT_EQ(EntryCount("Bull"), 1);

  // The directory keeps its spelling on disk, while the new file is named as written.
  ASSERT_EQ(file.Create(test::ToReplace("bull\\Plain.Asc")), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_TRUE(fs::exists("Bull/Plain.Asc"));
}

// What Create does with each kind of thing at the name: a file or a symlink
// is replaced by a new file at Close (the link's target left alone), a
// character device is written in place, and what could block or is no file
// is refused with 5 at once, before anything is opened.
TEST_F(DosFilesPosixTest, CreateReplacesFilesAndLinksWritesDevicesAndRefusesTheRest) {
  WriteFile("target.dat", "the link's target");
  fs::create_symlink("target.dat", "link.dat");
  // A link to nothing is replaced like any other; following it would create nowhere.dat, which is
  // checked below.
  fs::create_symlink("nowhere.dat", "dangling.dat");
  fs::create_symlink("sub", "dirlink");
  fs::create_directory("sub");
  // Opening a fifo for writing waits for a reader, and there is none here, so a Create that opened
  // it would hang the test.
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A relative path, so bind makes the socket's entry in the scratch directory.
  std::strcpy(address.sun_path, "sock");
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    int error;
    bool regular_after;  // a regular file holding the new bytes
  } const cases[] = {
      {"link.dat", 0, true}, {"dangling.dat", 0, true}, {"/dev/null", 0, false}, {"fifo", 5, false},
      {"sock", 5, false},    {"sub", 5, false},         {"dirlink", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosFile file;
    ASSERT_EQ(file.Create(test::ToReplace(c.name)), c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(file.WriteAll("new", 3), 0);
    EXPECT_EQ(file.Close(), 0);
    // symlink_status does not follow links, so a link that survived would not pass for a regular
    // file.
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(c.name)), c.regular_after);
    if (c.regular_after) {
      EXPECT_EQ(ReadFile(c.name), "new");
    }
  }
  // Closing the socket does not remove its entry, which is still one of the seven counted below.
  close(sock);
  EXPECT_EQ(ReadFile("target.dat"), "the link's target");
  EXPECT_FALSE(fs::exists("nowhere.dat"));
  EXPECT_EQ(fs::status("fifo").type(), fs::file_type::fifo);
  EXPECT_EQ(EntryCount(dir_.path()), 7);  // no new file left behind
}

// Until Close the old file is untouched; a failed write or a file dropped
// unclosed leaves it as it was and removes the new one. A replacement keeps
// the old file's permission bits.
TEST_F(DosFilesPosixTest, TheOldFileStaysUntilAWholeNewOneReplacesIt) {
  WriteFile("bull.asc", "old");
  fs::permissions("bull.asc", fs::perms(0640));
  {
    // Goes out of scope without Close, which must discard the new file.
    DosFile dropped;
    ASSERT_EQ(dropped.Create(test::ToReplace("BULL.ASC")), 0);
    EXPECT_EQ(dropped.WriteAll("partial", 7), 0);
    EXPECT_EQ(ReadFile("bull.asc"), "old");
  }
  EXPECT_EQ(EntryCount(dir_.path()), 1);
  {
    // Declared before the file, so the limit still holds while the failed file is discarded.
    const test::FileSizeLimit limit(4);
    DosFile failed;
    ASSERT_EQ(failed.Create(test::ToReplace("BULL.ASC")), 0);
    EXPECT_EQ(failed.WriteAll("longer", 6), 101);  // four bytes fitted
    // Close reports the earlier write error again instead of putting the cut file in place.
    EXPECT_EQ(failed.Close(), 101);
  }
  EXPECT_EQ(ReadFile("bull.asc"), "old");
  EXPECT_EQ(EntryCount(dir_.path()), 1);
  DosFile file;
  ASSERT_EQ(file.Create(test::ToReplace("BULL.ASC")), 0);
  EXPECT_EQ(file.WriteAll("new", 3), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadFile("bull.asc"), "new");
  EXPECT_EQ(fs::status("bull.asc").permissions(), fs::perms(0640));
  EXPECT_EQ(EntryCount(dir_.path()), 1);
}

// ".." drops the component before it by name, so a symlink on the way
// cannot lead out of a drive, and never climbs above the drive's root.
TEST_F(DosFilesPosixTest, DotDotGoesBackByNameAndStaysOnTheDrive) {
  fs::create_directories("outside/drive");
  fs::create_directories("elsewhere/deep");
  // The host itself would take LINK/.. to elsewhere, the parent of the link's target; going back
  // by name gives the drive's root.
  fs::create_directory_symlink(dir_.path() / "elsewhere/deep", "outside/drive/LINK");
  MapDrives("C=" + (dir_.path() / "outside/drive").string());
  std::string host;
  ASSERT_EQ(Resolve("C:\\LINK\\..\\X.ANS", &host), 0);
  EXPECT_EQ(host, (dir_.path() / "outside/drive/X.ANS").string());
  // The first ".." drops LINK, the second has nothing left to drop and is refused.
  EXPECT_EQ(Resolve("C:\\LINK\\..\\..\\X.ANS", &host), 3);
  EXPECT_EQ(DescribeFileFailure(),
            "C:\\LINK\\..\\..\\X.ANS: \"..\" leads above the root of the drive");
}

// Entries are trimmed of spaces and "C:=" reads as "C="; the rest is named.
TEST_F(DosFilesPosixTest, DriveEntriesAreReadLeniently) {
  fs::create_directory("c");
  fs::create_directory("d");
  // Holds two usable entries, a blank one and three malformed ones. The blank one is passed over
  // without a note.
  MapDrives(" C: = " + (dir_.path() / "c").string() + " ; ;d=" + (dir_.path() / "d").string() +
            ";junk;CD=/x;=/y");
  std::string host;
  ASSERT_EQ(Resolve("C:\\A", &host), 0);
  EXPECT_EQ(host, (dir_.path() / "c/A").string());
  ASSERT_EQ(Resolve("D:\\A", &host), 0);
  EXPECT_EQ(host, (dir_.path() / "d/A").string());
  EXPECT_EQ(DriveNotes(),
            (std::vector<std::string>{
                "KSUMMA_DRIVES entry \"junk\" is not of the form C=/dir; ignored",
                "KSUMMA_DRIVES entry \"CD=/x\" is not of the form C=/dir; ignored",
                "KSUMMA_DRIVES entry \"=/y\" is not of the form C=/dir; ignored"}));
  EXPECT_EQ(Resolve("E:\\A", &host), 3);
  EXPECT_EQ(DescribeFileFailure(), "E:\\A: drive E: is not mapped in KSUMMA_DRIVES");
}

// Each failure names the file, the absolute host path and the reason.
TEST_F(DosFilesPosixTest, AFailureSaysWhichFileAndWhy) {
  WriteFile("ro.dat", "keep");
  MakeReadOnly("ro.dat");
  fs::create_directory("sub");
  const std::string here = dir_.path().string();
  // The message has the name as asked for, then the host path with the spelling on disk. An empty
  // name has no host path, so its message starts at the colon.
  struct Case {
    Op op;
    const char* name;
    std::string why;
  } const cases[] = {
      {Op::kOpenRead, "gone.dat", "gone.dat (" + here + "/gone.dat): No such file or directory"},
      {Op::kOpenReadWrite, "RO.DAT",
       "RO.DAT (" + here + "/ro.dat): marked read-only (the owner-write bit is off)"},
      {Op::kCreate, "ro.dat",
       "ro.dat (" + here + "/ro.dat): marked read-only (the owner-write bit is off)"},
      {Op::kCreate, "SUB", "SUB (" + here + "/sub): is a directory"},
      {Op::kOpenRead, "", ": the name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an attempt that noted nothing would be judged by the message of the case
    // before it.
    ForgetFileFailure();
    EXPECT_NE(Attempt(c.op, c.name), 0);
    EXPECT_EQ(DescribeFileFailure(), c.why);
  }
}

TEST_F(DosFilesPosixTest, WritesToAFullDiskGive101) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TextWriter buffered;
  ASSERT_EQ(buffered.Create(test::ToReplace("/dev/full")), 0);
  // Succeeds because the few bytes only reach the buffer; the device refuses them when Close
  // writes them out.
  EXPECT_EQ(buffered.WriteLn("@CLS@"), 0);
  EXPECT_EQ(buffered.Close(), 101);

  TextWriter flushing;
  // The device as written, so that a broken lookup cannot make a file in /dev.
  ASSERT_EQ(flushing.Create(test::ToReplace("\\DEV\\full")), 0);
  int error = 0;
  // Up to 100 lines of 1002 bytes, about 100 KB, stopping at the first flush that fails.
  for (int i = 0; i < 100 && error == 0; ++i) error = flushing.WriteLn(std::string(1000, 'x'));
  EXPECT_EQ(error, 101);
  // The error sticks: later writes and Close repeat it, so a caller who checks only Close still
  // learns of the loss.
  EXPECT_EQ(flushing.WriteLn("more"), 101);
  EXPECT_EQ(flushing.Close(), 101);

  DosFile file;
  ASSERT_EQ(file.Create(test::ToReplace("/dev/full")), 0);
  // DosFile has no such delay: a single byte fails at once.
  EXPECT_EQ(file.WriteAll("x", 1), 101);
}

TEST(DosErrorFromErrnoTest, MapsHostErrorsToDosNumbers) {
  // Several host errors share one DOS number, such as ENOSPC, EDQUOT and EFBIG, which all become
  // 101. Zero, which is no error, maps to 31 and not to success.
  const std::pair<int, int> cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3}, {EACCES, 5},  {EPERM, 5},  {EISDIR, 5},
      {EROFS, 5},    {ETXTBSY, 5}, {EMFILE, 4},  {ENFILE, 4}, {ENOSPC, 101},
      {EDQUOT, 101}, {EFBIG, 101}, {EBADF, 103}, {EIO, 29},   {0, 31},
  };
  for (const auto& [errno_value, dos_error] : cases) {
    EXPECT_EQ(DosErrorFromErrno(errno_value), dos_error) << "errno " << errno_value;
  }
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

// Does without the fixture, as it maps no drives and changes the current directory itself.
TEST(DosFilesGoneDirectoryTest, CreatingInARemovedCurrentDirectoryIsPathNotFound) {
  test::ScopedTempDir dir;
  fs::create_directory("gone");
  fs::current_path("gone");
  // Needs the absolute path, because the process now stands inside the directory being removed.
  fs::remove(dir.path() / "gone");
  DosFile file;
  EXPECT_EQ(file.Create(test::ToReplace("NEW.TXT")), kPathNotFound);
  // Leaves the removed directory before the scratch directory is cleaned up, so that relative
  // paths work again.
  fs::current_path(dir.path());
}

}  // namespace
}  // namespace ks
