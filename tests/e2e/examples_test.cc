// The examples of the README and the manual pages as a sysop uses them: the
// board's file and the crontab line through Debian's crontab and run as
// written with the guard script on a board, ksummcfg(1)'s scripted edit,
// and the systemd template units through systemd-analyze, their command run
// as the unit gives it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ci_tool.h"
#include "headless_run.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KS_SOURCE_DIR;

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the README's blocks of the language given.
std::vector<std::string> ReadmeBlockLines(const std::string& language) {
  std::vector<std::string> found;
  bool inside = false;
  for (const std::string& line : Lines(kSource / "README.md")) {
    if (line.starts_with("```")) {
      inside = line == "```" + language;
    } else if (inside) {
      found.push_back(line);
    }
  }
  return found;
}

std::vector<std::string> ReadmeCronLines() { return ReadmeBlockLines("cron"); }

// A line of a manual page with roff's escapes of - and \ undone.
std::string Unescaped(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool escape = line[i] == '\\' && i + 1 < line.size();
    if (escape && line[i + 1] == '-') {
      text += '-';
      ++i;
    } else if (escape && line[i + 1] == 'e') {
      text += '\\';
      ++i;
    } else {
      text += line[i];
    }
  }
  return text;
}

// The crontab lines of a manual page.
std::vector<std::string> ManCronLines(const char* page) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(kSource / "man" / page)) {
    if (line.starts_with("5 4 ")) found.push_back(Unescaped(line));
  }
  return found;
}

// Runs `command` as an ordinary account: as nobody when this is root.
ShellRun AsOrdinaryAccount(const std::string& command) {
  if (geteuid() != 0) return Shell(command);
  return Shell("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " + Quote(command));
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

class ExamplesTest : public ::testing::Test {
 protected:
  ExamplesTest() { fs::permissions(dir_.path(), fs::perms(0755)); }

  // A board in DOSBox under srv_ (the README's /srv), its folder names in
  // small letters as DOSBox keeps them, and the README's board file for it
  // in boards_/bbs.conf with /srv standing for srv_ and RUN_AS for
  // `account`. The caller log is there when `with_log`.
  void MakeBoard(const std::string& account, bool with_log) {
    fs::create_directories(srv_ / "bbs");
    fs::create_directories(srv_ / "dosbox/c");
    fs::create_directories(srv_ / "www");
    fs::create_directories(boards_);
    WriteFile(srv_ / "bbs/bbs.conf", "[autoexec]\nmount c " + (srv_ / "dosbox/c").string() + "\n");
    WriteFile(srv_ / "bbs/KSUMMA.CFG",
              RecordImage({kNewIdText, "Sysop", "Board", "C:\\TRIBBS", "C:\\TRIBBS\\STATS.ANS",
                           "C:\\TRIBBS\\STATS.ASC"}));
    if (with_log) {
      fs::create_directories(srv_ / "dosbox/c/tribbs");
      WriteFile(srv_ / "dosbox/c/tribbs/callers.log",
                "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n  Read Bulletin #3\r\n");
    }
    std::string board;
    for (const std::string& line : ReadmeBlockLines("conf")) board += line + "\n";
    Replace(board, "/srv/", srv_.string() + "/");
    Replace(board, "RUN_AS=bbs\n", "RUN_AS=" + account + "\n");
    WriteFile(boards_ / "bbs.conf", board);
    fs::permissions(boards_ / "bbs.conf", fs::perms(0644));
  }

  // The README's or a unit's command with /usr/bin standing for bin_, which
  // holds the guard and copies of the programs (the board's account may not
  // reach the build's folder), and the board files taken from boards_.
  std::string Placed(std::string command) {
    fs::create_directories(bin_);
    fs::copy_file(kSource / "examples/ksumma-nightly", bin_ / "ksumma-nightly");
    for (const char* program : {"ksumma", "ksview"}) {
      fs::copy_file(BinDir() / program, bin_ / program);
    }
    Replace(command, "/usr/bin/", bin_.string() + "/");
    return "KSUMMA_BOARDS=" + Quote(boards_.string()) + " HOME=" + Quote(dir_.path().string()) +
           " sh -c " + Quote(command);
  }

  ScopedTempDir dir_;
  const fs::path srv_ = dir_.path() / "srv", bin_ = dir_.path() / "bin",
                 boards_ = dir_.path() / "etc/ksumma";
};

TEST_F(ExamplesTest, TheCrontabLineIsOneAndDebiansCrontabTakesIt) {
  const std::vector<std::string> readme = ReadmeCronLines();
  ASSERT_EQ(readme.size(), 1u);
  EXPECT_EQ(ManCronLines("ksumma.1.in"), readme);
  EXPECT_EQ(ManCronLines("ksumma-nightly.8.in"), readme);
  KS_NEED_TOOL(Installed("crontab"), "Debian's crontab (scripts/install-deps examples)");
  KS_NEED_TOOL(Installed("setpriv"), "setpriv");
  struct Case {
    const char* what;
    std::string crontab;
    int exit_code;
  } cases[] = {
      {"the example", readme[0] + "\n", 0},
      // The form crontab rejects, as a check that it checks.
      {"an export line", "export KSUMMA_DRIVES='C=/srv/dosbox/c'\n" + readme[0] + "\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_.path() / "crontab", c.crontab);
    fs::permissions(dir_.path() / "crontab", fs::perms(0644));
    const ShellRun run =
        AsOrdinaryAccount("crontab -n " + Quote((dir_.path() / "crontab").string()) + " 2>&1");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out;
  }
}

std::string AccountName() { return ShellOutput("id -un | tr -d '\\n'"); }

// The command of the crontab line, run by sh as cron runs it as the board's
// account, on the README's board file: with the drive's folder empty (not
// mounted) it leaves the bulletins and says so in the log; with the caller
// log there it runs ksumma and writes the web page.
TEST_F(ExamplesTest, TheCronCommandRunsAsWritten) {
  const std::vector<std::string> readme = ReadmeCronLines();
  ASSERT_EQ(readme.size(), 1u);
  std::size_t at = 0;  // past the five fields of the time
  for (int field = 0; field < 5; ++field)
    at = readme[0].find(' ', readme[0].find_first_not_of(' ', at));
  const std::string command = Placed(readme[0].substr(readme[0].find_first_not_of(' ', at)));
  MakeBoard(AccountName(), false);
  const fs::path log = dir_.path() / "ksumma.log";

  ShellRun run = Shell(command);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(ReadFile(log).find("CALLERS.LOG is missing or not readable and writable; ksumma not "
                               "run, the bulletins are as they were"),
            std::string::npos)
      << ReadFile(log);
  EXPECT_FALSE(fs::exists(srv_ / "dosbox/c/TRIBBS"));
  EXPECT_FALSE(fs::exists(srv_ / "www/stats.html"));

  MakeBoard(AccountName(), true);
  run = Shell(command);
  EXPECT_EQ(run.exit_code, 0) << ReadFile(log);
  EXPECT_NE(ReadFile(log).find("ksumma ended with exit code 0"), std::string::npos);
  EXPECT_NE(ReadFile(srv_ / "dosbox/c/tribbs/STATS.ASC").find("14400:   01"), std::string::npos);
  EXPECT_NE(ReadFile(srv_ / "www/stats.html").find("<pre"), std::string::npos) << ReadFile(log);
  EXPECT_EQ(run.out, "");  // all of it went to the log
}

// The board file names an account this is not: refused, nothing run.
TEST_F(ExamplesTest, TheGuardRefusesAnotherAccountsBoardUnlessRoot) {
  if (geteuid() == 0) GTEST_SKIP() << "root may drop to any account";
  const std::string command = Placed("/usr/bin/ksumma-nightly bbs");
  MakeBoard("no-such-account", true);
  const ShellRun run = Shell(command + " 2>&1");
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_NE(run.out.find("RUN_AS=no-such-account"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(srv_ / "dosbox/c/tribbs/STATS.ASC"));
}

// ksummcfg(1)'s scripted edit, run by sh as written, in a folder with no
// KSUMMA.CFG: it makes one with the name in it.
TEST_F(ExamplesTest, TheScriptedEditOfKsummcfgRunsAsWritten) {
  std::string command;
  for (const std::string& line : Lines(kSource / "man/ksummcfg.1.in")) {
    if (line.starts_with("printf ")) command = Unescaped(line);
  }
  ASSERT_TRUE(command.ends_with(" | ksummcfg")) << command;
  Replace(command, " | ksummcfg", " | " + Quote((BinDir() / "ksummcfg").string()));
  const ShellRun run = Shell(command + " >/dev/null 2>&1");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_.path() / "KSUMMA.CFG"),
            RecordImage({kNewIdText, "Jane Doe", "", "", "", ""}));
}

// The template units as shipped, in a root of their own that holds what
// they name, for the instance of a board.
TEST_F(ExamplesTest, TheSystemdUnitsVerify) {
  KS_NEED_TOOL(Installed("systemd-analyze"), "systemd-analyze (scripts/install-deps examples)");
  const fs::path root = dir_.path() / "root";
  const fs::path units = root / "usr/lib/systemd/system";
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "etc/systemd/system");
  fs::create_directories(root / "usr/lib/systemd");
  fs::copy("/usr/lib/systemd/system", units,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::copy_file(kSource / "examples/ksumma-nightly", root / "usr/bin/ksumma-nightly");
  fs::permissions(root / "usr/bin/ksumma-nightly", fs::perms(0755));
  const std::string verify = "systemd-analyze verify --man=no --root=" + Quote(root.string()) +
                             " ksumma@bbs.service ksumma@bbs.timer 2>&1";
  for (const char* unit : {"ksumma@.service", "ksumma@.timer"}) {
    fs::copy_file(kSource / "examples/systemd" / unit, units / unit,
                  fs::copy_options::overwrite_existing);
  }
  ShellRun run = Shell(verify);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "");
  std::string timer = ReadFile(units / "ksumma@.timer");
  EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos);
  Replace(timer, "OnCalendar=*-*-* 04:05:00", "OnCalendar=nightly at four");
  WriteFile(units / "ksumma@.timer", timer);
  run = Shell(verify);  // as a check that it checks
  EXPECT_NE(run.exit_code, 0) << run.out;
}

// The service's command as the unit gives it, %i the board, run by root as
// systemd runs it: the guard drops to the board file's account, whose
// bulletins and web page these are; a board file others may write is
// refused, and nothing is run.
TEST_F(ExamplesTest, TheServiceRunsTheBoardAsItsAccount) {
  if (geteuid() != 0) GTEST_SKIP() << "the drop to the board's account needs root";
  KS_NEED_TOOL(Installed("setpriv"), "setpriv");
  std::string exec;
  for (const std::string& line : Lines(kSource / "examples/systemd/ksumma@.service")) {
    if (line.starts_with("ExecStart=")) exec = line.substr(std::string("ExecStart=").size());
  }
  ASSERT_EQ(exec, "/usr/bin/ksumma-nightly %i");
  Replace(exec, "%i", "bbs");
  const std::string command = Placed(exec);
  MakeBoard("nobody", true);
  Shell("chown -R 65534:65534 " + Quote(srv_.string()));

  fs::permissions(boards_ / "bbs.conf", fs::perms(0664));
  ShellRun run = Shell(command + " 2>&1");
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_NE(run.out.find("may be written by accounts other than root"), std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(srv_ / "dosbox/c/tribbs/STATS.ASC"));

  fs::permissions(boards_ / "bbs.conf", fs::perms(0644));
  run = Shell(command + " 2>&1");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("wrote "), std::string::npos) << run.out;
  for (const fs::path& file : {srv_ / "dosbox/c/tribbs/STATS.ANS",
                               srv_ / "dosbox/c/tribbs/STATS.ASC", srv_ / "www/stats.html"}) {
    EXPECT_EQ(ShellOutput("stat -c %u:%g " + Quote(file.string())), "65534:65534\n")
        << file << "\n" << run.out;
  }
  EXPECT_NE(ReadFile(srv_ / "www/stats.html").find("<pre"), std::string::npos);
}

}  // namespace
}  // namespace ks::test
