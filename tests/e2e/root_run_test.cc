// ksumma run by root, as cron runs it, while another account (uid 65534)
// tries to steer what root writes: names swapped under the run, directories
// on the way replaced by symlinks, bulletins linked to set-ID files. Also
// the faults of every account: a lack of descriptors and the leftovers of a
// killed run.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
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

constexpr uid_t kOther = 65534;
constexpr char kLog[] = "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n";
constexpr char kOld[] = "@CLS@\r\nyesterday\r\n@PAUSE@";
constexpr char kRootOnly[] = "root's own";
const std::vector<std::string> kAsOther = {"setpriv", "--reuid=65534", "--regid=65534",
                                           "--clear-groups", "--"};

std::string Record(const std::string& ansi, const std::string& ascii) {
  return RecordImage({kNewIdText, "Sysop", "Board", ".", ansi, ascii});
}

void Own(const fs::path& path, uid_t uid, mode_t mode) {
  ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
  if (!fs::is_symlink(path)) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }
}

// The program run under strace with `how`.
RunOptions Traced(std::vector<std::string> how) {
  RunOptions options;
  options.wrapper = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f"};
  options.wrapper.insert(options.wrapper.end(), how.begin(), how.end());
  options.wrapper.push_back("--");
  return options;
}

struct stat Lstat(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Attacks on a run as root need root to make them and to run ksumma.
#define KS_SKIP_UNLESS_ROOT()                                                       \
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the run under attack is root's"; \
  KS_NEED_TOOL(Installed("setpriv"), "setpriv")

class RootRunTest : public FolderTest {
 protected:
  void SetUp() override {
    KS_NEED_TOOL(fs::exists(BinDir() / "ksumma"), "the built ksumma");
    fs::permissions(dir(), fs::perms(0755));
  }
  // A board in `bbs`: root's record naming BULL.ANS and BULL.ASC, the
  // caller log and yesterday's bulletins.
  static void Board(const fs::path& bbs,
                    const std::string& record = Record("BULL.ANS", "BULL.ASC")) {
    fs::create_directories(bbs);
    WriteFile(bbs / "KSUMMA.CFG", record);
    WriteFile(bbs / "CALLERS.LOG", kLog);
    WriteFile(bbs / "BULL.ANS", kOld);
    WriteFile(bbs / "BULL.ASC", kOld);
  }
  // A folder only root may enter, holding one file of root's.
  fs::path RootOnly() const {
    const fs::path secret = dir() / "root-only";
    fs::create_directory(secret);
    fs::permissions(secret, fs::perms(0700));
    WriteFile(secret / "stats.ans", kRootOnly);
    return secret;
  }
  static std::pair<int, std::string> Run(const fs::path& where, const RunOptions& options = {}) {
    HeadlessRun run(BinDir() / "ksumma", where, {}, options);
    const std::optional<int> code = run.Wait(30s);
    return {code.value_or(-1), run.Output()};
  }
};

// Another account swaps its own record with root's in a loop. In a folder
// that account owns the run refuses every time, whichever record it met,
// and nothing the other record names is written.
TEST_F(RootRunTest, AnExchangeLoopNeverSteersWhatRootWrites) {
  KS_SKIP_UNLESS_ROOT();
  const fs::path bbs = dir() / "bbs";
  const fs::path secret = RootOnly();
  Board(bbs);
  WriteFile(bbs / "OTHER", Record((secret / "stats.ans").string(), (secret / "NEW.ASC").string()));
  Own(bbs / "OTHER", kOther, 0644);
  Own(bbs, kOther, 0755);
  const std::string cfg = (bbs / "KSUMMA.CFG").string(), other = (bbs / "OTHER").string();
  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kOther, kOther, kOther) != 0 ||
        setresuid(kOther, kOther, kOther) != 0) {
      _exit(1);
    }
    for (;;) renameat2(AT_FDCWD, cfg.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
  }
  for (int attempt = 0; attempt < 25; ++attempt) {
    SCOPED_TRACE(attempt);
    const auto [code, out] = Run(bbs);
    EXPECT_EQ(code, 78) << out;
    EXPECT_NE(out.find("KSUMMA.CFG Is Not Safe for a Run as root!"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(secret / "stats.ans"), kRootOnly);
    EXPECT_FALSE(fs::exists(secret / "NEW.ASC"));
  }
  kill(swapper, SIGKILL);
  int status = 0;
  waitpid(swapper, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the swapper could not become uid 65534";
  EXPECT_EQ(ReadFile(bbs / "BULL.ANS"), kOld);
}

// KSUMMA.CFG is opened once by each program, however many tests it passes.
TEST_F(RootRunTest, EachProgramOpensKsummaCfgOnce) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  for (const char* program : {"ksumma", "ksummcfg"}) {
    SCOPED_TRACE(program);
    const fs::path trace = dir() / "trace";
    HeadlessRun run(BinDir() / program, dir(), {},
                    Traced({"-o", trace.string(), "-e", "trace=open,openat,openat2"}));
    run.Wait(30s);
    std::ifstream lines(trace);
    int opens = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("KSUMMA.CFG\"") != std::string::npos) ++opens;
    }
    EXPECT_EQ(opens, 1) << ReadFile(trace);
    fs::remove(trace);
  }
}

// Root refuses (78, the name on the screen, the directory and why on
// standard error) every file reached through a directory another account
// could change; a directory on the way that is root's alone is fine, and
// so is a symlink root made.
TEST_F(RootRunTest, EveryDirectoryOnThePathIsChecked) {
  KS_SKIP_UNLESS_ROOT();
  struct Case {
    const char* what;
    const char* ansi;  // in the board's folder
    // Makes the way to the bulletin; returns the directory at fault, empty
    // when the run is sound.
    std::function<fs::path(const fs::path& bbs, const fs::path& secret)> make;
    const char* fault;
  } cases[] = {
      {"a drive directory of the other account, its subfolder a symlink to root's",
       "drive\\out\\STATS.ANS",
       [](const fs::path& bbs, const fs::path& secret) {
         fs::create_directory(bbs / "drive");
         fs::create_directory_symlink(secret, bbs / "drive" / "out");
         Own(bbs / "drive" / "out", kOther, 0);
         Own(bbs / "drive", kOther, 0755);
         return bbs / "drive";
       },
       " is owned by uid 65534"},
      {"a symlink of the other account in root's folder", "out\\STATS.ANS",
       [](const fs::path& bbs, const fs::path& secret) {
         fs::create_directory_symlink(secret, bbs / "out");
         Own(bbs / "out", kOther, 0);
         return bbs / "out";
       },
       " is a symlink owned by uid 65534"},
      {"a group-writable folder further up", "up\\down\\STATS.ANS",
       [](const fs::path& bbs, const fs::path&) {
         fs::create_directories(bbs / "up" / "down");
         Own(bbs / "up", 0, 0775);
         return bbs / "up";
       },
       " is writable by group or others"},
      {"a sticky shared folder where the bulletin is the other account's", "tmp\\STATS.ANS",
       [](const fs::path& bbs, const fs::path&) {
         fs::create_directory(bbs / "tmp");
         Own(bbs / "tmp", 0, 01777);
         WriteFile(bbs / "tmp" / "STATS.ANS", kOld);
         Own(bbs / "tmp" / "STATS.ANS", kOther, 0644);
         return bbs / "tmp";
       },
       " is writable by group or others and holds STATS.ANS of uid 65534"},
      {"a symlink root made to a folder of root's", "link\\STATS.ANS",
       [](const fs::path& bbs, const fs::path& secret) {
         fs::create_directory_symlink(secret, bbs / "link");
         return fs::path();
       },
       ""},
      {"a sticky shared folder where the bulletin is root's", "tmp\\STATS.ANS",
       [](const fs::path& bbs, const fs::path&) {
         fs::create_directory(bbs / "tmp");
         Own(bbs / "tmp", 0, 01777);
         WriteFile(bbs / "tmp" / "STATS.ANS", kOld);
         return fs::path();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    fs::permissions(dir(), fs::perms(0755));
    const fs::path bbs = dir() / "bbs", secret = RootOnly();
    Board(bbs, Record(c.ansi, "BULL.ASC"));
    const fs::path fault_at = c.make(bbs, secret);
    const auto [code, out] = Run(bbs);
    if (fault_at.empty()) {
      EXPECT_EQ(code, 0) << out;
      EXPECT_NE(ReadFile(bbs / "BULL.ASC"), kOld);
      continue;
    }
    EXPECT_EQ(code, 78) << out;
    EXPECT_EQ(ReadFile(secret / "stats.ans"), kRootOnly);
    EXPECT_EQ(Entries(secret), std::set<std::string>{"stats.ans"});
    EXPECT_EQ(ReadFile(bbs / "BULL.ASC"), kOld);
    EXPECT_NE(out.find(std::string(c.ansi) + " Is Not Safe for a Run as root!"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Unsafe Directory: " + fault_at.string()), std::string::npos) << out;
    const std::string why = "ksumma: not safe for a run as root: " + std::string(c.ansi) + " (";
    EXPECT_NE(out.find(why), std::string::npos) << out;
    EXPECT_NE(out.find("): " + fault_at.string() + c.fault), std::string::npos) << out;
  }
}

// A caller log or KSUMMA.CFG in a folder of the other account is refused
// too, and a KSUMMA.CFG that is a symlink is never followed.
TEST_F(RootRunTest, TheLogAndTheRecordAreCheckedLikeTheBulletins) {
  KS_SKIP_UNLESS_ROOT();
  const fs::path bbs = dir() / "bbs";
  Board(bbs, RecordImage({kNewIdText, "Sysop", "Board", "logs", "BULL.ANS", "BULL.ASC"}));
  fs::create_directory(bbs / "logs");
  WriteFile(bbs / "logs" / "CALLERS.LOG", kLog);
  Own(bbs / "logs", kOther, 0755);
  auto [code, out] = Run(bbs);
  EXPECT_EQ(code, 78) << out;
  EXPECT_NE(out.find("logs\\CALLERS.LOG Is Not Safe for a Run as root!"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(bbs / "BULL.ANS"), kOld);

  Own(bbs / "logs", 0, 0755);
  fs::rename(bbs / "KSUMMA.CFG", dir() / "REAL.CFG");
  fs::create_symlink(dir() / "REAL.CFG", bbs / "KSUMMA.CFG");
  std::tie(code, out) = Run(bbs);
  EXPECT_EQ(code, 78) << out;
  EXPECT_NE(out.find("KSUMMA.CFG Is Not Safe for a Run as root!"), std::string::npos) << out;
  EXPECT_NE(out.find("): is a symlink, which a run as root does not follow"), std::string::npos)
      << out;
  EXPECT_EQ(ReadFile(bbs / "BULL.ANS"), kOld);
}

// A bulletin takes no set-ID or execute bit from the file it replaces, and
// a symlink replaced takes nothing from its target: default mode, and the
// running account as owner.
TEST_F(RootRunTest, ABulletinBorrowsNoModeOrOwnerThroughALink) {
  KS_SKIP_UNLESS_ROOT();
  const fs::path bbs = dir() / "bbs", secret = RootOnly();
  Board(bbs, Record("SUID.ANS", "SHADOW.ASC"));
  WriteFile(secret / "suid", "#!/bin/sh\n");
  ASSERT_EQ(chmod((secret / "suid").c_str(), 04755), 0);
  WriteFile(secret / "shadow", "root:*:1::::::\n");
  ASSERT_EQ(chown((secret / "shadow").c_str(), 0, 42), 0);
  ASSERT_EQ(chmod((secret / "shadow").c_str(), 0640), 0);
  fs::create_symlink(secret / "suid", bbs / "SUID.ANS");
  fs::create_symlink(secret / "shadow", bbs / "SHADOW.ASC");
  auto [code, out] = Run(bbs);
  EXPECT_EQ(code, 0) << out;
  const mode_t mask = umask(0);
  umask(mask);
  for (const char* name : {"SUID.ANS", "SHADOW.ASC"}) {
    SCOPED_TRACE(name);
    const struct stat st = Lstat(bbs / name);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
  }
  EXPECT_EQ(ReadFile(secret / "suid"), "#!/bin/sh\n");
  EXPECT_EQ(Lstat(secret / "suid").st_mode & 07777, 04755u);

  // A set-ID file at the name itself keeps its owner, never its set-ID bits.
  Own(bbs / "SUID.ANS", kOther, 06775);
  std::tie(code, out) = Run(bbs);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Lstat(bbs / "SUID.ANS").st_mode & 07777, 0664u);
  EXPECT_EQ(Lstat(bbs / "SUID.ANS").st_uid, kOther);
}

// Short of descriptors, no file is "not found" or "gone": with any limit
// the run either completes or stops with 4, as DOS numbers too many open
// files, says so on standard error and keeps yesterday's bulletins.
TEST_F(RootRunTest, ALackOfDescriptorsIsARunTimeErrorNotAMissingLog) {
#ifdef KSUMMA_PROGRAMS_EMULATED
  GTEST_SKIP() << "the emulator and its start script hold descriptors of their own";
#endif
  KS_NEED_TOOL(Installed("prlimit"), "prlimit");
  std::vector<std::vector<std::string>> accounts = {{}};
  if (geteuid() == 0 && Installed("setpriv")) accounts.push_back(kAsOther);
  for (const auto& account : accounts) {
    for (int limit = 4; limit <= 7; ++limit) {
      SCOPED_TRACE((account.empty() ? "this account, " : "uid 65534, ") + std::to_string(limit));
      NewFolder();
      Board(dir());
      if (!account.empty()) {
        for (const auto& entry : fs::directory_iterator(dir())) Own(entry.path(), kOther, 0644);
        Own(dir(), kOther, 0755);
      }
      RunOptions options;
      options.wrapper = {"prlimit", "--nofile=" + std::to_string(limit), "--"};
      options.wrapper.insert(options.wrapper.end(), account.begin(), account.end());
      const auto [code, out] = Run(dir(), options);
      EXPECT_EQ(out.find("not found"), std::string::npos) << out;
      EXPECT_EQ(out.find("gone"), std::string::npos) << out;
      if (code == 0) {
        EXPECT_NE(ReadFile(dir() / "BULL.ASC"), kOld);
        continue;
      }
      EXPECT_EQ(code, 4) << out;
      EXPECT_NE(out.find("Runtime error 004 at "), std::string::npos) << out;
      EXPECT_NE(out.find("): Too many open files\n"), std::string::npos) << out;
      EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOld);
    }
  }
}

// The ordinals, among the program's openat calls, of those that name
// `name`: a run under strace with nothing injected.
std::vector<int> OpensOf(const fs::path& dir, const std::string& name) {
  const fs::path trace = dir / "trace";
  HeadlessRun(BinDir() / "ksumma", dir, {}, Traced({"-o", trace.string(), "-e", "trace=openat"}))
      .Wait(30s);
  std::vector<int> ordinals;
  std::ifstream lines(trace);
  int ordinal = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("openat(") == std::string::npos) continue;
    ++ordinal;
    if (line.find('"' + name + '"') != std::string::npos) ordinals.push_back(ordinal);
  }
  fs::remove(trace);
  return ordinals;
}

// Each test of the caller log's presence that fails for another reason
// than its absence stops the run with that error's number.
TEST_F(RootRunTest, APresenceTestFailingForAnyOtherReasonStopsTheRun) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  // The first and the last open of the log are its two presence tests.
  const std::vector<int> opens = OpensOf(dir(), "CALLERS.LOG");
  ASSERT_EQ(opens.size(), 3u);
  Board(dir());  // yesterday's bulletins again
  const struct {
    const char* error;
    int code;
    const char* reason;
  } cases[] = {{"EMFILE", 4, "Too many open files"},
               {"ENFILE", 4, "Too many open files in system"},
               {"ENOMEM", 8, "Cannot allocate memory"},
               {"EIO", 29, "Input/output error"}};
  for (const int open : {opens.front(), opens.back()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(open) + " " + c.error);
      const std::string inject =
          "inject=openat:error=" + std::string(c.error) + ":when=" + std::to_string(open);
      const auto [code, out] = Run(dir(), Traced({"-o", "/dev/null", "-e", inject}));
      EXPECT_EQ(code, c.code) << out;
      EXPECT_NE(out.find("ksumma: run-time error " + std::to_string(c.code) + ": .\\CALLERS.LOG (" +
                         (dir() / "CALLERS.LOG").string() + "): " + c.reason + "\n"),
                std::string::npos)
          << out;
      EXPECT_EQ(out.find("not found"), std::string::npos) << out;
      EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOld);
    }
  }
}

// A run killed between the new file and its rename leaves that file; the
// next run removes it, and only such files of its own account whose
// process is gone.
TEST_F(RootRunTest, ALeftoverOfAKilledRunIsRemovedByTheNextRun) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  {
    HeadlessRun run(
        BinDir() / "ksumma", dir(), {},
        Traced({"-o", "/dev/null", "-e", "trace=write", "-e", "inject=write:delay_enter=1000000"}));
    std::optional<pid_t> ksumma;
    ASSERT_TRUE(TmuxSession::Poll(
        [&] { return EntryCount(dir()) > 5 && (ksumma = TracedChild(run.pid())); }, 20s));
    ASSERT_EQ(kill(*ksumma, SIGKILL), 0);
    run.Wait(10s);
  }
  std::set<std::string> leftovers;
  for (const std::string& name : Entries(dir())) {
    if (name.starts_with(".ks-")) leftovers.insert(name);
  }
  ASSERT_EQ(leftovers.size(), 1u) << "the killed run left no new file";
  // Files that only look alike, or are alive, or another account's, stay.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string live = ".ks-" + std::to_string(getpid()) + "-0.new";
  std::set<std::string> stay = {live, ".ks-" + std::to_string(dead) + "-0.new.old", ".ks-x-0.new",
                                ".ks-" + std::to_string(dead) + "-0.NEW"};
  const std::string others = ".ks-" + std::to_string(dead) + "-1.new";
  if (geteuid() == 0) stay.insert(others);
  for (const std::string& name : stay) WriteFile(dir() / name, "keep");
  if (geteuid() == 0) Own(dir() / others, kOther, 0644);
  const auto [code, out] = Run(dir());
  EXPECT_EQ(code, 0) << out;
  std::set<std::string> expected = {"BULL.ANS", "BULL.ASC", "CALLERS.LOG", "KSUMMA.CFG",
                                    "headless.out"};
  expected.insert(stay.begin(), stay.end());
  EXPECT_EQ(Entries(dir()), expected);
}

}  // namespace
}  // namespace ks::test
