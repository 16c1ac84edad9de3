// ksummcfg in the terminal emulators sysops use, typed into with real key
// events: xterm with its default resources sends Alt as a UTF-8 meta
// character unless asked for Esc, and rxvt-unicode sends Shift+F3-F10 as
// F13-F20. The first field takes each key as its scan code's letter, the
// save prompt saves on Shift+F6 (0, 89: "Y"), and the emulator's own meta
// setting is as it was after the program. Without CI these tests skip when
// their tools are missing; with CI set they fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "folder_test.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"
#include "x_terminal.h"

namespace ks::test {
namespace {

class XTerminalsTest : public FolderTest {
 protected:
  // Skips the test, or fails it on CI, when a tool is missing.
  static void NeedTools(const std::string& emulator) {
    const std::vector<std::string> missing = MissingXTools(emulator);
    if (missing.empty()) return;
    std::string names;
    for (const std::string& tool : missing) names += " " + tool;
    if (std::getenv("CI") != nullptr) {
      ADD_FAILURE() << "missing on CI:" << names << " (scripts/install-deps installs them)";
    } else {
      GTEST_SKIP() << "not installed:" << names;
    }
  }

  // Once ksummcfg reads keys: enters the SysOp Name field, types
  // `field_keys` and Enter, chooses Quit (no lone Esc, which a key typed
  // right after it would make Alt) and answers the save prompt with
  // `save_keys`. Expects the exit code 0 and the emulator's modes as they
  // were.
  static void EditTheSysOp(const XTerminal& term, const std::string& field_keys,
                           const std::string& save_keys) {
    ASSERT_TRUE(term.Settled()) << term.Log();
    ASSERT_TRUE(term.Keys("Down Return " + field_keys + " Return Up Return " + save_keys))
        << term.Log();
    ASSERT_EQ(term.WaitForExit(), 0) << term.Log();
    EXPECT_EQ(term.ModesAfter(), term.ModesBefore());
  }

  std::string Program() const { return Quote((BinDir() / "ksummcfg").string()); }
};

TEST_F(XTerminalsTest, XtermAltKeysArriveAsAltAndItsMetaModeIsPutBack) {
  NeedTools("xterm");
  if (IsSkipped() || HasFailure()) return;
  const struct {
    std::vector<std::string> emulator;
    const char* modes;  // the DECRQM replies: 1 set, 2 reset
  } cases[] = {
      {{"xterm"}, "\x1b[?1036;2$y\x1b[?1039;2$y"},
      {{"xterm", "-xrm", "XTerm*metaSendsEscape: true"}, "\x1b[?1036;1$y\x1b[?1039;2$y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emulator.back());
    NewFolder();
    XTerminal term(dir(), c.emulator, Program());
    ASSERT_TRUE(term.Open()) << term.Log();
    // Alt+X is 0, 45 ("-"), Alt+N 0, 49 ("1"); a typed î is its CP437 byte.
    EditTheSysOp(term, "alt+x alt+n icircumflex", "y");
    EXPECT_EQ(term.ModesBefore(), c.modes);
    EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), RecordImage({kNewIdText, "-1\x8C", "", "", "", ""}));
  }
}

// Ctrl+Break (Ctrl+C) ends the program on another way out, which puts the
// meta mode back too.
TEST_F(XTerminalsTest, XtermMetaModeIsPutBackAfterCtrlBreak) {
  NeedTools("xterm");
  if (IsSkipped() || HasFailure()) return;
  XTerminal term(dir(), {"xterm"}, Program());
  ASSERT_TRUE(term.Open()) << term.Log();
  ASSERT_TRUE(term.Settled()) << term.Log();
  ASSERT_TRUE(term.Keys("ctrl+c")) << term.Log();
  ASSERT_EQ(term.WaitForExit(), 255) << term.Log();
  EXPECT_EQ(term.ModesBefore(), "\x1b[?1036;2$y\x1b[?1039;2$y");
  EXPECT_EQ(term.ModesAfter(), term.ModesBefore());
}

TEST_F(XTerminalsTest, RxvtShiftedFunctionKeysTypeTheirLettersAndShiftF6Saves) {
  NeedTools("urxvt");
  if (IsSkipped() || HasFailure()) return;
  XTerminal term(dir(), {"urxvt"}, Program());
  ASSERT_TRUE(term.Open()) << term.Log();
  // Shift+F3-F10 are 0 and 86-93: "V" to "]".
  EditTheSysOp(term, "shift+F3 shift+F4 shift+F5 shift+F6 shift+F7 shift+F8 shift+F9 shift+F10",
               "shift+F6");
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), RecordImage({kNewIdText, "VWXYZ[\\]", "", "", "", ""}));
}

}  // namespace
}  // namespace ks::test
