/*
 * Feeds byte strings to an AnsiTerminal and compares the console's current screen with the cells,
 * colours and cursor a BBS terminal would show. The table cases each feed one whole string after a
 * Reset(). Two further tests cover the parser's state: a sequence may continue from one Feed() to
 * the next, but must not survive a Reset().
 */
#include "ansi_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "test_host.h"

namespace ks {
namespace {

// A cell the bytes must leave: its glyph byte and attribute.
struct CellAt {
  Position at;
  // The attribute holds the foreground in bits 0-2, bright in bit 3, the background in bits 4-6
  // and blink in bit 7. Bold blinking red on cyan is thus 0x80 + 0x30 + 0x08 + 0x04 = 0xBC.
  std::uint8_t ch, attr;
};

struct Case {
  const char* what;
  std::string bytes;
  std::vector<CellAt> cells;
  // Where the cursor ends, column first and counted from 1. After 80 letters it is already at
  // column 1 of row 2, so CR LF takes it to row 3 and the 'B' leaves it at {2, 3}.
  Position cursor;
};

// Spells out the escape byte, so that a failure message does not send live sequences to the
// terminal that prints it.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    shown += c == '\x1b' ? std::string("ESC") : std::string(1, c);
  }
  return shown;
}

// The cases where a BBS terminal is not a VT100 stand here on their own, as
// beside the VT100 model in pyte_compare.py.
const Case kCases[] = {
    {"column 80 moves to the next row at once",
     std::string(80, 'a') + "\r\nB",
     {{{80, 1}, 'a', 7}, {{1, 2}, ' ', 7}, {{1, 3}, 'B', 7}},
     {2, 3}},
    {"the bottom-right cell scrolls at once",
     "top\x1b[25;80HX\x1b[1;1H",
     {{{80, 24}, 'X', 7}, {{1, 1}, ' ', 7}},
     {1, 1}},
    {"erase all homes the cursor", "ABC\x1b[2JX", {{{1, 1}, 'X', 7}, {{2, 1}, ' ', 7}}, {2, 1}},
    {"erase below in colour fills whole rows",
     "ab\r\ncd\x1b[1;2H\x1b[44m\x1b[J",
     {{{1, 1}, 'a', 0x07},
      {{2, 1}, ' ', 0x17},
      {{80, 1}, ' ', 0x17},
      {{1, 2}, ' ', 0x17},
      {{80, 25}, ' ', 0x17}},
     {2, 1}},
    {"erase above and in line",
     "0123456789\r\nabcdefghij\x1b[2;3H\x1b[1J\x1b[1;6H\x1b[41m\x1b[K",
     {{{1, 1}, ' ', 7},
      {{6, 1}, ' ', 0x47},
      {{80, 1}, ' ', 0x47},
      {{3, 2}, ' ', 7},
      {{4, 2}, 'd', 7}},
     {6, 1}},
    {"a scrolled-in row takes the current colours",
     "\x1b[44m" + std::string(25, '\n'),
     {{{1, 25}, ' ', 0x17}, {{80, 25}, ' ', 0x17}, {{1, 1}, ' ', 0x07}},
     {1, 25}},
    {"control bytes are glyphs",
     "A\x0c\x01\x7f",
     {{{1, 1}, 'A', 7}, {{2, 1}, 0x0C, 7}, {{3, 1}, 0x01, 7}, {{4, 1}, 0x7F, 7}},
     {5, 1}},
    {"bold and blink as the attribute's bright and blink bits",
     "\x1b[1;5;31;46mA\x1b[22mB\x1b[25mC\x1b[7mD\x1b[0mE",
     {{{1, 1}, 'A', 0xBC},
      {{2, 1}, 'B', 0xB4},
      {{3, 1}, 'C', 0x34},
      {{4, 1}, 'D', 0x43},
      {{5, 1}, 'E', 0x07}},
     {6, 1}},
    {"restore keeps the colours",
     "\x1b[s\x1b[32mX\x1b[uY\x1b"
     "7\x1b[9;9H\x1b"
     "8Z",
     {{{1, 1}, 'Y', 0x02}, {{2, 1}, 'Z', 0x02}},
     {3, 1}},
    {"tabs every 8, at most to column 80",
     "\tA\t\tB" + std::string(10, '\t') + "C",
     {{{9, 1}, 'A', 7}, {{25, 1}, 'B', 7}, {{80, 1}, 'C', 7}},
     {1, 2}},
    {"parameters are capped and clamped",
     "\x1b[99999999999999C\x1b[0;0HX\x1b[5;300HY",
     {{{1, 1}, 'X', 7}, {{80, 5}, 'Y', 7}},
     {1, 6}},
    {"unknown and private sequences are skipped whole",
     "\x1b[=7hA\x1b[?25lB\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18zC\x1b(BD\x1b"
     "cE",
     {{{1, 1}, 'A', 7}, {{2, 1}, 'B', 7}, {{3, 1}, 'C', 7}, {{4, 1}, 'D', 7}, {{5, 1}, 'E', 7}},
     {6, 1}},
    {"a sequence cut by a control byte ends there",
     "\x1b[12\rA\x1b[3\x82",
     {{{1, 1}, 'A', 7}, {{2, 1}, 0x82, 7}},
     {3, 1}},
};

TEST(AnsiTerminalTest, LeavesTheCellsABbsTerminalShows) {
  // Not used by name, but its constructor sets up the console whose screen the terminal draws on.
  test::TestHost host;
  for (const Case& c : kCases) {
    AnsiTerminal terminal;
    // The cases share one screen, so each needs this to drop the cells and colours left by the one
    // before.
    terminal.Reset();
    terminal.Feed(c.bytes);
    const Screen& screen = CurrentScreen();
    for (const CellAt& cell : c.cells) {
      const Cell& got = screen.At(cell.at);
      EXPECT_EQ(got.ch, cell.ch) << c.what << " " << Shown(c.bytes) << " at " << cell.at.col << ","
                                 << cell.at.row;
      EXPECT_EQ(got.attr, cell.attr) << c.what << " at " << cell.at.col << "," << cell.at.row;
    }
    EXPECT_EQ(screen.cursor.col, c.cursor.col) << c.what;
    EXPECT_EQ(screen.cursor.row, c.cursor.row) << c.what;
  }
}

// A sequence may be split anywhere between two pieces of text.
TEST(AnsiTerminalTest, SequenceSplitAcrossFeeds) {
  test::TestHost host;
  // Bold yellow is 0x0E, and "3;5H" gives the row first, so the 'B' lands at column 5 of row 3.
  const std::string bytes = "\x1b[1;33mA\x1b[3;5HB";
  // Both ends are included, so an empty piece before or after the whole text is tried as well.
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    AnsiTerminal terminal;
    terminal.Reset();
    terminal.Feed(std::string_view(bytes).substr(0, cut));
    terminal.Feed(std::string_view(bytes).substr(cut));
    EXPECT_EQ(CurrentScreen().At({1, 1}).ch, 'A') << cut;
    EXPECT_EQ(CurrentScreen().At({1, 1}).attr, 0x0E) << cut;
    EXPECT_EQ(CurrentScreen().At({5, 3}).ch, 'B') << cut;
  }
}

TEST(AnsiTerminalTest, ResetStartsAfresh) {
  test::TestHost host;
  AnsiTerminal terminal;
  terminal.Reset();
  // Leaves behind everything a reset must drop: colours, a moved and saved cursor, and a sequence
  // that is still open.
  terminal.Feed("\x1b[44;1mX\x1b[5;5H\x1b[s\x1b[");
  terminal.Reset();
  // With the sequence forgotten, the 'm' is shown as a letter instead of ending it, and the
  // restore goes to the top left, not to the saved {5, 5}.
  terminal.Feed("mY\x1b[u");
  EXPECT_EQ(CurrentScreen().At({1, 1}).ch, 'm');
  EXPECT_EQ(CurrentScreen().At({1, 1}).attr, 0x07);
  EXPECT_EQ(CurrentScreen().cursor.col, 1);
  EXPECT_EQ(CurrentScreen().cursor.row, 1);
}

}  // namespace
}  // namespace ks
