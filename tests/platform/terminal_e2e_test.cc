// The console on a real terminal: the demo program runs in a detached tmux
// session, and the test reads the pane back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "ci_tool.h"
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
  // TERM is fixed to tmux's own terminal type, and the locale comes from the caller because it
  // decides between UTF-8 and the alternate character set.
  setup.environment = "TERM=tmux-256color " + locale;
  setup.cols = cols;
  setup.rows = rows;
  return setup;
}

// Each test starts its own demo in a fresh directory, so no screen or exit status carries over
// from one test to the next.
class TerminalE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { KS_NEED_TOOL(TmuxInstalled(), "tmux"); }
  ScopedTempDir dir_;
};

TEST_F(TerminalE2eTest, GlyphsColoursKeysAndCtrlBreak) {
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  const std::string screen = pane.Capture();
  EXPECT_NE(screen.find("  ┌────"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  │ ▒▒▒ shade █ block · dot café       │"), std::string::npos);
  EXPECT_NE(screen.find("  └────"), std::string::npos);

  // This capture keeps the colour sequences, which StyleOf needs; the plain capture above holds
  // text alone.
  const std::string colours = pane.Capture(true);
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

  // tmux counts from zero: two spaces and the eleven characters of "Press keys:" fill columns 0 to
  // 12, so the cursor waits in column 13 of the tenth row.
  EXPECT_EQ(pane.Display("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 13,9");
  // Extended keys give two numbers, a 0 and then the scan code, so Up shows as 0 72. The others
  // give one: é is 130 in code page 437, Enter 13 and C-j 10, which must stay apart.
  pane.Keys("Up F1 S-F1 C-F1 Home Delete é Enter C-j BSpace Tab C-a h");
  EXPECT_TRUE(pane.WaitFor("Press keys: 0 72 0 59 0 84 0 94 0 71 0 83 130 13 10 8 9 1 104"))
      << pane.Capture();
  // The cursor was visible before these keys and is hidden once the final h has been handled.
  EXPECT_EQ(pane.Display("#{cursor_flag}"), "0");

  pane.Keys("C-c");
  EXPECT_EQ(pane.WaitForExit(), 255);
  // Waiting for the exit line first matters for the order check below: a find that fails gives
  // npos, the largest value, and would pass as "later".
  ASSERT_TRUE(pane.WaitFor("EXIT=255"));
  const std::string after = pane.Capture();
  // The ^C must follow the last key code directly, which shows that the screen's text is still
  // there after the program has ended.
  const size_t break_mark = after.find("9 1 104^C");
  EXPECT_NE(break_mark, std::string::npos) << after;
  EXPECT_LT(break_mark, after.find("EXIT=255"));
  // The text left behind keeps its DOS colours too, bright yellow on blue for the title.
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

// Every form a terminal may send for a key, as raw bytes and, where tmux
// has a name for the key, as tmux sends it, gives the key's DOS codes.
TEST_F(TerminalE2eTest, EveryFormOfAKeyGivesItsDosCodes) {
  const struct {
    const char* bytes;
    const char* name;  // tmux's, "" when the row is about a form of its own
    const char* codes;
  } forms[] = {
      {"1b 5b 42", "Down", "0 80"},          {"1b 4f 42", "", "0 80"},
      {"1b 5b 41", "Up", "0 72"},            {"1b 5b 44", "Left", "0 75"},
      {"1b 4f 43", "Right", "0 77"},         {"1b 5b 48", "Home", "0 71"},
      {"1b 5b 31 7e", "", "0 71"},           {"1b 5b 46", "End", "0 79"},
      {"1b 5b 34 7e", "", "0 79"},           {"1b 5b 32 7e", "IC", "0 82"},
      {"1b 5b 33 7e", "DC", "0 83"},         {"1b 5b 35 7e", "PPage", "0 73"},
      {"1b 5b 36 7e", "NPage", "0 81"},      {"1b 4f 50", "F1", "0 59"},
      {"1b 5b 5b 41", "", "0 59"},           {"1b 5b 31 31 7e", "", "0 59"},
      {"1b 5b 31 35 7e", "F5", "0 63"},      {"1b 5b 32 34 7e", "F12", "0 134"},
      {"1b 5b 31 3b 32 50", "S-F1", "0 84"}, {"1b 5b 31 37 3b 32 7e", "S-F6", "0 89"},
      {"1b 5b 31 3b 35 44", "C-Left", "0 115"}, {"1b 5b 31 3b 33 41", "M-Up", "0 152"},
      {"1b 5b 33 3b 35 7e", "C-DC", "0 147"}, {"1b 5b 5a", "BTab", "0 15"},
      {"1b 78", "M-x", "0 45"},              {"1b 31", "M-1", "0 120"},
      {"f8", "", "0 45"},                    {"00", "C-Space", "0 3"},
      {"00", "C-@", "0 3"},                  {"1c", "C-\\", "28"},
      {"1a", "C-z", "26"},                   {"13", "C-s", "19"},
      {"11", "C-q", "17"},                   {"7f", "BSpace", "8"},
      {"c3 a9", "", "130"},
  };
  // One demo serves the whole table, so a form that left bytes undecoded would disturb the row
  // after it.
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  for (const auto& form : forms) {
    SCOPED_TRACE(std::string(form.bytes) + " / " + form.name);
    // The line breaks at both ends make the match cover the whole line, so extra codes before or
    // after the expected ones fail the row.
    const std::string shown = "\n  Press keys: " + std::string(form.codes) + "\n";
    // Without the fresh start the codes would be appended to those of the row before, and the
    // whole-line match would fail.
    pane.Bytes(std::string("2e ") + form.bytes);  // "." starts the list afresh
    EXPECT_TRUE(pane.WaitFor(shown)) << pane.Capture();
    // Rows without a tmux name are tested as raw bytes only.
    if (*form.name == '\0') continue;
    pane.Keys(". " + Quote(form.name));
    EXPECT_TRUE(pane.WaitFor(shown)) << pane.Capture();
  }
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0);
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
}

TEST_F(TerminalE2eTest, SmallTerminalSaysWhatDoesNotFitAndResizeRepaints) {
  TmuxSession pane(DemoPane(dir_.path(), 60, 20, "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.WaitFor("terminal 60x20: 80x25 needed")) << pane.Capture();
  // The part of the screen that fits is still drawn beside the message.
  EXPECT_NE(pane.Capture().find("│ ▒▒▒ shade █ block"), std::string::npos);

  pane.Resize(80, 25);
  // The repaint comes some time after the resize, so the three conditions are awaited together:
  // the message gone, the bottom of the box whole, and the prompt back.
  EXPECT_TRUE(pane.WaitFor([](const std::string& shown) {
    return shown.find("needed") == std::string::npos &&
           shown.find("  └────────────────────────────────────┘") != std::string::npos &&
           shown.find("Press keys:") != std::string::npos;
  })) << pane.Capture();

  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0);
  // 27 is the code of the Escape that ended the demo; it is still readable after the exit.
  EXPECT_TRUE(pane.WaitFor("Press keys: 27")) << pane.Capture();
}

TEST_F(TerminalE2eTest, AStopSignalEndsTheProgramWithTheTerminalRestored) {
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LANG=C.UTF-8"));
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  ASSERT_TRUE(pane.Signal(SIGTERM));
  // A shell's way of reporting a signal: SIGTERM is 15, so the status is 128 + 15 = 143, the
  // number awaited in the next line.
  EXPECT_EQ(pane.WaitForExit(), 128 + SIGTERM);
  ASSERT_TRUE(pane.WaitFor("EXIT=143"));
  const std::string after = pane.Capture();
  // The screen's text must stand above the exit line, so it was left in place and not wiped when
  // the signal came.
  EXPECT_LT(after.find("Press keys:"), after.find("EXIT=143")) << after;
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
}

TEST_F(TerminalE2eTest, WithoutUtf8LocaleLinesUseTheAlternateCharacterSet) {
  TmuxSession pane(DemoPane(dir_.path(), 80, 25, "LC_ALL=C"));
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  // capture-pane shows line-drawing cells by their character set letters.
  const std::string screen = pane.Capture();
  // In the line-drawing set l is the upper left corner, q the horizontal and x the vertical line;
  // below, a is the shade, 0 the block and ~ the dot. The é has no place in this locale and falls
  // back to e.
  EXPECT_NE(screen.find("  lqqqq"), std::string::npos) << screen;
  EXPECT_NE(screen.find("x aaa shade 0 block ~ dot cafe"), std::string::npos) << screen;
  // 0E is shift out, the control byte that switches to the alternate set. The hex escape ends
  // before the l, which is no hex digit.
  EXPECT_NE(pane.Capture(true).find("\x0elqqqq"), std::string::npos);

  // The two bytes of é in UTF-8 are no characters in this locale but meta
  // bytes: Alt+C, then Alt+")", which DOS has no key for.
  pane.Keys("é a Up Escape");
  EXPECT_EQ(pane.WaitForExit(), 0);
  // C3 without its high bit is 43, the letter C, hence 0 46; A9 becomes 29, the parenthesis, and
  // adds nothing before the 97 of a.
  EXPECT_TRUE(pane.WaitFor("Press keys: 0 46 97 0 72 27")) << pane.Capture();
}

}  // namespace
}  // namespace ks::test
