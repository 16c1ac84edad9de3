// The built programs under faults forced from outside: system calls made to
// fail or to hang (strace), a kill -9 in the middle of a write, a file size
// limit, a full file system, another account, a FIFO that never answers,
// descriptors closed at the start, a configuration file changed behind the
// editor's back. A good bulletin or record is never lost, nothing is
// written where it does not belong, and standard error says why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ci_tool.h"
#include "folder_test.h"
#include "headless_run.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kLog[] =
    "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n  Read Bulletin #3\r\n"
    "Call Number 2 at 28800 baud on 12-21-1995 22:10\r\n";
constexpr char kOldBulletin[] = "@CLS@\r\nyesterday's figures\r\n@PAUSE@";
constexpr uid_t kNobody = 65534;

std::string ReportConfig(const std::string& ansi = "BULL.ANS") {
  return RecordImage({kNewIdText, "Sysop", "Board", ".", ansi, "BULL.ASC"});
}

// Keys that edit the operator's name and save: Down, Enter, "Bo", Enter,
// then Esc to quit and "y" at the prompt.
const std::string kEditSysOpAndSave("\0\x50\rBo\r\x1by", 8);

// strace with `how` injected into every `call` the program makes; the leak
// checker of a sanitized build cannot work under strace.
std::vector<std::string> Strace(const std::string& call, const std::string& how) {
  return {"env",    "ASAN_OPTIONS=detect_leaks=0",
          "strace", "-f",
          "-o",     "/dev/null",
          "-e",     "trace=" + call,
          "-e",     "inject=" + call + how};
}

// Whether the process holds a file whose path ends in `name` open.
bool HoldsOpen(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.size() >= name.size() && target.ends_with(name)) return true;
  }
  return false;
}

class FaultsE2eTest : public FolderTest {
 protected:
  void SetUp() override { KS_NEED_TOOL(fs::exists(BinDir() / "ksumma"), "the built ksumma"); }

  // A BBS folder with yesterday's bulletins in place.
  void Board(const std::string& config = ReportConfig()) {
    WriteFile(dir() / "KSUMMA.CFG", config);
    WriteFile(dir() / "CALLERS.LOG", kLog);
    WriteFile(dir() / "BULL.ANS", kOldBulletin);
    WriteFile(dir() / "BULL.ASC", kOldBulletin);
  }
  void ExpectOldBulletins() const {
    EXPECT_EQ(ReadFile(dir() / "BULL.ANS"), kOldBulletin);
    EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOldBulletin);
  }
  void ExpectNothingLeftBehind() const {
    const std::set<std::string> expected = {"BULL.ANS", "BULL.ASC", "CALLERS.LOG", "KSUMMA.CFG",
                                            "headless.out"};
    EXPECT_EQ(Entries(dir()), expected);
  }
  std::unique_ptr<HeadlessRun> Start(const char* program, const RunOptions& options = {}) {
    return std::make_unique<HeadlessRun>(BinDir() / program, dir(), std::vector<int>{}, options);
  }
};

// A write, a flush or the rename that fails stops the run with the error's
// number and leaves both old bulletins as they were, with no new file
// beside them.
TEST_F(FaultsE2eTest, AnInjectedFailureLeavesTheOldBulletins) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  struct Case {
    const char* call;
    const char* error;
    int exit_code;
    const char* reason;
  } cases[] = {
      {"write", "ENOSPC", 101, "No space left on device"},
      {"write", "EIO", 29, "Input/output error"},
      {"fsync", "EIO", 29, "Input/output error"},
      // The C library makes rename() renameat on aarch64, and so does qemu.
      {"rename,renameat,renameat2", "EROFS", 5, "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.error);
#ifdef KS_SANITIZED_PROGRAMS
    if (c.call == std::string("write")) continue;
#endif
    NewFolder();
    Board();
    RunOptions options;
    options.wrapper = Strace(c.call, std::string(":error=") + c.error + ":when=1");
    const auto run = Start("ksumma", options);
    EXPECT_EQ(run->Wait(30s), c.exit_code) << run->Output();
    ExpectOldBulletins();
    ExpectNothingLeftBehind();
    const std::string out = run->Output();
    EXPECT_NE(out.find("ksumma: run-time error " + std::to_string(c.exit_code) + ": BULL.ANS (" +
                       (dir() / "BULL.ANS").string() + "): " + c.reason + "\n"),
              std::string::npos)
        << out;
  }
}

// Killed in the middle of writing its first bulletin, the run leaves the old
// one in place: the new bytes never went to the bulletin's own file.
TEST_F(FaultsE2eTest, AKillDuringASlowedWriteLeavesTheOldBulletin) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board();
  RunOptions options;
  options.wrapper = Strace("write", ":delay_enter=1000000");  // every write, a second late
  const auto run = Start("ksumma", options);
  std::optional<pid_t> ksumma;
  // The new file beside the bulletin shows that its write has begun.
  ASSERT_TRUE(TmuxSession::Poll(
      [&] { return Entries(dir()).size() > 5 && (ksumma = TracedChild(run->pid())); }, 20s));
  ASSERT_EQ(kill(*ksumma, SIGKILL), 0);
  run->Wait(20s);
  ExpectOldBulletins();
}

// A file size limit fails the write (no SIGXFSZ kills the run): 101, and
// the old bulletins stay.
TEST_F(FaultsE2eTest, AFileSizeLimitGives101AndKeepsTheOldBulletins) {
  Board();
  RunOptions options;
  options.file_size_limit = 100;
  const auto run = Start("ksumma", options);
  EXPECT_EQ(run->Wait(20s), 101) << run->Output();
  ExpectOldBulletins();
  ExpectNothingLeftBehind();
}

// KSUMMA_DRIVES is read leniently (spaces, "C:="), and an entry that still
// maps nothing is named on standard error while the run goes on; one that
// is DOSBox's configuration without "dosbox:" says how to write it.
TEST_F(FaultsE2eTest, AnUnreadableDriveEntryIsNamedAndIgnored) {
  Board(RecordImage({kNewIdText, "Sysop", "Board", "C:\\", "C:\\BULL.ANS", "c:bull.asc"}));
  const std::string conf = (dir() / "bbs.conf").string();
  WriteFile(conf, "[autoexec]\nmount c /nowhere\n");
  const std::string drives = "junk; " + conf + "; C: = " + dir().string() + " ";
  setenv("KSUMMA_DRIVES", drives.c_str(), 1);
  const auto run = Start("ksumma");
  unsetenv("KSUMMA_DRIVES");
  EXPECT_EQ(run->Wait(20s), 0) << run->Output();
  const std::string hint = "; to read the drives DOSBox mounts, write dosbox:" + conf;
  EXPECT_EQ(run->Output(),
            "ksumma: KSUMMA_DRIVES entry \"junk\" is not of the form C=/dir; ignored\n"
            "ksumma: KSUMMA_DRIVES entry \"" +
                conf + "\" is not of the form C=/dir; ignored" + hint + " as the first entry\n");
  EXPECT_NE(ReadFile(dir() / "BULL.ASC").find("14400:   01"), std::string::npos);
}

// A full file system: the utility creates no KSUMMA.CFG at all (an empty
// one would be refused by every later run), and the report keeps yesterday's
// bulletins.
TEST_F(FaultsE2eTest, AFullFileSystemLeavesNoEmptyRecordAndTheOldBulletins) {
  const fs::path small = dir() / "small";
  fs::create_directory(small);
  if (geteuid() != 0 || mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs (needs root)";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  const fs::path bbs = small / "bbs";
  fs::create_directory(bbs);
  WriteFile(bbs / "KSUMMA.CFG", ReportConfig());
  WriteFile(bbs / "CALLERS.LOG", kLog);
  WriteFile(bbs / "BULL.ANS", kOldBulletin);
  fs::create_directory(small / "setup");
  {
    std::ofstream fill(small / "fill", std::ios::binary);
    const std::string block(4096, 'f');
    while (fill.write(block.data(), block.size()) && fill.flush()) {
    }
  }
  const auto setup = std::make_unique<HeadlessRun>(BinDir() / "ksummcfg", small / "setup");
  EXPECT_EQ(setup->Wait(20s), 101);
  EXPECT_FALSE(fs::exists(small / "setup/KSUMMA.CFG"));
  const auto report = std::make_unique<HeadlessRun>(BinDir() / "ksumma", bbs);
  EXPECT_EQ(report->Wait(20s), 101);
  EXPECT_EQ(ReadFile(bbs / "BULL.ANS"), kOldBulletin);
  EXPECT_EQ(Entries(bbs),
            (std::set<std::string>{"BULL.ANS", "CALLERS.LOG", "KSUMMA.CFG", "headless.out"}));
}

TEST_F(FaultsE2eTest, AnotherAccountAndRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (to run as another account)";
  KS_NEED_TOOL(Installed("setpriv"), "setpriv");
  fs::permissions(dir(), fs::perms(0755));
  // As an account that may read the caller log but not write it: the log
  // counts as missing (as on DOS), bulletins of zeros are written, and
  // standard error says why.
  Board();
  for (const char* name : {"KSUMMA.CFG", "BULL.ANS", "BULL.ASC", "."}) {
    ASSERT_EQ(chown((dir() / name).c_str(), kNobody, kNobody), 0);
  }
  RunOptions as_nobody;
  as_nobody.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  const ScopedTempDir programs;
  auto run = std::make_unique<HeadlessRun>(ReachableCopy("ksumma", programs.path()), dir(),
                                           std::vector<int>{}, as_nobody);
  EXPECT_EQ(run->Wait(30s), 0);
  EXPECT_NE(run->Output().find(".\\CALLERS.LOG Was NOT Found!"), std::string::npos);
  EXPECT_NE(run->Output().find("ksumma: caller log not found (it must be readable and writable): "
                               ".\\CALLERS.LOG (" +
                               (dir() / "CALLERS.LOG").string() +
                               "): Permission denied\nksumma: both bulletins written with every "
                               "figure 0: BULL.ANS, BULL.ASC\n"),
            std::string::npos)
      << run->Output();
  EXPECT_NE(ReadFile(dir() / "BULL.ASC").find(":   00"), std::string::npos);

  // Run by root in a folder of root's, a bulletin keeps its owner and
  // permission bits; a KSUMMA.CFG that root does not own is refused with 78.
  ASSERT_EQ(chown((dir() / "KSUMMA.CFG").c_str(), 0, 0), 0);
  ASSERT_EQ(chown(dir().c_str(), 0, 0), 0);
  fs::permissions(dir() / "BULL.ASC", fs::perms(0640));
  run = Start("ksumma");
  EXPECT_EQ(run->Wait(30s), 0) << run->Output();
  struct stat st;
  ASSERT_EQ(stat((dir() / "BULL.ASC").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(chown((dir() / "KSUMMA.CFG").c_str(), kNobody, kNobody), 0);
  WriteFile(dir() / "BULL.ASC", kOldBulletin);
  run = Start("ksumma");
  EXPECT_EQ(run->Wait(30s), 78);
  EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOldBulletin);
  EXPECT_NE(run->Output().find("KSUMMA.CFG Is Not Safe for a Run as root!"), std::string::npos);
  EXPECT_NE(run->Output().find("ksumma: configuration refused: KSUMMA.CFG ("), std::string::npos)
      << run->Output();
}

// A caller log that is a FIFO no one writes blocks the open; each stop
// signal still ends the run with its code. A bulletin that is a FIFO is
// refused at once with 5.
TEST_F(FaultsE2eTest, StopSignalsEndAWaitOnAFifoAndAFifoBulletinIsRefused) {
  struct Case {
    int signal_number;
    int exit_code;
  } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 255}, {SIGQUIT, 131}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    NewFolder();
    Board();
    fs::remove(dir() / "CALLERS.LOG");
    ASSERT_EQ(mkfifo((dir() / "CALLERS.LOG").c_str(), 0644), 0);
    const auto run = Start("ksumma");
    // The open of the FIFO comes after the "Accessing" pause of one second.
    std::this_thread::sleep_for(1500ms);
    kill(run->pid(), c.signal_number);
    EXPECT_EQ(run->Wait(5s), c.exit_code) << run->Output();
    ExpectOldBulletins();
    if (c.signal_number == SIGINT) {
      EXPECT_NE(run->Output().find("^C"), std::string::npos);
    }
  }
  NewFolder();
  Board(ReportConfig("BULL.FIFO"));
  ASSERT_EQ(mkfifo((dir() / "BULL.FIFO").c_str(), 0644), 0);
  const auto run = Start("ksumma");
  EXPECT_EQ(run->Wait(20s), 5);
  EXPECT_EQ(fs::status(dir() / "BULL.FIFO").type(), fs::file_type::fifo);
  const std::string reason = (dir() / "BULL.FIFO").string().append("): is a FIFO\n");
  EXPECT_NE(run->Output().find('(' + reason), std::string::npos) << run->Output();
}

// Started with descriptor 0, 1 or 2 closed, the utility must not take
// KSUMMA.CFG for its keyboard or its screen: the bytes past the record (keys
// that would edit and save) stay bytes of the file.
TEST_F(FaultsE2eTest, ClosedStandardDescriptorsNeverBecomeTheRecord) {
  const std::string image = NewFileImage() + kEditSysOpAndSave;
  for (int fd : {0, 1, 2}) {
    SCOPED_TRACE(fd);
    NewFolder();
    WriteFile(dir() / "KSUMMA.CFG", image);
    RunOptions options;
    options.closed_fds = {fd};
    const auto run = Start("ksummcfg", options);
    EXPECT_EQ(run->Wait(20s), 255);  // no keys at all: the end of input breaks
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), image);
  }
}

// The save goes to the name: a KSUMMA.CFG deleted or replaced while the
// editor was open gets the edited record and the bytes past it that were
// loaded; a replacing file keeps its own permission bits.
TEST_F(FaultsE2eTest, ASaveReachesTheNameAfterTheFileWasDeletedOrReplaced) {
  std::string image = ReportConfig() + "TAIL";
  std::string saved = image;
  SetSlot(saved, 1, "Bo");
  struct Case {
    const char* what;
    bool replace;
    fs::perms mode;
  } cases[] = {{"deleted", false, fs::perms(0644)}, {"replaced", true, fs::perms(0640)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    WriteFile(dir() / "KSUMMA.CFG", image);
    fs::permissions(dir() / "KSUMMA.CFG", fs::perms(0644));
    RunOptions options;
    options.keys_from_pipe = true;
    const auto run = Start("ksummcfg", options);
    ASSERT_TRUE(TmuxSession::Poll([&] { return HoldsOpen(run->pid(), "/KSUMMA.CFG"); }, 20s));
    fs::remove(dir() / "KSUMMA.CFG");
    if (c.replace) {
      WriteFile(dir() / "OTHER", "another record");
      fs::permissions(dir() / "OTHER", c.mode);
      fs::rename(dir() / "OTHER", dir() / "KSUMMA.CFG");
    }
    run->Keys(kEditSysOpAndSave);
    run->CloseKeys();
    EXPECT_EQ(run->Wait(30s), 0) << run->Output();
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), saved);
    EXPECT_EQ(fs::status(dir() / "KSUMMA.CFG").permissions(), c.mode);
    EXPECT_EQ(Entries(dir()), (std::set<std::string>{"KSUMMA.CFG", "headless.out"}));
  }
}

}  // namespace
}  // namespace ks::test
