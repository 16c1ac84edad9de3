// The built ksview: its errors, its text for a pipe, and its pages on a
// terminal in tmux, which must be left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ci_tool.h"
#include "example_bulletin.h"
#include "pause_prompt.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// Quoted to stay one shell word, so that callers can append arguments as plain text.
std::string Ksview() { return Quote((BinDir() / "ksview").string()); }

// A pane in a folder of its own, made in `dir`, that shows the two
// bulletins above it and keeps standard error in stderr.txt.
PaneSetup ViewPane(const fs::path& dir) {
  fs::create_directory(dir);
  PaneSetup setup;
  setup.dir = dir;
  setup.command = Ksview() + " ../STATS.ANS ../TWO.ANS 2>stderr.txt";
  setup.environment = "TERM=tmux-256color LANG=C.UTF-8";
  setup.hold = true;
  return setup;
}

class KsviewE2eTest : public ::testing::Test {
 protected:
  // The commands name STATS.ANS without a folder, so they rely on running in dir_.
  // ExampleBulletin() works in a temporary folder of its own, which is gone before the file is
  // written here.
  KsviewE2eTest() { WriteFile(dir_.path() / "STATS.ANS", ExampleBulletin()); }
  fs::path Path(const char* name) const { return dir_.path() / name; }
  ScopedTempDir dir_;
};

TEST_F(KsviewE2eTest, ForAPipeItPrintsTheGoldenText) {
  // The cat makes standard output a pipe, which selects plain text without an option.
  const ShellRun run = Shell(Ksview() + " STATS.ANS | cat");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, ExampleGolden());
  const ShellRun html = Shell(Ksview() + " --html STATS.ANS");
  EXPECT_EQ(html.exit_code, 0);
  EXPECT_TRUE(html.out.starts_with("<!DOCTYPE html>")) << html.out.substr(0, 100);
  EXPECT_NE(html.out.find("<title>STATS.ANS</title>"), std::string::npos);
}

TEST_F(KsviewE2eTest, WhatCannotBeShownIsNamedOnStandardError) {
  // The literal is split because E is a hex digit and would otherwise join the \x7f escape. Length
  // 7 keeps three NULs, the first at offset 4.
  WriteFile(Path("BINARY.BIN"), std::string("\x7f"
                                            "ELF\0\0\0",
                                            7));
  // Exit code 1 stands for a file that cannot be shown, 2 for a wrong command line, which also
  // prints the usage. In the second case STATS.ANS is readable, yet nothing is printed: one bad
  // file holds back the output, and each bad file gets its own line.
  const struct {
    std::string args, err;
    int code;
  } kCases[] = {
      {"MISSING.ANS", "ksview: MISSING.ANS: No such file or directory\n", 1},
      {"STATS.ANS BINARY.BIN .",
       "ksview: BINARY.BIN: not a bulletin: binary data (a NUL byte at offset 4)\n"
       "ksview: .: is a directory\n",
       1},
      {"--html /dev/zero", "ksview: /dev/zero: not a regular file\n", 1},
      {"", "ksview: no file given\nusage: ksview [--plain | --html] FILE...\n", 2},
      {"--plain --html STATS.ANS",
       "ksview: --plain and --html exclude each other\nusage: ksview [--plain | --html] FILE...\n",
       2},
      {"-x STATS.ANS", "ksview: unknown option -x\nusage: ksview [--plain | --html] FILE...\n", 2},
  };
  for (const auto& c : kCases) {
    const ShellRun run = Shell(Ksview() + " " + c.args + " 2>err.txt");
    EXPECT_EQ(run.exit_code, c.code) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(ReadFile(Path("err.txt")), c.err) << c.args;
  }
  // Writes to /dev/full fail for lack of space, so this shows that a failed write is reported and
  // not taken for success.
  const ShellRun full = Shell(Ksview() + " --plain STATS.ANS >/dev/full 2>err.txt");
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(ReadFile(Path("err.txt")), "ksview: standard output: No space left on device\n");
}

// The pages and the prompt at 80x25, on a larger and on a smaller terminal;
// a key goes on, and the terminal is as it was at the end.
TEST_F(KsviewE2eTest, OnATerminalThePagesAndThePromptAreShownAndTheTerminalRestored) {
  KS_NEED_TOOL(TmuxInstalled(), "tmux");
  WriteFile(Path("TWO.ANS"), "@CLS@\r\n\x1b[1;33mSecond bulletin\x1b[0m\r\n@PAUSE@");
  const std::string prompt(kPausePrompt);
  for (const auto& [cols, rows] : {std::pair{80, 25}, {132, 43}, {80, 20}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    PaneSetup setup = ViewPane(dir_.path() / (std::to_string(cols) + "x" + std::to_string(rows)));
    setup.cols = cols;
    setup.rows = rows;
    TmuxSession pane(setup);
    ASSERT_TRUE(pane.Start()) << pane.Capture();
    ASSERT_TRUE(pane.WaitFor(prompt)) << pane.Capture();
    const std::string first = pane.Capture();
    EXPECT_NE(first.find("YOuR SYSTeM OPeRaTOR(S): Dale Harmon"), std::string::npos) << first;
    if (rows >= 25) {
      EXPECT_NE(first.find("TriBBS Statistics Report"), std::string::npos) << first;
      EXPECT_NE(first.find(std::string(36, ' ') + prompt), std::string::npos) << first;
    } else {
      EXPECT_NE(first.find("terminal 80x20: 80x25 needed"), std::string::npos) << first;
    }
    pane.Keys("Space");
    ASSERT_TRUE(pane.WaitFor("Second bulletin")) << pane.Capture();
    ASSERT_TRUE(pane.WaitFor(prompt)) << pane.Capture();
    EXPECT_EQ(StyleOf(pane.Capture(true), "Second").value_or(Style{}).fg, 11);
    pane.Keys("Enter");
    ASSERT_EQ(pane.WaitForExit(), 0) << pane.Capture();
    ASSERT_TRUE(pane.WaitFor(TmuxSession::ExitLine(0))) << pane.Capture();
    EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
    EXPECT_EQ(pane.Modes(), pane.ModesBefore());
    EXPECT_EQ(pane.Capture().find("Second bulletin"), std::string::npos) << pane.Capture();
    EXPECT_EQ(ReadFile(setup.dir / "stderr.txt"), "");
  }
}

// A file changed after the check is refused when its turn comes: the view
// ends there, and the terminal is as it was before the reason is printed.
TEST_F(KsviewE2eTest, OnATerminalAFileChangedSinceTheCheckEndsTheView) {
  KS_NEED_TOOL(TmuxInstalled(), "tmux");
  WriteFile(Path("TWO.ANS"), "Second bulletin\r\n");
  const fs::path pane_dir = dir_.path() / "pane";
  TmuxSession pane(ViewPane(pane_dir));
  ASSERT_TRUE(pane.Start()) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(std::string(kPausePrompt))) << pane.Capture();
  WriteFile(Path("TWO.ANS"), "Second bulletin, changed\r\n");
  pane.Keys("Space");
  ASSERT_EQ(pane.WaitForExit(), 1) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(TmuxSession::ExitLine(1))) << pane.Capture();
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
  EXPECT_EQ(pane.Modes(), pane.ModesBefore());
  EXPECT_EQ(pane.Capture().find("Second bulletin"), std::string::npos) << pane.Capture();
  EXPECT_EQ(ReadFile(pane_dir / "stderr.txt"),
            "ksview: ../TWO.ANS: changed since it was checked\n");
}

// On a terminal it cannot drive (TERM=dumb) the pages are printed as for a
// pipe, all at once, and standard error says why and that it did so; for
// a pipe that is the plain way, and nothing is said.
TEST_F(KsviewE2eTest, OnATerminalItCannotDriveThePagesArePrintedAsTextWithANote) {
  KS_NEED_TOOL(TmuxInstalled(), "tmux");
  WriteFile(Path("TWO.ANS"), "Second bulletin\r\n");
  PaneSetup setup = ViewPane(dir_.path() / "pane");
  setup.environment = "TERM=dumb LANG=C.UTF-8";
  setup.rows = 60;  // the last page whole above the shell's line
  TmuxSession pane(setup);
  ASSERT_TRUE(pane.Start()) << pane.Capture();
  ASSERT_EQ(pane.WaitForExit(), 0) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(TmuxSession::ExitLine(0))) << pane.Capture();
  const std::string shown = pane.Capture();
  EXPECT_NE(shown.find("Second bulletin"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(std::string(kPausePrompt)), std::string::npos) << shown;
  EXPECT_EQ(ReadFile(setup.dir / "stderr.txt"),
            "ksview: running without the terminal: TERM=dumb cannot place text\n"
            "ksview: this terminal cannot show the pages one at a time, so all of them are "
            "printed as text\n");
  const ShellRun piped = Shell("TERM=dumb " + Ksview() + " STATS.ANS 2>err.txt | cat");
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.out, ExampleGolden());
  EXPECT_EQ(ReadFile(Path("err.txt")), "");
}

}  // namespace
}  // namespace ks::test
