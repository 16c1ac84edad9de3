/*
 * Runs the whole program on scripted keys and checks what its menu, edit fields and save prompt
 * leave on the screen, in KSUMMA.CFG and on the clock. A test puts the file in place or lets the
 * program create it, queues the complete script, and then calls KsummcfgMain. A script ending in
 * kBreak stops with exit code 255 and leaves the screen as it stood, which lets a menu, field or
 * prompt be inspected halfway; the others run on to the closing screen.
 */
#include "menu_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "console.h"
#include "ksummcfg_main.h"
#include "record_image.h"
#include "setup_test_support.h"
#include "temp_dir.h"
#include "test_host.h"
#include "text_helpers.h"

namespace ks {
namespace {

using test::ReadFile;
using test::RowText;
using test::WriteFile;

class MenuLoopTest : public ::testing::Test {
 protected:
  // The keys go in before the run, which does not return until the program has ended, so a script
  // must lead to an exit by itself.
  test::Outcome Run(const KeyScript& script) {
    for (int key : script.keys) host_.Keys({key});
    return test::RunInProcess(KsummcfgMain);
  }

  test::TestHost host_;
  test::ScopedTempDir dir_;
};

// Columns 17-66 of a screen row, trailing blanks cut.
std::string EditRow(int row) {
  const std::string text = RowText(row);
  // RowText cuts trailing blanks, so a row may be shorter than 17 characters, and substr would
  // throw on one shorter than 16.
  std::string inside = text.size() > 16 ? text.substr(16, 50) : "";
  while (!inside.empty() && inside.back() == ' ') inside.pop_back();
  return inside;
}

TEST_F(MenuLoopTest, EditScreensWithASetAndAnEmptyValue) {
  struct Line {
    std::string text;  // "#" marks the field
    // Foreground colours for capitals, small letters and digits, passed on to ClassColour; the
    // defaults fit the titles, prompts and stored values, and the "Current Path" labels bring
    // their own three.
    int upper = 7, lower = 15, digit = 11;
  };
  const Line kField{"#"};
  struct Case {
    int entry;
    bool empty;
    // Screen row of the first line; the others follow one per row. An empty value drops a line, so
    // the field moves up by one: for entry 2 it is on row 8 + 5 = 13 with a value and on row 12
    // without.
    int top;
    std::vector<Line> lines;
  } cases[] = {
      {2,
       false,
       8,
       {{""}, {"BBS SysOp Name: "}, {"Sys Op 1"}, {""}, {"Enter New SysOp Name: "}, kField}},
      {2, true, 8, {{""}, {"BBS SysOp Name: "}, {""}, {"Enter New SysOp Name: "}, kField}},
      {3, false, 9, {{""}, {"BBS Name: "}, {"Bbs 2"}, {""}, {"Enter Your BBS Name: "}, kField}},
      {3, true, 9, {{""}, {"BBS Name: "}, {""}, {"Enter Your BBS Name: "}, kField}},
      {4,
       false,
       9,
       {{"Current Path: ", 13, 5, 15},
        {"C:\\DIR3"},
        {""},
        {"Path to Where CALLERS.LOG Can Be Found:"},
        kField}},
      {4,
       true,
       9,
       {{"Current Path: ", 13, 5, 15}, {""}, {"Path to Where CALLERS.LOG Can Be Found:"}, kField}},
      {5,
       false,
       9,
       {{"Path & Name of ANSi File: "},
        {""},
        {"Current Path:", 13, 5, 15},
        {"C:\\ANSI.4"},
        {""},
        kField}},
      {5,
       true,
       9,
       {{"Path & Name of ANSi File: "}, {""}, {"Current Path:", 13, 5, 15}, {""}, kField}},
      {6,
       false,
       9,
       {{"Path & Name of ASCii File: "},
        {""},
        {"Current Path:", 13, 5, 15},
        {"C:\\ASCII.5"},
        {""},
        kField}},
      {6,
       true,
       9,
       {{"Path & Name of ASCii File: "}, {""}, {"Current Path:", 13, 5, 15}, {""}, kField}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + (c.empty ? " empty" : " set"));
    test::TestHost host;
    test::ScopedTempDir dir;
    WriteFile("KSUMMA.CFG", c.empty ? test::NewFileImage() : StartImage());
    KeyScript script = Open(c.entry);
    for (int key : (script << test::kBreak).keys) host.Keys({key});
    // Break inside the field ends the run before the edit screen is cleared, so the checks below
    // can read it.
    ASSERT_EQ(test::RunInProcess(KsummcfgMain).exit_code, 255);

    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int row = c.top + static_cast<int>(i);
      const Line& line = c.lines[i];
      if (line.text == "#") {
        // Ctrl+Break wrote "^C" on the field's first cells.
        EXPECT_EQ(EditRow(row), "^C" + std::string(47, '\xFA')) << row;
        // Columns 17 and 18 hold the ^C, so 19 is the first dot left and 65 the last of the 49.
        // Column 66 already belongs to the plain window.
        EXPECT_EQ(CurrentScreen().At({19, row}).attr, 0x1B);
        EXPECT_EQ(CurrentScreen().At({65, row}).attr, 0x1B);
        EXPECT_EQ(CurrentScreen().At({66, row}), (Cell{' ', 0x0F}));
        continue;
      }
      // EditRow has cut the trailing blanks, so they are cut here as well. For an empty text the
      // search gives npos, and npos + 1 is 0, which leaves an empty string.
      EXPECT_EQ(EditRow(row), line.text.substr(0, line.text.find_last_not_of(' ') + 1)) << row;
      // The uncut text is used here: the blank at the end of a title was written too and has a
      // colour of its own to check.
      for (std::size_t k = 0; k < line.text.size(); ++k) {
        const auto ch = static_cast<std::uint8_t>(line.text[k]);
        EXPECT_EQ(CurrentScreen().At({17 + static_cast<int>(k), row}).attr,
                  ClassColour(ch, line.upper, line.lower, line.digit))
            << row << ":" << k;
      }
      // Past the text the cleared window shows: nothing else was written.
      EXPECT_EQ(CurrentScreen().At({17 + static_cast<int>(line.text.size()), row}).attr, 0x0F)
          << row;
    }
    EXPECT_EQ(EditRow(c.top + static_cast<int>(c.lines.size())), "") << "below the field";
    // Editing shows the cursor, unlike the menu, which hides it.
    EXPECT_FALSE(CurrentScreen().CursorHidden());
  }
}

// The prompt appears once a field was ended with some text in it, even if that text equals the old
// one; an empty field or Esc changes nothing. At the prompt only y, Y, n and N count. Alt+N sends
// 0 and 49, and 49 is the digit 1, so the prompt asks twice more and the n after it decides.
// Shift+F6 sends 0 and 89, and 89 is Y, so it saves.
TEST_F(MenuLoopTest, QuittingSavingAndLeaving) {
  const std::string start = StartImage();
  std::string with_bo = start;
  test::SetSlot(with_bo, 1, "Bo");  // " Op 1" and the 'S' past it stay in the slot
  std::string with_ansi = start;
  // Entry 5 edits slot 4, since slot 0 holds the identification text and entry 1 is quit. The
  // blank typed at the end is kept.
  test::SetSlot(with_ansi, 4, "D:\\NEW ANSI.ANS ");
  struct Case {
    const char* name;
    KeyScript keys;
    // A reference, not a copy: the check for a save below compares its address with that of start.
    const std::string& file;
    std::size_t keys_left;  // a key left over shows that no prompt asked for it
  } cases[] = {
      {"esc in the menu", KeyScript() << kEsc << 'y', start, 1},
      {"entry 1", KeyScript() << kEnter << 'y', start, 1},
      {"enter on an empty field", Open(2) << kEnter << kUp << kEnter << 'y', start, 1},
      {"esc in the field", Open(3) << "ab" << kEsc << kEsc << 'y', start, 1},
      {"same text still counts", Open(2) << "Sys Op 1" << kEnter << kEsc << 'y', start, 0},
      {"y saves", Open(2) << "Bo" << kEnter << kEsc << 'y', with_bo, 0},
      {"Y saves as typed", Open(5) << "D:\\NEW ANSI.ANS " << 10 << kEsc << 'Y', with_ansi, 0},
      {"n leaves", Open(2) << "Bo" << kEnter << kEsc << 'n', start, 0},
      {"N leaves", Open(2) << "Bo" << kEnter << kEsc << 'N', start, 0},
      {"other keys ask again",
       Open(2) << "Bo" << kEnter << kEsc << 'x' << kEsc << kEnter << ' ' << 'y', with_bo, 0},
      {"Shift+F6 is 0 then Y", Open(2) << "Bo" << kEnter << kEsc << 0 << 89, with_bo, 0},
      {"Alt+N is 0 then 49", Open(2) << "Bo" << kEnter << kEsc << 0 << 49 << 'n', start, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestHost host;
    test::ScopedTempDir dir;
    WriteFile("KSUMMA.CFG", start);
    for (int key : c.keys.keys) host.Keys({key});
    const test::Outcome outcome = test::RunInProcess(KsummcfgMain);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(ReadFile("KSUMMA.CFG"), c.file);
    EXPECT_EQ(host.KeysLeft(), c.keys_left);
    // A case that names another image than start has saved. The case with the same text saves as
    // well but yields identical bytes, so it has to be told by its name.
    const bool saved = &c.file != &start || std::string(c.name) == "same text still counts";
    EXPECT_EQ(host.tones().empty(), !saved);
    // The tune plays only after a save, so its time and its tones are there or missing together.
    EXPECT_EQ(host.elapsed_ms(), kFrameMs + (saved ? kTuneMs : 0) + kClosingMs);
    ASSERT_FALSE(host.waits().empty());
    EXPECT_EQ(host.waits().back(), kClosingMs);
    EXPECT_EQ(test::ScreenDump(),
              "Thanks for Using KSUMMA' Configuration Utility!\n"
              "C++20 Port 2026 * Made for TriBBS SysOps Everywhere");
    EXPECT_EQ(CurrentScreen().At({1, 1}).attr, 0x07);
    EXPECT_EQ(CurrentScreen().At({2, 1}).attr, 0x0F);
    EXPECT_FALSE(CurrentScreen().CursorHidden());
  }
}

// The file is written before the menu comes up, so n leaves a complete new record there and the
// typed path is dropped.
TEST_F(MenuLoopTest, NewFileLeftWithNIsAsCreated) {
  const test::Outcome outcome = Run(Open(4) << "C:\\BBS" << kEnter << kEsc << 'n');
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(ReadFile("KSUMMA.CFG"), test::NewFileImage());
}

TEST_F(MenuLoopTest, EveryFieldSavedIntoItsSlot) {
  WriteFile("KSUMMA.CFG", test::NewFileImage());
  KeyScript script;
  const char* values[] = {"Ann", "The Board", "C:\\TRIBBS\\", "C:\\B\\A.ANS", "c:/b/a.asc"};
  // One Down per round is enough because the bar returns to the entry just edited. After entry 6
  // the last Down wraps to entry 1, where Enter quits and brings up the prompt.
  for (int entry = 2; entry <= 6; ++entry) {
    script << kDown << kEnter << values[entry - 2] << kEnter;  // the bar stays on the entry
  }
  EXPECT_EQ(Run(script << kDown << kEnter << 'y').exit_code, 0);
  EXPECT_EQ(ReadFile("KSUMMA.CFG"), test::RecordImage({test::kNewIdText, values[0], values[1],
                                                       values[2], values[3], values[4]}));
}

TEST_F(MenuLoopTest, MenuTextsAndTheBarAfterAnEdit) {
  struct Case {
    const char* name;
    KeyScript keys;
    int bar_on;
  } cases[] = {
      {"starts on entry 1", KeyScript(), 1},
      {"up from entry 1 reaches 6", KeyScript() << kUp, 6},
      {"back on the entry just edited", Open(5) << "x" << kEnter, 5},
      {"and after an abandoned edit", Open(3) << kEsc << kDown, 4},
  };
  const char* texts[] = {
      "Quit KSUMMCFG.EXE",   "BBS SysOp Name",          "BBS Name",
      "Path to CALLERS.LOG", "Path to Write ANSi File", "Path to Write ASCii File"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestHost host;
    test::ScopedTempDir dir;
    KeyScript script = c.keys;
    for (int key : (script << test::kBreak).keys) host.Keys({key});
    ASSERT_EQ(test::RunInProcess(KsummcfgMain).exit_code, 255);
    // Ctrl+Break wrote "^C" at the cursor, which the bar left on its last cell.
    EXPECT_EQ(RowText(9 + c.bar_on).substr(53, 2), "^C");
    for (int entry = 1; entry <= 6; ++entry) {
      const int row = 9 + entry;
      std::string text = texts[entry - 1];
      // The entries are padded with dots to the bar's 26 cells: the first has 17 characters and
      // gets 9 dots.
      text += std::string(26 - text.size(), '\xFA');
      // On the entry with the bar, the cell overwritten by the ^ is left out of the comparison.
      const int shown = entry == c.bar_on ? 25 : 26;
      EXPECT_EQ(RowText(row).substr(28, shown), text.substr(0, shown)) << entry;
      for (int col = 29; col < 29 + shown; ++col) {
        EXPECT_EQ(CurrentScreen().At({col, row}).attr, entry == c.bar_on ? 0x1F : 0x0F)
            << entry << "," << col;
      }
    }
    EXPECT_TRUE(CurrentScreen().CursorHidden());
  }
}

TEST_F(MenuLoopTest, PromptAsksOnRowTwentyThreeAndBreakSavesNothing) {
  WriteFile("KSUMMA.CFG", StartImage());
  const test::Outcome outcome =
      Run(Open(2) << "Bo" << kEnter << kEsc << 'x' << 'q' << test::kBreak);
  EXPECT_EQ(outcome.exit_code, 255);
  // The prompt takes 36 cells, columns 22 to 57, and the ^C follows in 58 and 59. The keys x and q
  // each made it ask again, yet it stands there once, in the same place.
  EXPECT_EQ(RowText(23).substr(21, 38), " Changes Made * Save Them? (Y/N) :  ^C");
  for (int col = 22; col <= 57; ++col) EXPECT_EQ(CurrentScreen().At({col, 23}).attr, 0x7F) << col;
  // The cell just left of the prompt still shows the frame's fill.
  EXPECT_EQ(CurrentScreen().At({21, 23}), (Cell{0xB1, 0x07}));
  EXPECT_EQ(ReadFile("KSUMMA.CFG"), StartImage());
  EXPECT_TRUE(host_.tones().empty());
}

}  // namespace
}  // namespace ks
