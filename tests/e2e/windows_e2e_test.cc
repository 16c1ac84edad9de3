// The Windows build end to end, under Wine: ksumma.exe on the example board
// writes the very bytes the Linux build writes, and ksummcfg.exe runs in a
// console (Wine gives one in a tmux pane) through an edit and a save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "ci_tool.h"
#include "dosbox_board.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFile;

// Where the Linux build put its programs: beside this test. BinDir() holds
// the Windows build's, scripts that start each .exe under Wine.
fs::path NativeBinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string Program(const char* name) { return Quote((test::BinDir() / name).string()); }

// A copy of the example board in a folder of its own.
void CopyExampleBoard(const fs::path& to) {
  fs::copy(fs::path(KS_SOURCE_DIR) / "examples" / "bbs", to, fs::copy_options::recursive);
}

// Runs `command` headless in `dir`, its standard error into stderr.txt and
// its standard input from a pipe that gives `keys` (printf's escapes), or
// from /dev/null.
test::ShellRun RunIn(const fs::path& dir, const std::string& command,
                     const std::string& keys = "") {
  const std::string input = keys.empty() ? "" : "printf " + Quote(keys) + " | ";
  const std::string null_input = keys.empty() ? " </dev/null" : "";
  return test::Shell("cd " + Quote(dir.string()) + " && " + input + command + null_input +
                     " 2>stderr.txt");
}

class WindowsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(test::BinDir() / "ksumma")) << test::BinDir(); }
  test::ScopedTempDir dir_;
};

TEST_F(WindowsE2eTest, KsummaExeWritesTheBulletinsOfTheLinuxBuild) {
  const fs::path linux_board = dir_.path() / "linux";
  const fs::path windows_board = dir_.path() / "windows";
  CopyExampleBoard(linux_board);
  CopyExampleBoard(windows_board);
  // Bulletins of an earlier run, which the new ones replace.
  test::WriteFile(windows_board / "BULLETIN.ANS", "old");
  test::WriteFile(windows_board / "bulletin.asc", "old");
  const test::ShellRun native = RunIn(linux_board, Quote((NativeBinDir() / "ksumma").string()));
  ASSERT_EQ(native.exit_code, 0) << native.out;
  const test::ShellRun run = RunIn(windows_board, Program("ksumma"));
  EXPECT_EQ(run.exit_code, 0) << run.out << ReadFile(windows_board / "stderr.txt");
  EXPECT_EQ(run.out, "");  // the summary ends on a cleared screen
  for (const char* bulletin : {"BULLETIN.ANS", "BULLETIN.ASC"}) {
    SCOPED_TRACE(bulletin);
    const std::string expected = ReadFile(linux_board / bulletin);
    EXPECT_GT(expected.size(), 1000u);
    EXPECT_EQ(ReadFile(windows_board / bulletin), expected);
  }
  EXPECT_EQ(test::EntryCount(windows_board), 5);  // and stderr.txt
}

// Headless, the keys are the bytes of standard input; input that ends
// before the save is Ctrl+Break, and nothing is saved.
TEST_F(WindowsE2eTest, KsummcfgExeTakesKeysFromAPipe) {
  const std::string edit = "\\0P\\rPipe SysOp\\r\\0H\\r";  // Down Enter, name, Up Enter
  const struct {
    std::string keys;
    int exit_code;
    std::string record;
  } cases[] = {
      {edit + "y", 0, test::RecordImage({test::kNewIdText, "Pipe SysOp", "", "", "", ""})},
      {edit, 255, test::NewFileImage()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exit_code);
    test::ScopedTempDir dir;
    const test::ShellRun run = RunIn(dir.path(), Program("ksummcfg"), c.keys);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << ReadFile(dir.path() / "stderr.txt");
    EXPECT_EQ(ReadFile(dir.path() / "KSUMMA.CFG"), c.record);
  }
}

// The Windows name of a Linux path, through Wine's Z: drive.
std::string WindowsPath(const fs::path& path) {
  std::string name = "Z:" + path.string();
  for (char& c : name) c = c == '/' ? '\\' : c;
  return name;
}

// Wine's C: drive on the Linux side.
fs::path WineDriveC() {
  const char* prefix = std::getenv("WINEPREFIX");
  const fs::path wine =
      prefix != nullptr ? fs::path(prefix) : fs::path(std::getenv("HOME")) / ".wine";
  return fs::canonical(wine / "dosdevices" / "c:");
}

// The drive letters of KSUMMA_DRIVES are Windows folders: C: is the board's.
TEST_F(WindowsE2eTest, KsummaDrivesMapsDriveLettersToWindowsFolders) {
  const fs::path bbs = dir_.path() / "bbs";
  CopyExampleBoard(bbs);
  test::WriteFile(bbs / "KSUMMA.CFG", test::RecordImage({test::kNewIdText, "Sysop", "Board", "C:\\",
                                                         "C:\\BULL.ANS", "C:bull.asc"}));
  const test::ShellRun run =
      RunIn(bbs, "KSUMMA_DRIVES=" + Quote("junk;C=" + WindowsPath(bbs)) + " " + Program("ksumma"));
  EXPECT_EQ(run.exit_code, 0) << ReadFile(bbs / "stderr.txt");
  EXPECT_EQ(ReadFile(bbs / "stderr.txt"),
            "ksumma.exe: KSUMMA_DRIVES entry \"junk\" is not of the form C=/dir; ignored\r\n");
  EXPECT_NE(ReadFile(bbs / "bull.asc").find("14400:   19"), std::string::npos);
}

// DOSBox for Windows mounts C:\dosbox\...\c; ksumma.exe, given only that
// configuration, writes the bulletins where DOSBox finds them.
TEST_F(WindowsE2eTest, KsummaExeFindsTheBoardThroughDosboxsConfiguration) {
  KS_NEED_TOOL(test::Installed("dosbox"), "dosbox");
  const std::string folder = "dosbox\\" + dir_.path().filename().string() + "\\c";
  const fs::path root = WineDriveC() / "dosbox" / dir_.path().filename();
  const fs::path c = root / "c";
  fs::create_directories(c / "TRIBBS");
  test::WriteFile(c / "CALLS.BAT", test::CallerBatch());
  test::WriteFile(dir_.path() / "calls.conf",
                  test::DosboxConfig("\"" + c.string() + "\"", "c:\r\ncall CALLS.BAT\r\n"));
  ASSERT_EQ(test::RunDosbox(dir_.path() / "calls.conf"), 0);
  ASSERT_EQ(ReadFile(c / "TRIBBS" / "CALLERS.LOG"), test::CallerLines());

  const fs::path bbs = dir_.path() / "bbs";
  fs::create_directory(bbs);
  test::WriteFile(bbs / "KSUMMA.CFG", test::BoardRecord());
  test::WriteFile(dir_.path() / "dosbox-0.74-3.conf",
                  test::DosboxConfig("C:\\" + folder, "c:\r\ntribbs.bat\r\n"));
  const std::string drives = "dosbox:" + WindowsPath(dir_.path() / "dosbox-0.74-3.conf");
  const test::ShellRun run = RunIn(bbs, "KSUMMA_DRIVES=" + Quote(drives) + " " + Program("ksumma"));
  EXPECT_EQ(run.exit_code, 0) << run.out << ReadFile(bbs / "stderr.txt");
  EXPECT_EQ(ReadFile(bbs / "stderr.txt"), "");

  test::WriteFile(dir_.path() / "type.conf",
                  test::DosboxConfig("\"" + c.string() + "\"",
                                     "type C:\\TRIBBS\\STATS.ANS > C:\\TYPED.ANS\r\n"));
  ASSERT_EQ(test::RunDosbox(dir_.path() / "type.conf"), 0);
  const std::string written = ReadFile(c / "TRIBBS" / "STATS.ANS");
  EXPECT_GT(written.size(), 1000u);
  EXPECT_EQ(ReadFile(c / "TYPED.ANS"), written);
  fs::remove_all(root);
}

test::PaneSetup KsummcfgPane(const fs::path& dir) {
  test::PaneSetup setup;
  setup.dir = dir;
  setup.command = Program("ksummcfg");
  return setup;
}

constexpr char kMenuTop[] = "Quit KSUMMCFG.EXE";
constexpr auto kWinePatience = std::chrono::seconds(30);  // Wine may start its server first

// Waits for the menu and for Wine's console to take the pane's terminal out
// of line mode, which it does as the program reads keys: keys sent before
// that would be echoed and held by the terminal.
bool WaitForMenu(const test::TmuxSession& pane) {
  if (!pane.WaitFor(kMenuTop, kWinePatience)) return false;
  const std::string tty = pane.Display("#{pane_tty}");
  return test::TmuxSession::Poll([&] {
    return test::ShellOutput("stty -a -F " + Quote(tty)).find("-icanon") != std::string::npos;
  });
}

TEST_F(WindowsE2eTest, KsummcfgExeEditsAndSavesInAConsole) {
  KS_NEED_TOOL(test::TmuxInstalled(), "tmux");
  test::TmuxSession pane(KsummcfgPane(dir_.path()));
  ASSERT_TRUE(WaitForMenu(pane)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("\u2592\u250C\u2500")) << pane.Capture();  // CP437 B1 DA C4 as glyphs
  // The light bar in the console's 16 colours, bright white on blue; no cursor in the menu.
  const std::optional<test::Style> bar = test::StyleOf(pane.Capture(true), kMenuTop);
  ASSERT_TRUE(bar.has_value()) << pane.Capture(true);
  EXPECT_EQ(bar->fg, 15);
  EXPECT_EQ(bar->bg, 4);
  EXPECT_EQ(pane.Display("#{cursor_flag}"), "0");
  pane.Keys("Down Enter");
  ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
  EXPECT_EQ(pane.Display("#{cursor_flag}"), "1");  // shown in the input field
  pane.Type("Wine SysOp");
  ASSERT_TRUE(pane.WaitFor("Wine SysOp")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
  pane.Keys("Up Enter");
  ASSERT_TRUE(pane.WaitFor("Changes Made * Save Them? (Y/N) :")) << pane.Capture();
  pane.Type("y");
  EXPECT_EQ(pane.WaitForExit(kWinePatience), 0) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("Thanks for Using KSUMMA' Configuration Utility!")) << pane.Capture();
  EXPECT_EQ(ReadFile(dir_.path() / "KSUMMA.CFG"),
            test::RecordImage({test::kNewIdText, "Wine SysOp", "", "", "", ""}));
}

// On a console of 20 lines the view follows the program: the save prompt
// on row 23 comes into view, and the last line says which rows are shown.
TEST_F(WindowsE2eTest, OnASmallConsoleTheSavePromptComesIntoView) {
  KS_NEED_TOOL(test::TmuxInstalled(), "tmux");
  test::PaneSetup setup = KsummcfgPane(dir_.path());
  setup.rows = 20;
  test::TmuxSession pane(setup);
  ASSERT_TRUE(WaitForMenu(pane)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("console 80x20: 80x25 needed")) << pane.Capture();
  pane.Keys("Down Enter");
  ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
  pane.Type("Small");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
  pane.Keys("Up Enter");
  ASSERT_TRUE(pane.WaitFor("Changes Made * Save Them? (Y/N) :", kWinePatience)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("console 80x20: 80x25 needed, rows 5-23 shown")) << pane.Capture();
  pane.Type("y");
  EXPECT_EQ(pane.WaitForExit(kWinePatience), 0) << pane.Capture();
  EXPECT_EQ(ReadFile(dir_.path() / "KSUMMA.CFG"),
            test::RecordImage({test::kNewIdText, "Small", "", "", "", ""}));
}

// Wine's console gives Esc no character: it still leaves a field without
// storing what was typed there, and in the menu it quits, asking to save.
TEST_F(WindowsE2eTest, EscInKsummcfgExeLeavesTheFieldAndTheMenu) {
  KS_NEED_TOOL(test::TmuxInstalled(), "tmux");
  test::TmuxSession pane(KsummcfgPane(dir_.path()));
  ASSERT_TRUE(WaitForMenu(pane)) << pane.Capture();
  pane.Keys("Down Enter");
  ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
  pane.Type("Kept");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
  pane.Type("Dropped");
  ASSERT_TRUE(pane.WaitFor("Dropped")) << pane.Capture();
  pane.Keys("Escape");
  EXPECT_TRUE(pane.WaitFor([](const std::string& screen) {
    return screen.find(kMenuTop) != std::string::npos &&
           screen.find("Enter New SysOp Name:") == std::string::npos;
  })) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("Changes Made * Save Them? (Y/N) :")) << pane.Capture();
  pane.Type("y");
  EXPECT_EQ(pane.WaitForExit(kWinePatience), 0) << pane.Capture();
  EXPECT_EQ(ReadFile(dir_.path() / "KSUMMA.CFG"),
            test::RecordImage({test::kNewIdText, "Kept", "", "", "", ""}));
}

// Ctrl+C reaches the console's control handler, which the program notices
// as Ctrl+Break: "^C", exit 255, nothing saved.
TEST_F(WindowsE2eTest, CtrlCInKsummcfgExeEndsWithoutSaving) {
  KS_NEED_TOOL(test::TmuxInstalled(), "tmux");
  test::TmuxSession pane(KsummcfgPane(dir_.path()));
  ASSERT_TRUE(WaitForMenu(pane)) << pane.Capture();
  pane.Keys("Down Enter");
  ASSERT_TRUE(pane.WaitFor("Enter New SysOp Name:")) << pane.Capture();
  pane.Type("Nobody");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kMenuTop)) << pane.Capture();
  pane.Keys("C-c");
  EXPECT_EQ(pane.WaitForExit(kWinePatience), 255) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("^C")) << pane.Capture();
  EXPECT_EQ(ReadFile(dir_.path() / "KSUMMA.CFG"), test::NewFileImage());
}

// The program the README's Task Scheduler task runs ("/tr"), with its
// folders standing for the test's, run by Wine's cmd as the task would run
// it: with the caller log there ksumma.exe runs and its standard error goes
// to ksumma.log too; without it ksumma.exe is not run and the log says so.
TEST_F(WindowsE2eTest, TheTaskSchedulerTaskRunsAsWritten) {
  std::ifstream readme(fs::path(KS_SOURCE_DIR) / "README.md");
  std::string task;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("schtasks /create ")) task = line;
  }
  const std::size_t tr = task.find("/tr \"cmd /c ");
  ASSERT_NE(tr, std::string::npos) << task;
  std::string command = task.substr(tr + 12, task.size() - tr - 13);
  // The Wine command line of the emulated ksumma.exe: exec WINE... 'EXE' "$@"
  const std::string script = ReadFile(test::BinDir() / "ksumma");
  const std::size_t exe_end = script.rfind(".exe'") + 4;
  const std::size_t exe_start = script.rfind('\'', exe_end - 1) + 1;
  const std::size_t exec = script.find("exec ") + 5;
  const std::string wine = script.substr(exec, exe_start - 1 - exec);
  const fs::path board = dir_.path() / "TRIBBS";
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"C:\\DOSBOX\\C\\TRIBBS", WindowsPath(board)},
        {"C:\\KSUMMA\\ksumma.exe", WindowsPath(script.substr(exe_start, exe_end - exe_start))}}) {
    const std::size_t at = command.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << command;
    command.replace(at, from.size(), to);
  }
  const std::string run =
      "KSUMMA_DRIVES=nonsense " + wine + " cmd /c " + Quote(command) + " </dev/null";
  CopyExampleBoard(board);
  EXPECT_EQ(test::Shell(run).exit_code, 0);
  EXPECT_TRUE(fs::exists(board / "BULLETIN.ASC"));
  EXPECT_NE(ReadFile(board / "ksumma.log").find("\"nonsense\" is not of the form C=/dir; ignored"),
            std::string::npos)
      << ReadFile(board / "ksumma.log");
  fs::remove(board / "CALLERS.LOG");
  fs::remove(board / "BULLETIN.ASC");
  test::Shell(run);
  EXPECT_FALSE(fs::exists(board / "BULLETIN.ASC"));
  EXPECT_NE(ReadFile(board / "ksumma.log").find("CALLERS.LOG not found: ksumma not run"),
            std::string::npos)
      << ReadFile(board / "ksumma.log");
}

}  // namespace
}  // namespace ks
