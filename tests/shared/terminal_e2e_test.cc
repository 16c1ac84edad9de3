// The console on a real terminal: the demo program runs in a detached tmux
// session, and the test reads the pane back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// The demo in a pane of the given size and locale.
PaneSetup DemoPane(const fs::path& dir, int cols, int rows, const std::string& locale) {
  PaneSetup setup;
  setup.dir = dir;
  setup.command = Quote((BinDir() / "console_demo").string());
  // Assignments separated by a blank; the locale decides whether the demo draws in UTF-8 or with
  // the alternate character set.
  setup.environment = "TERM=tmux-256color " + locale;
  setup.cols = cols;
  setup.rows = rows;
  return setup;
}

class TerminalE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no session is started without tmux.
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
  // A member of the fixture outlives the session, which is a local of the test body, so the
  // directory is still there when the session ends.
  ScopedTempDir dir_;
};

TEST_F(TerminalE2eTest, GlyphsColoursKeysAndCtrlBreak) {
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LANG=C.UTF-8"));
  // The prompt must be there before the capture, or the checks could read a half-drawn pane.
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  const std::string screen = pane.Capture();
  EXPECT_NE(screen.find("  ┌────"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  │ ▒▒▒ shade █ block · dot café       │"), std::string::npos);
  EXPECT_NE(screen.find("  └────"), std::string::npos);

  const std::string colours = pane.Capture(true);
  // Colours are in terminal order, not DOS order: yellow is 11 here but 14 in an attribute, and
  // blue is 4 instead of 1.
  const struct {
    const char* text;
    int fg, bg;
    bool blink;
  } styles[] = {
      {"Console demo", 11, 4, false},  // yellow on blue
      {"┌", 14, 0, false},             // light cyan
      {"▒▒▒", 10, 0, false},           // light green
      {"blinking", 9, 0, true},        // blinking light red
  };
  for (const auto& s : styles) {
    const auto style = StyleOf(colours, s.text);
    ASSERT_TRUE(style.has_value()) << s.text;
    EXPECT_EQ(style->fg, s.fg) << s.text;
    EXPECT_EQ(style->bg, s.bg) << s.text;
    EXPECT_EQ(style->blink, s.blink) << s.text;
  }

  // tmux counts from 0, so this is a visible cursor in column 14 of row 10.
  EXPECT_EQ(pane.Display("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 13,9");
  pane.Keys("Up F1 S-F1 C-F1 Home Delete é Enter C-j BSpace Tab C-a h");
  // Extended keys show as 0 and a scan code, Up as 0 72 and Shift+F1 as 0 84. é comes as its code
  // page 437 byte, 130, and Enter and Ctrl+J stay apart as 13 and 10.
  EXPECT_TRUE(pane.WaitFor("Press keys: 0 72 0 59 0 84 0 94 0 71 0 83 130 13 10 8 9 1 104"))
      << pane.Capture();
  EXPECT_EQ(pane.Display("#{cursor_flag}"), "0");

  pane.Keys("C-c");
  EXPECT_EQ(pane.WaitForExit(), 255);
  ASSERT_TRUE(pane.WaitFor("EXIT=255"));
  const std::string after = pane.Capture();
  const size_t break_mark = after.find("9 1 104^C");
  EXPECT_NE(break_mark, std::string::npos) << after;
  // The ^C has to follow the keys typed so far and come before the line that reports the exit
  // status.
  EXPECT_LT(break_mark, after.find("EXIT=255"));
  // The screen must still be readable in its own colours after the program has ended.
  const std::string printed = pane.Capture(true);
  const auto printed_title = StyleOf(printed, "Console demo");
  ASSERT_TRUE(printed_title.has_value());
  EXPECT_EQ(printed_title->fg, 11);
  EXPECT_EQ(printed_title->bg, 4);
  const auto printed_grey = StyleOf(printed, "Press keys");  // not the terminal's own colours
  ASSERT_TRUE(printed_grey.has_value());
  EXPECT_EQ(printed_grey->fg, 7);
  EXPECT_EQ(printed_grey->bg, 0);
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
}

TEST_F(TerminalE2eTest, SmallTerminalSaysWhatDoesNotFitAndResizeRepaints) {
  TmuxSession pane(DemoPane(dir_.path(), 60, 20, "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.WaitFor("terminal 60x20: 80x25 needed")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("│ ▒▒▒ shade █ block"), std::string::npos);

  pane.Resize(80, 25);
  // All three conditions have to hold in one capture: the note gone, the bottom of the box back
  // and the prompt shown. A pane caught halfway through the repaint is simply tried again.
  EXPECT_TRUE(pane.WaitFor([](const std::string& shown) {
    return shown.find("needed") == std::string::npos &&
           shown.find("  └────────────────────────────────────┘") != std::string::npos &&
           shown.find("Press keys:") != std::string::npos;
  })) << pane.Capture();

  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0);
  EXPECT_TRUE(pane.WaitFor("Press keys: 27")) << pane.Capture();
}

TEST_F(TerminalE2eTest, AStopSignalEndsTheProgramWithTheTerminalRestored) {
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  ASSERT_TRUE(pane.Signal(SIGTERM));
  // SIGTERM is 15, so the status is 143, the shell's usual form for an end by signal.
  EXPECT_EQ(pane.WaitForExit(), 128 + SIGTERM);
  ASSERT_TRUE(pane.WaitFor("EXIT=143"));
  const std::string after = pane.Capture();
  // If the prompt were missing, find would give npos, the largest value, and this comparison would
  // fail too.
  EXPECT_LT(after.find("Press keys:"), after.find("EXIT=143")) << after;
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
}

TEST_F(TerminalE2eTest, WithoutUtf8LocaleLinesUseTheAlternateCharacterSet) {
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LC_ALL=C"));
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  // capture-pane shows line-drawing cells by their character set letters.
  const std::string screen = pane.Capture();
  // In the line-drawing set l is the upper left corner, q a horizontal and x a vertical line, a
  // the shade and 0 the block; é falls back to a plain e.
  EXPECT_NE(screen.find("  lqqqq"), std::string::npos) << screen;
  EXPECT_NE(screen.find("x aaa shade 0 block ~ dot cafe"), std::string::npos) << screen;
  // 0x0E is Shift Out, which switches to the alternate set, so these are real line cells and not
  // the letters themselves.
  EXPECT_NE(pane.Capture(true).find("\x0elqqqq"), std::string::npos);

  // The two bytes of é in UTF-8 are no characters in this locale but meta
  // bytes: Alt+C, then Alt+")", which DOS has no key for.
  pane.Keys("é a Up Escape");
  // Escape ends the demo with status 0. 0xC3 without its top bit is 0x43, "C", hence 0 46; 0xA9
  // gives 0x29 and adds nothing before the 97 of "a".
  EXPECT_EQ(pane.WaitForExit(), 0);
  EXPECT_TRUE(pane.WaitFor("Press keys: 0 46 97 0 72 27")) << pane.Capture();
}

}  // namespace
}  // namespace ks::test
