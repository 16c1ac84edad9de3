// ksummcfg on a real terminal: the built binary runs in a detached tmux
// session of 80 x 25 cells and is driven with send-keys; the screen is read
// back with capture-pane.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "ci_tool.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

test::PaneSetup KsummcfgSetup(const fs::path& dir, const fs::path& program, bool hold) {
  test::PaneSetup setup;
  setup.dir = dir;
  setup.command = test::Quote(program.string());
  setup.hold = hold;
  return setup;
}

// ksummcfg in a pane of 80 x 25 cells, started in `dir`.
class KsummcfgPane : public test::TmuxSession {
 public:
  KsummcfgPane(const fs::path& dir, const fs::path& program, bool hold = false)
      : TmuxSession(KsummcfgSetup(dir, program, hold)) {}

  std::string Screen(bool colours = false) const { return Capture(colours); }
  // The program's exit code once it has ended, -1 if it does not end.
  int ExitCode() const { return WaitForExit().value_or(-1); }
};

constexpr char kMenuTop[] = "Quit KSUMMCFG.EXE";

// Text typed into a field as the pane shows it: control bytes as their glyphs.
std::string CellText(const std::string& bytes) {
  static const std::pair<char, const char*> kGlyphs[] = {
      {'\x03', "♥"}, {'\x1c', "∟"}, {'\x1a', "→"}, {'\x13', "‼"}, {'\x11', "◄"}};
  std::string text;
  for (char c : bytes) {
    const char* glyph = nullptr;
    for (const auto& [byte, shown] : kGlyphs) {
      if (byte == c) glyph = shown;
    }
    text += glyph != nullptr ? std::string(glyph) : std::string(1, c);
  }
  return text;
}

class KsummcfgE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KS_NEED_TOOL(test::TmuxInstalled(), "tmux");
    program_ = test::BinDir() / "ksummcfg";
    ASSERT_TRUE(fs::exists(program_)) << program_;
  }
  fs::path program_;
};

TEST_F(KsummcfgE2eTest, SetsEveryFieldSavesAndDrivesKsumma) {
  test::ScopedTempDir dir;
  const std::string folder = dir.path().string();
  test::WriteFile(dir.path() / "CALLERS.LOG",
                  "Call Number 1 from Ann Example at 14400 baud\r\n"
                  "Ann Example Read Bulletin 2\r\n"
                  "Call Number 2 from Bob Example at 28800 baud\r\n");
  const std::string values[] = {"E2E SysOp", "E2E Board", folder, folder + "/BULL.ANS",
                                folder + "/BULL.ASC"};
  for (const std::string& value : values) ASSERT_LE(value.size(), 49u) << "temp folder too long";
  const char* prompts[] = {
      "Enter New SysOp Name:", "Enter Your BBS Name:", "Path to Where CALLERS.LOG Can Be Found:",
      "Path & Name of ANSi File:", "Path & Name of ASCii File:"};

  KsummcfgPane tmux(dir.path(), program_);
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  for (int i = 0; i < 5; ++i) {
    tmux.Keys("Down Enter");
    ASSERT_TRUE(tmux.WaitFor(prompts[i])) << tmux.Screen();
    tmux.Type(values[i]);
    ASSERT_TRUE(tmux.WaitFor(values[i] + "\xC2\xB7")) << tmux.Screen();  // echoed on the dots
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  }
  // The bar stands on the last entry edited: white on blue.
  const std::string colours = tmux.Screen(true);
  const std::size_t ascii = colours.find("Path to Write ASCii File");
  ASSERT_NE(ascii, std::string::npos);
  EXPECT_NE(colours.rfind("44m", ascii), std::string::npos);
  EXPECT_GT(colours.rfind("44m", ascii), colours.rfind("Path to Write ANSi File", ascii));

  tmux.Keys("Down Enter");
  ASSERT_TRUE(tmux.WaitFor("Changes Made * Save Them? (Y/N) :")) << tmux.Screen();
  tmux.Type("xy");
  EXPECT_EQ(tmux.ExitCode(), 0) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Thanks for Using KSUMMA' Configuration Utility!"));
  EXPECT_EQ(ReadFile(dir.path() / "stty.after"), ReadFile(dir.path() / "stty.before"));
  EXPECT_EQ(
      ReadFile(dir.path() / "KSUMMA.CFG"),
      test::RecordImage({test::kNewIdText, values[0], values[1], values[2], values[3], values[4]}));

  const fs::path ksumma = test::BinDir() / "ksumma";
  KS_NEED_TOOL(fs::exists(ksumma), "the built ksumma");
  const int status = std::system(("cd " + test::Quote(folder) + " && " +
                                  test::Quote(ksumma.string()) + " </dev/null >ksumma.out 2>&1")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir.path() / "ksumma.out");
  for (const char* bulletin : {"BULL.ANS", "BULL.ASC"}) {
    ASSERT_TRUE(fs::exists(dir.path() / bulletin)) << bulletin;
    const std::string text = ReadFile(dir.path() / bulletin);
    EXPECT_EQ(text.substr(0, 7), "@CLS@\r\n") << bulletin;
    EXPECT_NE(text.find("E2E Board"), std::string::npos) << bulletin;
    EXPECT_NE(text.find("E2E SysOp"), std::string::npos) << bulletin;
  }
}

// The menu, a field and the save prompt read every form of a key alike.
// The menu ignores Alt+X and moves its bar with Down in any form; in the
// field an extended key enters its scan code ("K" for Left, "1" for Alt+N)
// and control keys are appended; at the save prompt Alt+N only asks again
// and Shift+F6 (0, 89: "Y") saves.
TEST_F(KsummcfgE2eTest, TheMenuAFieldAndTheSavePromptTakeEveryFormOfAKey) {
  test::ScopedTempDir dir;
  KsummcfgPane tmux(dir.path(), program_);
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  tmux.Bytes("1b 78");     // Alt+X
  tmux.Bytes("1b 4f 42");  // Down, SS3
  tmux.Bytes("1b 5b 41");  // Up, CSI
  tmux.Keys("Down");
  tmux.Bytes("0d");
  ASSERT_TRUE(tmux.WaitFor("Enter New SysOp Name:")) << tmux.Screen();
  const struct {
    const char* bytes;
    const char* name;  // tmux's, "" for a form of its own
    const char* entered;
  } forms[] = {
      {"1b 5b 44", "Left", "K"},         {"1b 4f 44", "", "K"},
      {"1b 5b 31 3b 35 44", "C-Left", "s"}, {"1b 6e", "M-n", "1"},
      {"00", "C-@", "\x03"},             {"1c", "C-\\", "\x1c"},
      {"1a", "C-z", "\x1a"},             {"13", "C-s", "\x13"},
      {"11", "C-q", "\x11"},
  };
  std::string value;
  for (const auto& form : forms) {
    SCOPED_TRACE(std::string(form.bytes) + " / " + form.name);
    for (int way = 0; way < (*form.name == '\0' ? 1 : 2); ++way) {
      if (way == 0) tmux.Bytes(form.bytes);
      if (way == 1) tmux.Keys(test::Quote(form.name));
      value += form.entered;
      ASSERT_TRUE(tmux.WaitFor(
          [&](const std::string& shown) { return shown.find(CellText(value) + "·") != std::string::npos; }))
          << tmux.Screen();
    }
  }
  tmux.Bytes("0d 1b");  // Enter, then Esc in the menu
  ASSERT_TRUE(tmux.WaitFor("Changes Made * Save Them? (Y/N) :")) << tmux.Screen();
  tmux.Bytes("1b 6e");  // Alt+N
  tmux.Bytes("1b 5b 31 37 3b 32 7e");  // Shift+F6
  EXPECT_EQ(tmux.ExitCode(), 0) << tmux.Screen();
  EXPECT_EQ(ReadFile(dir.path() / "KSUMMA.CFG"),
            test::RecordImage({test::kNewIdText, value, "", "", "", ""}));
}

TEST_F(KsummcfgE2eTest, CtrlCInTheMenuSavesNothingAndLeavesTheTerminalSane) {
  test::ScopedTempDir dir;
  KsummcfgPane tmux(dir.path(), program_, /*hold=*/true);
  ASSERT_TRUE(tmux.Start()) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  tmux.Keys("Down Enter");
  ASSERT_TRUE(tmux.WaitFor("Enter New SysOp Name:")) << tmux.Screen();
  tmux.Type("Nobody");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  tmux.Keys("C-c");
  EXPECT_EQ(tmux.ExitCode(), 255) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("^C"));
  EXPECT_EQ(ReadFile(dir.path() / "stty.after"), ReadFile(dir.path() / "stty.before"));
  EXPECT_TRUE(tmux.WaitFor(test::TmuxSession::ExitLine(255)));
  EXPECT_EQ(tmux.Modes(), tmux.ModesBefore());
  EXPECT_EQ(ReadFile(dir.path() / "KSUMMA.CFG"), test::NewFileImage());
}

}  // namespace
}  // namespace ks
