// The terminal on every way out of the built programs. Each runs in a tmux
// pane; the terminal's settings (stty -a) and the modes tmux keeps for the
// pane (alternate screen, cursor, keypad, mouse, title ...) are read before
// the program starts and again after it ends, and must be the same, whether
// it ended normally, by a run-time error stop, Ctrl+C, SIGTERM or a resize
// of the window, and on a small, a non-UTF-8 or a terminal it cannot drive.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

constexpr char kUtf8Terminal[] = "TERM=tmux-256color LANG=C.UTF-8";
constexpr char kMenuTop[] = "Quit KSUMMCFG.EXE";
constexpr char kLog[] =
    "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n  Read Bulletin #3\r\n"
    "Call Number 2 at 28800 baud on 12-21-1995 22:10\r\n";

std::string ReportConfig(const std::string& ansi_file = "BULL.ANS") {
  return RecordImage({kNewIdText, "Sysop", "Board", ".", ansi_file, "BULL.ASC"});
}

struct PaneOptions {
  std::string environment = kUtf8Terminal;
  int cols = 80, rows = 25;
  std::string prologue;
};

PaneOptions SmallTerminal() {
  PaneOptions options;
  options.cols = 60;
  options.rows = 20;
  return options;
}

PaneOptions Terminal(const std::string& environment, const std::string& prologue = "") {
  PaneOptions options;
  options.environment = environment;
  options.prologue = prologue;
  return options;
}

// The line of a capture-pane -e output that holds `text`, without the
// codes that only say "default colours" (tmux starts lines with them).
std::string LineWith(const std::string& capture, const std::string& text) {
  const std::size_t at = capture.find(text);
  if (at == std::string::npos) return {};
  const std::size_t start = capture.rfind('\n', at);
  const std::size_t begin = start == std::string::npos ? 0 : start + 1;
  std::string line = capture.substr(begin, capture.find('\n', at) - begin);
  for (const char* plain : {"\x1b[0m", "\x1b[39m", "\x1b[49m", "\x1b[m"}) {
    for (std::size_t p; (p = line.find(plain)) != std::string::npos;) {
      line.erase(p, std::char_traits<char>::length(plain));
    }
  }
  return line;
}

class TerminalExitsTest : public FolderTest {
 protected:
  void SetUp() override { KS_NEED_TOOL(TmuxInstalled(), "tmux"); }

  // `program` in a pane of the test's folder, its standard error into
  // stderr.txt, started once the terminal's modes have been read.
  std::unique_ptr<TmuxSession> Open(const char* program, const PaneOptions& options = {}) {
    PaneSetup setup;
    setup.dir = dir();
    setup.command = Quote((BinDir() / program).string()) + " 2>stderr.txt";
    setup.environment = options.environment;
    setup.cols = options.cols;
    setup.rows = options.rows;
    setup.prologue = options.prologue;
    setup.hold = true;
    auto pane = std::make_unique<TmuxSession>(setup);
    EXPECT_TRUE(pane->Start()) << pane->Capture();
    return pane;
  }

  // The program ended with `code`, and the terminal is as it was: settings,
  // modes, and the colours and character set of what the shell prints next.
  void ExpectRestored(const TmuxSession& pane, int code, const std::string& errors = "") {
    const std::string exit_line = TmuxSession::ExitLine(code);
    ASSERT_EQ(pane.WaitForExit(), code) << pane.Capture();
    ASSERT_TRUE(pane.WaitFor(exit_line)) << pane.Capture();
    EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
    EXPECT_EQ(pane.Modes(), pane.ModesBefore());
    EXPECT_EQ(LineWith(pane.Capture(true), exit_line), exit_line);
    EXPECT_EQ(ReadFile(dir() / "stderr.txt"), errors);
  }

  // Text the program left on the screen, printed before the shell's line.
  static void ExpectShownAtTheEnd(const TmuxSession& pane, const std::string& text, int code) {
    const std::string screen = pane.Capture();
    const std::size_t at = screen.find(text);
    EXPECT_NE(at, std::string::npos) << text << "\n" << screen;
    EXPECT_LT(at, screen.find(TmuxSession::ExitLine(code))) << screen;
  }

  // Types a new SysOp name in the utility and comes back to the menu.
  static void ChangeTheSysOp(const TmuxSession& pane, const std::string& name) {
    ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
    pane.Keys("Down Enter");
    ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
    pane.Type(name);
    ASSERT_TRUE(pane.WaitFor(name + "\u00B7")) << pane.Capture();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
  }
};

TEST_F(TerminalExitsTest, TheUtilityEndingNormallyLeavesItsClosingScreen) {
  const auto pane = Open("ksummcfg");
  ASSERT_TRUE(pane->WaitFor(kMenuTop)) << pane->Capture();
  pane->Keys("Escape");
  ExpectRestored(*pane, 0);
  ExpectShownAtTheEnd(*pane, "Thanks for Using KSUMMA' Configuration Utility!", 0);
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), NewFileImage());
}

TEST_F(TerminalExitsTest, TheReportEndingNormallyLeavesItsMessages) {
  WriteFile(dir() / "KSUMMA.CFG", ReportConfig());  // and no caller log
  const auto pane = Open("ksumma");
  ExpectRestored(*pane, 0,
                 "ksumma: caller log not found (it must be readable and writable): "
                 ".\\CALLERS.LOG (" +
                     (dir() / "CALLERS.LOG").string() +
                     "): No such file or directory\nksumma: both bulletins written with every "
                     "figure 0: BULL.ANS, BULL.ASC\n");
  ExpectShownAtTheEnd(*pane, ".\\CALLERS.LOG Was NOT Found!", 0);
  ExpectShownAtTheEnd(*pane, "Writing ASCii File!", 0);
  EXPECT_TRUE(fs::exists(dir() / "BULL.ANS"));
  EXPECT_TRUE(fs::exists(dir() / "BULL.ASC"));
}

TEST_F(TerminalExitsTest, ARunTimeErrorStopIsReportedAfterTheTerminalIsRestored) {
  const struct {
    const char* program;
    std::string config;
    int error;
    std::string why;  // after the program's name, before the host path's end
  } cases[] = {
      {"ksumma", ReportConfig("NOSUCH\\BULL.ANS"), 3,
       "run-time error 3: NOSUCH\\BULL.ANS: directory ./NOSUCH does not exist"},
      {"ksummcfg", NewFileImage().substr(0, 1535), 100,
       "run-time error 100: KSUMMA.CFG (/KSUMMA.CFG): read past the end of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    NewFolder();
    WriteFile(dir() / "KSUMMA.CFG", c.config);
    WriteFile(dir() / "CALLERS.LOG", kLog);
    const auto pane = Open(c.program);
    std::string why = std::string(c.program) + ": " + c.why + "\n";
    if (const std::size_t at = why.find("(/"); at != std::string::npos) {
      why.insert(at + 1, dir().string());
    }
    ExpectRestored(*pane, c.error, why);
    char report[32];
    std::snprintf(report, sizeof report, "Runtime error %03d at ", c.error);
    ExpectShownAtTheEnd(*pane, report, c.error);
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), c.config);
    EXPECT_FALSE(fs::exists(dir() / "BULL.ASC"));
  }
}

TEST_F(TerminalExitsTest, CtrlCInTheFieldOrAtTheSavePromptSavesNothing) {
  const struct {
    const char* where;
    void (*reach)(const TmuxSession& pane);
  } cases[] = {
      {"in the field",
       [](const TmuxSession& pane) {
         ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
         pane.Keys("Down Enter");
         ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
         pane.Type("Half typed");
         ASSERT_TRUE(pane.WaitFor("Half typed\u00B7")) << pane.Capture();
       }},
      {"at the save prompt",
       [](const TmuxSession& pane) {
         ChangeTheSysOp(pane, "Nobody");
         pane.Keys("Escape");
         ASSERT_TRUE(pane.WaitFor("Changes Made * Save Them? (Y/N) :")) << pane.Capture();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    NewFolder();
    const auto pane = Open("ksummcfg");
    c.reach(*pane);
    pane->Keys("C-c");
    ExpectRestored(*pane, 255);
    ExpectShownAtTheEnd(*pane, "^C", 255);
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), NewFileImage());
  }
}

// A log of a few lines and a long sparse tail keeps the scan going for a
// few seconds, long enough to press Ctrl+C while it runs.
TEST_F(TerminalExitsTest, CtrlCDuringTheScanWritesNoBulletin) {
  WriteFile(dir() / "KSUMMA.CFG", ReportConfig());
  WriteFile(dir() / "CALLERS.LOG", kLog);
  fs::resize_file(dir() / "CALLERS.LOG", std::uintmax_t{4} << 30);
  const auto pane = Open("ksumma");
  ASSERT_TRUE(pane->WaitFor("Reading LOG File!")) << pane->Capture();
  pane->Keys("C-c");
  ExpectRestored(*pane, 255);
  ExpectShownAtTheEnd(*pane, "^C", 255);
  EXPECT_FALSE(fs::exists(dir() / "BULL.ANS"));
  EXPECT_FALSE(fs::exists(dir() / "BULL.ASC"));
}

TEST_F(TerminalExitsTest, SigtermEndsWith143AndSavesNothing) {
  const struct {
    const char* program;
    void (*reach)(const TmuxSession& pane);
  } cases[] = {
      {"ksummcfg", [](const TmuxSession& pane) { ChangeTheSysOp(pane, "Nobody"); }},
      {"ksumma",
       [](const TmuxSession& pane) {
         ASSERT_TRUE(pane.WaitFor("Accessing .\\CALLERS.LOG..")) << pane.Capture();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    NewFolder();
    const std::string config = c.program == std::string("ksumma") ? ReportConfig() : NewFileImage();
    WriteFile(dir() / "KSUMMA.CFG", config);
    WriteFile(dir() / "CALLERS.LOG", kLog);
    const auto pane = Open(c.program);
    c.reach(*pane);
    ASSERT_TRUE(pane->Signal(SIGTERM));
    ExpectRestored(*pane, 128 + SIGTERM);
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), config);
    EXPECT_FALSE(fs::exists(dir() / "BULL.ANS"));
  }
}

// The state letter of a process (R, S, T for stopped ...), '?' when gone.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : '?';
}

// SIGQUIT from outside ends the program through the same restoring path as
// SIGTERM; SIGTSTP from outside gives the terminal back while the program is
// stopped, and SIGCONT brings its screen back, repainted, and it goes on.
TEST_F(TerminalExitsTest, StopSignalsFromOutsideGiveTheTerminalBack) {
  WriteFile(dir() / "KSUMMA.CFG", NewFileImage());
  {
    const auto pane = Open("ksummcfg");
    ChangeTheSysOp(*pane, "Nobody");
    ASSERT_TRUE(pane->Signal(SIGQUIT));
    ExpectRestored(*pane, 128 + SIGQUIT);
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), NewFileImage());
  }
  NewFolder();
  WriteFile(dir() / "KSUMMA.CFG", NewFileImage());
  const auto pane = Open("ksummcfg");
  ASSERT_TRUE(pane->WaitFor(kMenuTop)) << pane->Capture();
  const pid_t pid = pane->ProgramPid().value_or(-1);
  ASSERT_TRUE(pane->Signal(SIGTSTP));
  EXPECT_TRUE(TmuxSession::Poll([&] { return ProcessState(pid) == 'T'; }));
  EXPECT_TRUE(TmuxSession::Poll([&] { return pane->Modes() == pane->ModesBefore(); }))
      << pane->Modes() << "\n"
      << pane->ModesBefore();
  ASSERT_TRUE(pane->Signal(SIGCONT));
  EXPECT_TRUE(pane->WaitFor(kMenuTop)) << pane->Capture();
  EXPECT_NE(pane->Modes(), pane->ModesBefore());
  // The menu's cursor is hidden again, though the stop had shown it.
  EXPECT_TRUE(TmuxSession::Poll([&] { return pane->Display("#{cursor_flag}") == "0"; }))
      << pane->Modes();
  pane->Keys("Escape");
  ExpectRestored(*pane, 0);
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), NewFileImage());
}

// Closing the pane hangs the terminal up. The program must end and save
// nothing, also when whoever started it ignores SIGHUP (as nohup does), so
// that no signal comes: the lost terminal alone must end it, with the code
// a hangup gives.
TEST_F(TerminalExitsTest, ClosingTheTerminalEndsTheUtilityWithoutSaving) {
  const struct {
    const char* what;
    const char* prologue;
    std::optional<int> exit_code;  // when the shell outlives the pane to tell it
  } cases[] = {
      {"hangup signal", "", std::nullopt},
      {"hangup ignored", "trap '' HUP", 128 + SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    const auto pane = Open("ksummcfg", Terminal(kUtf8Terminal, c.prologue));
    ChangeTheSysOp(*pane, "Nobody");
    const std::optional<pid_t> program = pane->ProgramPid();
    ASSERT_TRUE(program.has_value());
    pane->KillPane();
    EXPECT_TRUE(TmuxSession::Poll([&] { return ProcessEnded(*program); }, 5s))
        << "the program outlived its terminal";
    if (c.exit_code) {
      EXPECT_EQ(pane->WaitForExit(5s), c.exit_code);
    }
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), NewFileImage());
  }
}

TEST_F(TerminalExitsTest, AResizeDuringTheMenuRepaintsAndTheMenuGoesOn) {
  const auto pane = Open("ksummcfg");
  ASSERT_TRUE(pane->WaitFor(kMenuTop)) << pane->Capture();
  pane->Resize(60, 20);
  EXPECT_TRUE(pane->WaitFor("terminal 60x20: 80x25 needed")) << pane->Capture();
  EXPECT_TRUE(pane->WaitFor(kMenuTop)) << pane->Capture();
  pane->Resize(80, 25);
  EXPECT_TRUE(pane->WaitFor([](const std::string& shown) {
    return shown.find("needed") == std::string::npos &&
           shown.find("Path to Write ASCii File") != std::string::npos &&
           shown.find("Thanks for Using KSumma!!!") != std::string::npos;
  })) << pane->Capture();
  ChangeTheSysOp(*pane, "Resized");
  pane->Keys("Escape");
  ASSERT_TRUE(pane->WaitFor("Changes Made * Save Them? (Y/N) :")) << pane->Capture();
  pane->Type("y");
  ExpectRestored(*pane, 0);
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), RecordImage({kNewIdText, "Resized", "", "", "", ""}));
}

TEST_F(TerminalExitsTest, OnASmallTerminalTheUtilityWorksAndSaysWhatDoesNotFit) {
  const auto pane = Open("ksummcfg", SmallTerminal());
  ASSERT_TRUE(pane->WaitFor("terminal 60x20: 80x25 needed")) << pane->Capture();
  ChangeTheSysOp(*pane, "Small");
  pane->Keys("Escape");  // the save prompt on row 23 comes into view
  ASSERT_TRUE(pane->WaitFor("Changes Made * Save Them? (Y/N) :")) << pane->Capture();
  EXPECT_TRUE(pane->WaitFor("terminal 60x20: 80x25 needed, rows 5-23 shown")) << pane->Capture();
  pane->Type("y");
  // During its pause the closing screen is in view from its first row.
  EXPECT_TRUE(pane->WaitFor([](const std::string& shown) {
    return shown.find("Thanks for Using KSUMMA' Configuration Utility!") != std::string::npos &&
           shown.find("rows 1-19 shown") != std::string::npos;
  })) << pane->Capture();
  ExpectRestored(*pane, 0);
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), RecordImage({kNewIdText, "Small", "", "", "", ""}));
}

TEST_F(TerminalExitsTest, OnASmallTerminalTheReportRunsToItsEnd) {
  WriteFile(dir() / "KSUMMA.CFG", ReportConfig());
  WriteFile(dir() / "CALLERS.LOG", kLog);
  const auto pane = Open("ksumma", SmallTerminal());
  EXPECT_TRUE(pane->WaitFor("terminal 60x20: 80x25 needed")) << pane->Capture();
  ExpectRestored(*pane, 0);
  EXPECT_NE(ReadFile(dir() / "BULL.ASC").find("14400:   01"), std::string::npos);
}

// A caller log whose read waits (a FIFO whose writer has not written yet):
// the screen shows the banner while it waits, and the run goes on once the
// log comes.
TEST_F(TerminalExitsTest, WhileTheReadOfTheLogWaitsTheBannerIsShown) {
  WriteFile(dir() / "KSUMMA.CFG", ReportConfig());
  const auto pane =
      Open("ksumma", Terminal(kUtf8Terminal, "mkfifo CALLERS.LOG\n"
                                             "(sleep 4; printf 'Call Number 1 at 14400 baud\\r\\n')"
                                             " > CALLERS.LOG &"));
  EXPECT_TRUE(pane->WaitFor([&](const std::string& shown) {
    return shown.find("-=> Stand By... <=-") != std::string::npos &&
           shown.find("Reading LOG File!") != std::string::npos;
  })) << pane->Capture();
  EXPECT_FALSE(fs::exists(dir() / "exit.code"));  // still waiting for the log
  ExpectRestored(*pane, 0);
  EXPECT_NE(ReadFile(dir() / "BULL.ASC").find("14400:   01"), std::string::npos);
}

// Without a UTF-8 locale the frame is drawn with the terminal's line-drawing
// characters (capture-pane shows them by their letters: the shade is "a").
TEST_F(TerminalExitsTest, WithLangCTheUtilityDrawsWithTheAlternateCharacterSet) {
  const auto pane = Open("ksummcfg", Terminal("TERM=tmux-256color LANG=C", "unset LC_ALL"));
  ASSERT_TRUE(pane->WaitFor("Quit KSUMMCFG.EXE~~~~~~~~~")) << pane->Capture();
  EXPECT_NE(pane->Capture().find("aaaaaaaaaaaaaa"), std::string::npos) << pane->Capture();
  pane->Keys("Down Enter");
  ASSERT_TRUE(pane->WaitFor("Enter New SysOp Name:")) << pane->Capture();
  pane->Type("Plain");
  ASSERT_TRUE(pane->WaitFor("Plain~~~~")) << pane->Capture();
  pane->Keys("Enter");
  ASSERT_TRUE(pane->WaitFor(kMenuTop)) << pane->Capture();
  pane->Keys("Escape");
  ASSERT_TRUE(pane->WaitFor("Changes Made * Save Them? (Y/N) :")) << pane->Capture();
  pane->Type("n");
  ExpectRestored(*pane, 0);
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), NewFileImage());
}

// On a terminal it cannot drive (a type terminfo does not know, TERM=dumb, a
// type that cannot place the cursor) the report runs headless, its keys
// coming from the terminal as bytes, and says why on standard error; the
// utility refuses, names a type that would work, exits with 1 and leaves
// KSUMMA.CFG as it was, absent or not.
TEST_F(TerminalExitsTest, OnATerminalItCannotDriveTheReportRunsHeadlessAndTheUtilityRefuses) {
  ScopedTempDir terminfo;
  WriteFile(terminfo.path() / "glass.src", "glass|a glass teletype,\n\tam, cols#80, bel=^G, cr=\\r,\n");
  ASSERT_EQ(Shell("tic -o " + Quote(terminfo.path().string()) + " " +
                  Quote((terminfo.path() / "glass.src").string()) + " 2>&1")
                .exit_code,
            0);
  const struct {
    std::string environment;
    std::string why;
    bool config_there;  // for the utility
  } cases[] = {
      {"TERM=nonexistent-terminal", "unknown terminal type \"nonexistent-terminal\"", false},
      {"TERM=dumb", "TERM=dumb cannot place text", true},
      {"TERM=glass TERMINFO_DIRS=" + terminfo.path().string() + ":",
       "TERM=glass cannot place the cursor", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    NewFolder();
    WriteFile(dir() / "KSUMMA.CFG", ReportConfig());
    WriteFile(dir() / "CALLERS.LOG", kLog);
    {
      const auto pane = Open("ksumma", Terminal(c.environment + " LANG=C.UTF-8"));
      ExpectRestored(*pane, 0, "ksumma: running without the terminal: " + c.why + "\n");
      EXPECT_TRUE(fs::exists(dir() / "BULL.ASC"));
    }
    NewFolder();
    if (c.config_there) WriteFile(dir() / "KSUMMA.CFG", ReportConfig());
    const auto pane = Open("ksummcfg", Terminal(c.environment + " LANG=C.UTF-8"));
    ExpectRestored(*pane, 1,
                   "ksummcfg: cannot run on this terminal: " + c.why +
                       "; TERM=xterm-256color would work\n");
    EXPECT_EQ(fs::exists(dir() / "KSUMMA.CFG"), c.config_there);
    if (c.config_there) {
      EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), ReportConfig());
    }
  }
}

// Signals that whoever started the program ignores (nohup, a shell's
// background job) stay ignored: a headless report run goes on to its end.
// The same signal, not ignored, stops the run it reaches.
TEST(HeadlessSignalsTest, SignalsIgnoredByTheStarterAreLeftIgnored) {
  KS_NEED_TOOL(fs::exists(BinDir() / "ksumma"), "the built ksumma");
  struct Case {
    int signal_number;
    bool ignored;
    int exit_code;
  } cases[] = {
      {SIGHUP, true, 0},
      {SIGINT, true, 0},
      {SIGTERM, true, 0},
      {SIGHUP, false, 128 + SIGHUP},
  };
  ScopedTempDir dir;
  std::vector<fs::path> folders;
  std::vector<std::unique_ptr<HeadlessRun>> runs;
  for (const Case& c : cases) {
    folders.push_back(dir.path() / ("run" + std::to_string(folders.size())));
    fs::create_directory(folders.back());
    WriteFile(folders.back() / "KSUMMA.CFG", ReportConfig());
    WriteFile(folders.back() / "CALLERS.LOG", kLog);
    runs.push_back(std::make_unique<HeadlessRun>(
        BinDir() / "ksumma", folders.back(),
        c.ignored ? std::vector<int>{c.signal_number} : std::vector<int>{}));
  }
  std::this_thread::sleep_for(500ms);  // within the one-second wait after "Accessing"
  for (std::size_t i = 0; i < runs.size(); ++i) kill(runs[i]->pid(), cases[i].signal_number);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(strsignal(cases[i].signal_number) +
                 std::string(cases[i].ignored ? ", ignored" : ""));
    EXPECT_EQ(runs[i]->Wait(20s), cases[i].exit_code) << runs[i]->Output();
    EXPECT_EQ(fs::exists(folders[i] / "BULL.ASC"), cases[i].exit_code == 0);
  }
}

// ssh without -t starts a program with pipes for standard input and output
// and SSH_CONNECTION and SSH_CLIENT set. The utility, which edits on its
// screen, then says on standard error how to get a terminal; the report,
// which runs headless by design, says nothing more. Exit codes and
// standard output are those of the same run outside ssh.
TEST(HeadlessOverSshTest, TheUtilityWithoutATerminalSaysToUseSshT) {
  KS_NEED_TOOL(fs::exists(BinDir() / "ksummcfg"), "the built ksummcfg");
  const std::string hint =
      "ksummcfg: no terminal: standard input and output are not a terminal; over ssh, use "
      "ssh -t\n";
  const struct {
    const char* program;
    std::string environment, err;
    int exit_code;
  } cases[] = {
      {"ksummcfg", "", "", 255},
      {"ksummcfg", "SSH_CONNECTION='192.0.2.1 50000 192.0.2.2 22'", hint, 255},
      {"ksummcfg", "SSH_CLIENT='192.0.2.1 50000 22'", hint, 255},
      {"ksumma", "", "", 0},
      {"ksumma", "SSH_CONNECTION='192.0.2.1 50000 192.0.2.2 22'", "", 0},
  };
  std::map<std::string, std::string> outside_ssh;  // standard output by program
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.environment);
    const ScopedTempDir dir;
    if (std::string_view(c.program) == "ksumma") {
      WriteFile(dir.path() / "KSUMMA.CFG", ReportConfig());
      WriteFile(dir.path() / "CALLERS.LOG", kLog);
    }
    const ShellRun run =
        Shell("cd " + Quote(dir.path().string()) +
              " && { printf '' | env -u SSH_CONNECTION -u SSH_CLIENT " + c.environment + " " +
              Quote((BinDir() / c.program).string()) + " 2>stderr.txt; echo $? >code.txt; } | cat");
    EXPECT_EQ(ReadFile(dir.path() / "code.txt"), std::to_string(c.exit_code) + "\n");
    EXPECT_EQ(ReadFile(dir.path() / "stderr.txt"), c.err);
    if (std::string_view(c.program) == "ksummcfg") {
      EXPECT_NE(run.out.find(kMenuTop), std::string::npos) << run.out;
    } else {
      EXPECT_TRUE(fs::exists(dir.path() / "BULL.ASC"));
    }
    if (c.environment.empty()) {
      outside_ssh[c.program] = run.out;
    } else {
      EXPECT_EQ(run.out, outside_ssh[c.program]);
    }
  }
}

}  // namespace
}  // namespace ks::test
