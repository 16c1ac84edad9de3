// The examples of the README and the manual pages as a sysop uses them: the
// crontab line through Debian's crontab and run as written with its guard
// script on a board, ksummcfg(1)'s scripted edit, and the systemd units
// through systemd-analyze.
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

// The lines of the README's cron blocks.
std::vector<std::string> ReadmeCronLines() {
  std::vector<std::string> found;
  bool inside = false;
  for (const std::string& line : Lines(kSource / "README.md")) {
    if (line.starts_with("```")) {
      inside = line == "```cron";
    } else if (inside) {
      found.push_back(line);
    }
  }
  return found;
}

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

// The crontab lines of ksumma(1).
std::vector<std::string> ManCronLines() {
  std::vector<std::string> found;
  for (const std::string& line : Lines(kSource / "man/ksumma.1.in")) {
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
  ScopedTempDir dir_;
};

TEST_F(ExamplesTest, TheCrontabLineIsOneAndDebiansCrontabTakesIt) {
  const std::vector<std::string> readme = ReadmeCronLines(), man = ManCronLines();
  ASSERT_EQ(readme.size(), 1u);
  EXPECT_EQ(man, readme);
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

// The command of the crontab line, run by sh as cron runs it, with /srv and
// /usr/local/bin standing for folders of the test: on a board whose folder
// names DOSBox keeps in small letters it runs ksumma; with the drive's
// folder empty (not mounted) it leaves the bulletins and says so in the log.
TEST_F(ExamplesTest, TheCronCommandRunsAsWritten) {
  const std::vector<std::string> readme = ReadmeCronLines();
  ASSERT_EQ(readme.size(), 1u);
  std::size_t at = 0;  // past the five fields of the time
  for (int field = 0; field < 5; ++field)
    at = readme[0].find(' ', readme[0].find_first_not_of(' ', at));
  std::string command = readme[0].substr(readme[0].find_first_not_of(' ', at));
  const fs::path srv = dir_.path() / "srv", bin = dir_.path() / "bin";
  Replace(command, "/usr/local/bin/", bin.string() + "/");
  Replace(command, "/srv/", srv.string() + "/");
  fs::create_directories(bin);
  fs::copy_file(kSource / "examples/ksumma-nightly", bin / "ksumma-nightly");
  fs::create_symlink(BinDir() / "ksumma", bin / "ksumma");
  fs::create_directories(srv / "bbs");
  fs::create_directories(srv / "dosbox/c");
  WriteFile(srv / "bbs/bbs.conf", "[autoexec]\nmount c " + (srv / "dosbox/c").string() + "\n");
  WriteFile(srv / "bbs/KSUMMA.CFG",
            RecordImage({kNewIdText, "Sysop", "Board", "C:\\TRIBBS", "C:\\TRIBBS\\STATS.ANS",
                         "C:\\TRIBBS\\STATS.ASC"}));
  const std::string home = "HOME=" + Quote(dir_.path().string()) + " ";
  const fs::path log = dir_.path() / "ksumma.log";

  ShellRun run = Shell(home + "sh -c " + Quote(command));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(ReadFile(log).find("CALLERS.LOG is missing or not readable and writable; ksumma not "
                               "run, the bulletins are as they were"),
            std::string::npos)
      << ReadFile(log);
  EXPECT_FALSE(fs::exists(srv / "dosbox/c/TRIBBS"));

  fs::create_directories(srv / "dosbox/c/tribbs");
  WriteFile(srv / "dosbox/c/tribbs/callers.log",
            "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n  Read Bulletin #3\r\n");
  run = Shell(home + "sh -c " + Quote(command));
  EXPECT_EQ(run.exit_code, 0) << ReadFile(log);
  EXPECT_NE(ReadFile(log).find("ksumma ended with exit code 0"), std::string::npos);
  EXPECT_NE(ReadFile(srv / "dosbox/c/tribbs/STATS.ASC").find("14400:   01"), std::string::npos);
  EXPECT_EQ(run.out, "");  // all of it went to the log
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

// The units as shipped, in a root of their own that holds what they name.
TEST_F(ExamplesTest, TheSystemdUnitsVerify) {
  KS_NEED_TOOL(Installed("systemd-analyze"), "systemd-analyze (scripts/install-deps examples)");
  const fs::path root = dir_.path() / "root";
  const fs::path units = root / "etc/systemd/system";
  fs::create_directories(units);
  fs::create_directories(root / "usr/local/bin");
  fs::create_directories(root / "usr/lib/systemd");
  fs::copy("/usr/lib/systemd/system", root / "usr/lib/systemd/system",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::copy_file(kSource / "examples/ksumma-nightly", root / "usr/local/bin/ksumma-nightly");
  const std::string verify = "systemd-analyze verify --man=no --root=" + Quote(root.string()) +
                             " ksumma.service ksumma.timer ksumma.path 2>&1";
  for (const char* unit : {"ksumma.service", "ksumma.timer", "ksumma.path"}) {
    fs::copy_file(kSource / "examples/systemd" / unit, units / unit);
  }
  ShellRun run = Shell(verify);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "");
  std::string timer = ReadFile(units / "ksumma.timer");
  EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos);
  Replace(timer, "OnCalendar=*-*-* 04:05:00", "OnCalendar=nightly at four");
  WriteFile(units / "ksumma.timer", timer);
  run = Shell(verify);  // as a check that it checks
  EXPECT_NE(run.exit_code, 0) << run.out;
}

}  // namespace
}  // namespace ks::test
