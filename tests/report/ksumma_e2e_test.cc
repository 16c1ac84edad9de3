// The ksumma binary run as a sysop runs it: headless from a script or cron,
// and on a real terminal (tmux).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ci_tool.h"
#include "log_texts.h"
#include "report_fixture.h"
#include "tmux_session.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

using Result = test::ShellRun;
using test::Quote;
using test::Shell;

// Runs the built binary as a child process and judges it from outside, by exit code, printed text
// and the files it leaves. The tests work in temporary directories and mostly write KSUMMA.CFG and
// CALLERS.LOG there first, because the program looks for both by relative name. Most runs go
// through a shell with standard input closed off; one goes through a tmux pane that is polled
// while the program draws. Two tests reach further, comparing the documented text tables with the
// scan's table and running the demo script.
std::string Ksumma() { return (test::BinDir() / "ksumma").string(); }

std::string Config(const std::string& ansi = "BULLETIN.ANS") {
  test::ConfigFields fields;
  fields.AnsiFile = ansi;
  return test::ConfigBytes(fields);
}

// Three calls at 14400, one bulletin read and one lost carrier; the tests below expect these as
// 03, 01 and 01, so a change here changes their figures.
const char kLog[] =
    "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n  Read Bulletin #3\r\n"
    "Call Number 2 at 14400 baud on 12-21-1995 22:10\r\n  Loss of carrier\r\n"
    "Call Number 3 at 14400 baud on 12-22-1995 08:00\r\n";

// ksumma in the current directory, headless: standard input is not a terminal.
Result RunHeadless(const std::string& args = "") {
  // Standard error is merged into the output, so an empty result means that both streams were
  // silent. The arguments go in unquoted, and the shell splits them into words.
  return Shell(Quote(Ksumma()) + " " + args + " </dev/null 2>&1");
}

class KsummaE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Ksumma())) << Ksumma();
    // The child inherits this environment, so a drive mapping set by whoever runs the tests would
    // otherwise reach ksumma.
    unsetenv("KSUMMA_DRIVES");
  }
  test::ScopedTempDir dir_;
};

TEST_F(KsummaE2eTest, ACompleteRunWritesBothBulletinsAndLeavesNothingOnTheScreen) {
  test::WriteFile("KSUMMA.CFG", Config());
  test::WriteFile("CALLERS.LOG", kLog);
  const Result run = RunHeadless();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");  // the summary ends on a cleared screen
  const std::string plain = test::ReadFile("BULLETIN.ASC");
  EXPECT_EQ(plain.substr(0, 7), "@CLS@\r\n");
  EXPECT_NE(plain.find("14400:   03"), std::string::npos);
  EXPECT_NE(plain.find("# of Bulletins Read:   01"), std::string::npos);
  EXPECT_NE(plain.find("CARRIER DROPS!:   01"), std::string::npos);
  // 36 blanks and the 7 characters of @PAUSE@ make 43, so the macro must be the very last thing in
  // the file, with no line end after it.
  EXPECT_EQ(plain.substr(plain.size() - 43), std::string(36, ' ') + "@PAUSE@");
  EXPECT_NE(test::ReadFile("BULLETIN.ANS").find("The Lighthouse BBS"), std::string::npos);
}

TEST_F(KsummaE2eTest, HeadlessRunsPrintTheScreenTheyEndOn) {
  std::string rule;  // 80 box-drawing glyphs, in UTF-8
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  struct Case {
    const char* what;
    const char* args;
    bool config, log;
    std::vector<std::string> shown;
  } cases[] = {
      {"usage",
       "-h",
       false,
       false,
       {"*** KSUMMA!! * TriBBS Statistics * KSumma!! ***",
        "Syntax:", "  Type: KSUMMA and then press [ENTER]", rule}},
      {"no configuration",
       "",
       false,
       false,
       {"KSUMMA v1.00!", "Configuration File (KSUMMA.CFG) Not Found!!"}},
      {"no caller log",
       "",
       true,
       false,
       {".\\CALLERS.LOG Was NOT Found!", "Resetting ALL Values to 0..", "Writing ASCii File!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, so a bulletin found below can only come from that case's
    // own run.
    test::ScopedTempDir dir;
    if (c.config) test::WriteFile("KSUMMA.CFG", Config());
    if (c.log) test::WriteFile("CALLERS.LOG", kLog);
    const Result run = RunHeadless(c.args);
    EXPECT_EQ(run.exit_code, 0);
    for (const std::string& text : c.shown) {
      EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    // The bulletin is expected exactly when there is a configuration: a missing log still yields
    // one, while usage and a missing configuration write none.
    EXPECT_EQ(fs::exists("BULLETIN.ASC"), c.config);
  }
}

// Output for a log or a pipe is UTF-8 under any locale, none included (cron).
TEST_F(KsummaE2eTest, AHeadlessRunPrintsUtf8WhateverTheLocale) {
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  // LC_ALL overrides the other locale variables, so unsetting all three is the only row that
  // leaves the program with no locale at all.
  for (const char* locale : {"env -u LANG -u LC_ALL -u LC_CTYPE", "env LANG=C LC_ALL=C",
                             "env LC_ALL=POSIX", "env LC_ALL=C.UTF-8"}) {
    SCOPED_TRACE(locale);
    const Result run = Shell(std::string(locale) + " " + Quote(Ksumma()) + " -h </dev/null 2>&1");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find(rule), std::string::npos) << run.out;
  }
}

// The run-time error line ends standard output; standard error says why.
TEST_F(KsummaE2eTest, ABulletinInAMissingDirectoryStopsWithRuntimeError3) {
  test::WriteFile("KSUMMA.CFG", Config("NOSUCH\\BULLETIN.ANS"));
  test::WriteFile("CALLERS.LOG", kLog);
  // Standard error goes to its own file here, so that the last line of standard output can be
  // checked by itself.
  const Result run = Shell(Quote(Ksumma()) + " </dev/null 2>ksumma.err");
  EXPECT_EQ(run.exit_code, 3);
  ASSERT_FALSE(run.out.empty());
  std::string last = run.out.substr(0, run.out.size() - 1);
  // With the final line end dropped, the text after the last remaining one is the last line. If
  // none remains, npos + 1 wraps to 0 and the whole output is taken.
  last = last.substr(last.find_last_of('\n') + 1);
  EXPECT_TRUE(test::IsRunErrorLine(last, 3)) << run.out;
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(test::ReadFile("ksumma.err"),
            "ksumma: run-time error 3: NOSUCH\\BULLETIN.ANS: directory ./NOSUCH does not exist\n");
  // The ANSI bulletin is the one that failed, and the run must stop there without going on to the
  // plain one.
  EXPECT_FALSE(fs::exists("BULLETIN.ASC"));
}

// The tables of the texts the scan counts, in the README and in ksumma(1),
// list the scan's own texts in its order.
TEST_F(KsummaE2eTest, TheDocumentedTextsAreTheScansTexts) {
  std::vector<std::string> scan;
  for (const LogText& t : kLogTexts) scan.emplace_back(t.text);
  std::vector<std::string> readme, man;
  std::ifstream readme_file(std::string(KS_SOURCE_DIR) + "/README.md");
  bool inside = false;
  for (std::string line; std::getline(readme_file, line);) {
    if (line == "| Text | Adds one to |") inside = true;
    // A blank line ends the table, so backquoted rows of other tables in the README are not
    // collected.
    if (line.empty()) inside = false;
    // The text starts at index 3, after the bar, blank and backquote, and runs to the closing
    // backquote: in "| `ab` |" that is at 5, giving a length of 2.
    if (inside && line.starts_with("| `")) readme.push_back(line.substr(3, line.find('`', 3) - 3));
  }
  std::ifstream man_file(std::string(KS_SOURCE_DIR) + "/man/ksumma.1.in");
  for (std::string line; std::getline(man_file, line);) {
    if (!line.starts_with("\\f(CW")) continue;
    line = line.substr(5, line.find("\\fP") - 5);
    // A text that ends in a blank has it written as backslash-blank in the man source; the two
    // characters become the one blank that the scan's text holds.
    if (line.ends_with("\\ ")) line.replace(line.size() - 2, 2, " ");
    man.push_back(line);
  }
  // Comparing whole vectors checks order and number as well as wording, and a file that did not
  // open gives an empty list that fails against the scan's texts.
  EXPECT_EQ(readme, scan);
  EXPECT_EQ(man, scan);
}

// Without a folder the demo's scratch copy is gone at the end; with one
// (make demo's) it replaces an earlier demo's copy, and only such a copy.
TEST_F(KsummaE2eTest, TheDemoRunsTheExampleBoard) {
  const std::string demo =
      Quote(std::string(KS_SOURCE_DIR) + "/scripts/demo") + " " + Quote(Ksumma());
  const fs::path scratch = dir_.path() / "tmp";
  fs::create_directory(scratch);
  // TMPDIR points the script at a folder of the test's own, so anything it leaves behind shows up
  // in the emptiness check below.
  Result run = Shell("TMPDIR=" + Quote(scratch.string()) + " " + demo + " </dev/null 2>&1");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  for (const char* text : {"ksumma ended with exit code 0", "The Lighthouse BBS", "Dale Harmon",
                           "KSUMMA!! v1.00", "\u250C", "\u2518"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
  // ksview showed the bulletin as a caller sees it: its macros acted on.
  EXPECT_EQ(run.out.find("@CLS@"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("@PAUSE@"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(scratch));

  const fs::path kept = dir_.path() / "demo";
  for (int round = 0; round < 2; ++round) {
    run = Shell(demo + " " + Quote(kept.string()) + " </dev/null 2>&1");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_NE(run.out.find("The example BBS folder:  " + kept.string()), std::string::npos);
    EXPECT_TRUE(fs::exists(kept / "BULLETIN.ASC"));
    EXPECT_FALSE(fs::exists(kept / "LEFT.OVER"));
    // Planted after the checks of the first round, so the second round proves that the earlier
    // copy was replaced and not merely written over.
    test::WriteFile(kept / "LEFT.OVER", "from the run before");
  }
  const fs::path other = dir_.path() / "mine";
  fs::create_directory(other);
  test::WriteFile(other / "KEEP.ME", "x");
  run = Shell(demo + " " + Quote(other.string()) + " </dev/null 2>&1");
  // A folder that no demo made must be refused, with its one file still there and nothing added.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("is not a demo folder"), std::string::npos) << run.out;
  EXPECT_EQ(test::Entries(other), std::set<std::string>{"KEEP.ME"});
}

TEST_F(KsummaE2eTest, ACompleteRunOnARealTerminal) {
  KS_NEED_TOOL(test::TmuxInstalled(), "tmux");
  test::WriteFile("KSUMMA.CFG", Config());
  test::WriteFile("CALLERS.LOG", kLog);
  test::PaneSetup setup;
  setup.dir = dir_.path();
  setup.command = Quote(Ksumma());
  setup.environment = "TERM=screen";
  test::TmuxSession pane(setup);
  // These screens come and go during the run, so each poll adds what it sees to the flags, and a
  // later cleared screen cannot undo them.
  bool saw_window = false, saw_done = false;
  pane.WaitFor(
      [&](const std::string& screen) {
        // Both texts must stand on the same captured screen; seeing them at different moments does
        // not count.
        saw_window |=
            screen.find("KSUMMA.EXE * TriBBS Statistics Report * By Vardel") != std::string::npos &&
            screen.find("Accessing .\\CALLERS.LOG..") != std::string::npos;
        saw_done |= screen.find("Done!") != std::string::npos &&
                    screen.find("There's been 1 Carrier Drops!") != std::string::npos;
        // Polling goes on until the exit line for code 0 appears, not until the flags are set, so
        // the end of the run is covered too.
        return screen.find(test::TmuxSession::ExitLine(0)) != std::string::npos;
      },
      std::chrono::seconds(30));
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
  EXPECT_TRUE(saw_window);
  EXPECT_TRUE(saw_done);
  // The screen is cleared at the end.
  EXPECT_EQ(pane.Capture().find("Done!"), std::string::npos) << pane.Capture();
  EXPECT_NE(test::ReadFile("BULLETIN.ASC").find("14400:   03"), std::string::npos);
  EXPECT_TRUE(fs::exists("BULLETIN.ANS"));
}

}  // namespace
}  // namespace ks
