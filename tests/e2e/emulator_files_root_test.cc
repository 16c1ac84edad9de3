// The emulator's files that KSUMMA_DRIVES names, as the run reads them: as
// root, each file and folder another account could have steered, and for
// every account a FIFO, a device or a file past the limit, is named on
// standard error and maps no drive; the run never waits on one, and writes
// nothing outside the drive its sound configuration gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board_run.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kRootOnly[] = "root's own";
constexpr std::size_t kLimit = 1 << 20;  // the largest emulator file ksumma reads

// The folders of one case. C: of a sound configuration is `c` (DOSBox) or
// dosemu2's drive_c; `secret` is a folder only root may enter, where a
// steered configuration puts C:.
struct Scene {
  fs::path bbs, secret, c, etc, dosemu;
  fs::path DriveC() const { return dosemu / "drive_c"; }
  std::string Steered() const { return "[autoexec]\r\nmount c \"" + secret.string() + "\"\r\n"; }
};

// What a case makes of the run: KSUMMA_DRIVES, more of the environment,
// the start of the line on standard error that names the refused file
// (empty: the run is sound) and what it says of it, and the folder the
// bulletins go to (empty: none).
struct Expect {
  std::string drives;
  std::string line, why;
  fs::path written = {};
  std::vector<std::string> environment = {};
};

struct Row {
  const char* what;
  int code;
  std::function<Expect(const Scene&)> make;
};

void MakeFifo(const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }

// A file of `text` padded with line ends to `size` bytes.
void WriteSized(const fs::path& path, std::string text, std::size_t size) {
  text.resize(size, '\n');
  WriteFile(path, text);
}

std::string Dosbox(const fs::path& conf) { return "dosbox:" + conf.string(); }
std::string Dosemu(const Scene& s) { return "dosemu:" + s.dosemu.string(); }
std::string DosboxLine(const fs::path& conf) {
  return "ksumma: the DOSBox configuration " + conf.string() + " cannot be read: ";
}
std::string SkippedLine(const fs::path& file) {
  return "ksumma: " + file.string() + " cannot be read (";
}

// The line of `out` that starts with `start`, or "".
std::string LineStarting(const std::string& out, const std::string& start) {
  const std::size_t at = out.find(start);
  if (at == std::string::npos || (at != 0 && out[at - 1] != '\n')) return {};
  return out.substr(at, out.find('\n', at) - at);
}

// Cases every account meets alike: what is not a regular file within the
// limit. In `etc`, a folder of the account that runs.
const Row kEveryAccount[] = {
    {"a FIFO", 3,
     [](const Scene& s) {
       MakeFifo(s.etc / "bbs.conf");
       return Expect{Dosbox(s.etc / "bbs.conf"), DosboxLine(s.etc / "bbs.conf"), "is a FIFO"};
     }},
    {"a device", 3,
     [](const Scene&) {
       return Expect{Dosbox("/dev/zero"), DosboxLine("/dev/zero"), "is a character device"};
     }},
    {"over the size limit", 3,
     [](const Scene& s) {
       WriteSized(s.etc / "bbs.conf", s.Steered(), kLimit + 1);
       return Expect{Dosbox(s.etc / "bbs.conf"), DosboxLine(s.etc / "bbs.conf"),
                     "larger than 1048576 bytes"};
     }},
    {"a file of the limit's size", 0,
     [](const Scene& s) {
       WriteSized(s.etc / "bbs.conf", "[autoexec]\r\nmount c \"" + s.c.string() + "\"\r\n", kLimit);
       return Expect{Dosbox(s.etc / "bbs.conf"), "", "", s.c};
     }},
};

// Cases of a run as root that another account tries to steer.
const Row kRootOnlyRows[] = {
    {"a DOSBox configuration in another account's folder", 3,
     [](const Scene& s) {
       const fs::path theirs = s.bbs.parent_path() / "theirs";
       fs::create_directory(theirs);
       WriteFile(theirs / "bbs.conf", s.Steered());
       Own(theirs, kOther, 0755);
       return Expect{Dosbox(theirs / "bbs.conf"), DosboxLine(theirs / "bbs.conf"),
                     theirs.string() + " is owned by uid 65534"};
     }},
    {"a DOSBox configuration that is their symlink to a file of root's", 3,
     [](const Scene& s) {
       WriteFile(s.etc / "steered.conf", s.Steered());
       fs::create_symlink(s.etc / "steered.conf", s.etc / "bbs.conf");
       Own(s.etc / "bbs.conf", kOther, 0);
       return Expect{Dosbox(s.etc / "bbs.conf"), DosboxLine(s.etc / "bbs.conf"),
                     (s.etc / "bbs.conf").string() + " is a symlink owned by uid 65534"};
     }},
    {"a symlink of root's to a procfs file of root's that holds what others wrote", 3,
     [](const Scene& s) {
       fs::create_symlink("/proc/self/environ", s.etc / "bbs.conf");
       return Expect{.drives = Dosbox(s.etc / "bbs.conf"),
                     .line = DosboxLine(s.etc / "bbs.conf"),
                     .why = "on a file system that does not vouch for its owner",
                     .environment = {"STEERED=\n" + s.Steered()}};
     }},
    {"dosemu2's folder of another account", 3,
     [](const Scene& s) {
       WriteFile(s.dosemu / ".dosemurc", "$_hdimage = \"" + s.secret.string() + "\"\n");
       Own(s.dosemu, kOther, 0755);
       return Expect{Dosemu(s),
                     "ksumma: the dosemu2 folder " + s.dosemu.string() + " cannot be read: ",
                     "owned by uid 65534"};
     }},
    {"a .dosemurc that is a FIFO", 0,
     [](const Scene& s) {
       MakeFifo(s.dosemu / ".dosemurc");
       return Expect{Dosemu(s), SkippedLine(s.dosemu / ".dosemurc"), "is a FIFO", s.DriveC()};
     }},
    {"an autoexec.bat on C: that is a FIFO", 0,
     [](const Scene& s) {
       MakeFifo(s.DriveC() / "autoexec.bat");
       return Expect{Dosemu(s), SkippedLine(s.DriveC() / "autoexec.bat"), "is a FIFO", s.DriveC()};
     }},
    {"a .dosemurc that is their symlink to a file of root's", 0,
     [](const Scene& s) {
       WriteFile(s.etc / "steered.rc", "$_hdimage = \"" + s.secret.string() + "\"\n");
       fs::create_symlink(s.etc / "steered.rc", s.dosemu / ".dosemurc");
       Own(s.dosemu / ".dosemurc", kOther, 0);
       return Expect{Dosemu(s), SkippedLine(s.dosemu / ".dosemurc"),
                     (s.dosemu / ".dosemurc").string() + " is a symlink owned by uid 65534",
                     s.DriveC()};
     }},
    {"a userhook.bat that is their symlink to a file of root's", 0,
     [](const Scene& s) {
       WriteFile(s.etc / "steered.bat", "lredir c: \\\\linux\\fs" + s.secret.string() + "\r\n");
       fs::create_symlink(s.etc / "steered.bat", s.DriveC() / "userhook.bat");
       Own(s.DriveC() / "userhook.bat", kOther, 0);
       return Expect{Dosemu(s), SkippedLine(s.DriveC() / "userhook.bat"),
                     (s.DriveC() / "userhook.bat").string() + " is a symlink owned by uid 65534",
                     s.DriveC()};
     }},
    // C: is then a way through their link, which the bulletins refuse too.
    {"a drive_c that is their symlink to a folder of root's", 78,
     [](const Scene& s) {
       WriteFile(s.c / "autoexec.bat", "lredir c: \\\\linux\\fs" + s.secret.string() + "\r\n");
       fs::remove(s.DriveC());
       fs::create_directory_symlink(s.c, s.DriveC());
       Own(s.DriveC(), kOther, 0);
       return Expect{Dosemu(s), SkippedLine(s.DriveC() / "autoexec.bat"),
                     s.DriveC().string() + " is a symlink owned by uid 65534"};
     }},
};

class EmulatorFilesRootTest : public BoardRunTest {
 protected:
  // A fresh scene of root's; for `account` other than root, its board, its
  // C: and its folder of configurations are that account's.
  Scene NewScene(uid_t account) {
    NewFolder();
    fs::permissions(dir(), fs::perms(0755));
    Scene s{dir() / "bbs", dir() / "root-only", dir() / "c", dir() / "etc", dir() / "dosemu"};
    Board(s.bbs, Record("C:\\STATS.ANS", "C:\\STATS.ASC"));
    fs::create_directory(s.secret);
    fs::permissions(s.secret, fs::perms(0700));
    WriteFile(s.secret / "stats.ans", kRootOnly);
    fs::create_directories(s.DriveC());
    fs::create_directory(s.c);
    fs::create_directory(s.etc);
    if (account == 0) return s;
    for (const fs::path& mine : {s.c, s.etc, s.bbs}) Own(mine, account, 0755);
    for (const char* name : {"KSUMMA.CFG", "CALLERS.LOG", "BULL.ANS", "BULL.ASC"}) {
      Own(s.bbs / name, account, 0644);
    }
    return s;
  }

  // Runs the case's ksumma (`program`, under `as`) and checks what it did.
  void Check(const Row& row, uid_t account, const fs::path& program,
             const std::vector<std::string>& as) {
    SCOPED_TRACE(row.what);
    const Scene s = NewScene(account);
    const Expect expect = row.make(s);
    RunOptions options;
    options.wrapper = as;
    options.wrapper.insert(options.wrapper.end(), {"env", "KSUMMA_DRIVES=" + expect.drives});
    options.wrapper.insert(options.wrapper.end(), expect.environment.begin(),
                           expect.environment.end());
    HeadlessRun run(program, s.bbs, {}, options);
    const std::optional<int> code = run.Wait(20s);
    const std::string out = run.Output();
    ASSERT_TRUE(code.has_value()) << "hung: " << out;
    EXPECT_EQ(*code, row.code) << out;
    EXPECT_EQ(ReadFile(s.secret / "stats.ans"), kRootOnly);
    EXPECT_EQ(Entries(s.secret), std::set<std::string>{"stats.ans"});
    // A batch file on C: that cannot be read is named once, not again in
    // upper case, which is not there.
    for (const char* absent : {"AUTOEXEC.BAT", "USERHOOK.BAT"}) {
      EXPECT_EQ(out.find(absent), std::string::npos) << out;
    }
    if (expect.line.empty()) {
      EXPECT_EQ(out.find("ksumma: "), std::string::npos) << out;
    } else {
      const std::string line = LineStarting(out, expect.line);
      EXPECT_NE(line.find(expect.why, expect.line.size()), std::string::npos) << out;
    }
    for (const fs::path& drive : {s.c, s.DriveC()}) {
      EXPECT_EQ(fs::exists(drive / "STATS.ASC"), drive == expect.written) << drive << "\n" << out;
    }
  }
};

TEST_F(EmulatorFilesRootTest, ARunAsRootTakesNoDriveFromWhatAnotherAccountCouldSteer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the run under attack is root's";
  for (const Row& row : kRootOnlyRows) Check(row, 0, BinDir() / "ksumma", {});
  for (const Row& row : kEveryAccount) Check(row, 0, BinDir() / "ksumma", {});
}

TEST_F(EmulatorFilesRootTest, AnyAccountRefusesAFifoADeviceAndAFileOverTheLimit) {
  if (geteuid() != 0) {
    for (const Row& row : kEveryAccount) Check(row, geteuid(), BinDir() / "ksumma", {});
    return;
  }
  KS_NEED_TOOL(Installed("setpriv"), "setpriv");
  const ScopedTempDir programs;
  const fs::path ksumma = ReachableCopy("ksumma", programs.path());
  for (const Row& row : kEveryAccount) Check(row, kOther, ksumma, kAsOther);
}

}  // namespace
}  // namespace ks::test
