// ksumma run by root, as cron runs it, while another account (uid 65534)
// tries to steer what root writes: names swapped under the run, directories
// on the way replaced by symlinks, bulletins linked to set-ID files.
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
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "board_run.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kRootOnly[] = "root's own";

// Gives `path` to root and `group` with `mode`.
void RootsWithGroup(const fs::path& path, gid_t group, mode_t mode) {
  ASSERT_EQ(chown(path.c_str(), 0, group), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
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

class RootRunTest : public BoardRunTest {
 protected:
  // A folder only root may enter, holding one file of root's.
  fs::path RootOnly() const {
    const fs::path secret = dir() / "root-only";
    fs::create_directory(secret);
    fs::permissions(secret, fs::perms(0700));
    WriteFile(secret / "stats.ans", kRootOnly);
    return secret;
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
      {"a folder further up that group 100 may write", "up\\down\\STATS.ANS",
       [](const fs::path& bbs, const fs::path&) {
         fs::create_directories(bbs / "up" / "down");
         RootsWithGroup(bbs / "up", 100, 0775);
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

// Root's own group (gid 0) may write what a run as root trusts, as sudo
// lets it write a sudoers file: a board in folders of 0775 and files of
// 0664, all root:root, as a source archive unpacked by root leaves them,
// runs. The same modes with group 100 are refused, for a folder on the way
// as for the record, and standard error says which.
TEST_F(RootRunTest, RootsOwnGroupMayWriteAndNoOtherGroupMay) {
  KS_SKIP_UNLESS_ROOT();
  struct Case {
    const char* what;
    gid_t folder_group, record_group;
    bool folder_at_fault;  // the top folder, named on the screen
    const char* why;       // after "ksumma: ", TOP for the top folder; empty: the run is sound
    uid_t log_owner = 0;
  } const cases[] = {
      {"folders and record of group 0", 0, 0, false, ""},
      // Root's own group is no other account: its folders are no shared ones.
      {"a caller log of another account in folders of group 0", 0, 0, false, "", kOther},
      {"folders of group 100", 100, 0, true,
       "not safe for a run as root: KSUMMA.CFG (TOP/bbs/KSUMMA.CFG): TOP is writable by group or "
       "others; every directory on the way must be root's and writable by no one else"},
      {"a record of group 100", 0, 100, false,
       "configuration refused: KSUMMA.CFG (TOP/bbs/KSUMMA.CFG): writable by group or others; run "
       "as root, it must be root's and writable by no one else"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    fs::permissions(dir(), fs::perms(0755));
    const fs::path top = dir() / "ksumma-1.0", bbs = top / "bbs";
    Board(bbs);
    RootsWithGroup(top, c.folder_group, 0775);
    RootsWithGroup(bbs, c.folder_group, 0775);
    for (const char* name : {"CALLERS.LOG", "BULL.ANS", "BULL.ASC"}) {
      RootsWithGroup(bbs / name, c.folder_group, 0664);
    }
    RootsWithGroup(bbs / "KSUMMA.CFG", c.record_group, 0664);
    if (c.log_owner != 0) Own(bbs / "CALLERS.LOG", c.log_owner, 0664);
    const auto [code, out] = Run(bbs);
    std::string why = c.why;
    for (std::size_t at; (at = why.find("TOP")) != std::string::npos;) {
      why.replace(at, 3, top.string());
    }
    if (why.empty()) {
      EXPECT_EQ(code, 0) << out;
      EXPECT_NE(ReadFile(bbs / "BULL.ANS"), kOld);
      EXPECT_NE(ReadFile(bbs / "BULL.ASC"), kOld);
      EXPECT_EQ(out.find("ksumma: "), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(code, 78) << out;
    EXPECT_NE(out.find("KSUMMA.CFG Is Not Safe for a Run as root!"), std::string::npos) << out;
    EXPECT_NE(out.find("ksumma: " + why + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Unsafe Directory: " + top.string()) != std::string::npos, c.folder_at_fault)
        << out;
    EXPECT_EQ(ReadFile(bbs / "BULL.ANS"), kOld);
    EXPECT_EQ(ReadFile(bbs / "BULL.ASC"), kOld);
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

}  // namespace
}  // namespace ks::test
