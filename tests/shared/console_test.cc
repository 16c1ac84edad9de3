/*
 * Drives the text console through its public calls and checks the resulting screen, cursor,
 * attribute and host effects. The fixture's TestHost supplies scripted keys and a clock that moves
 * only through waits, and records bells, waits and tones, so timing and random numbers can be
 * compared exactly. Coordinates given to GotoXY count from the window's corner, while the cursor
 * and cells of the screen count from the screen's corner, both from 1. The last test runs without
 * a TestHost.
 */
#include "console.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_host.h"

namespace ks {
namespace {

using test::RowText;

// The host is a member, so a new one is made for each test, and keys, waits and tones do not carry
// over.
class ConsoleTest : public ::testing::Test {
 protected:
  test::TestHost host_;
  const Screen& screen() { return CurrentScreen(); }
};

TEST_F(ConsoleTest, StartsBlankInLightGreyOnBlack) {
  EXPECT_EQ(TextAttr(), 7);
  EXPECT_EQ(screen().At({80, 25}), (Cell{' ', 7}));
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

TEST_F(ConsoleTest, EmptyOrOffScreenWindowsAreIgnored) {
  Window(10, 5, 20, 8);
  // In order: column 0, row 0, right edge past 80, bottom edge past 25, left edge beyond the
  // right, top edge below the bottom.
  struct Case {
    int x1, y1, x2, y2;
  } ignored[] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26},
                 {20, 5, 19, 8}, {10, 9, 20, 8}};
  for (const Case& c : ignored) {
    // Screen position 11, 6 comes from the window corner 10, 5 plus 2 minus 1. An accepted window
    // would move the cursor to its own corner, as the single-cell window below does, so an
    // unchanged cursor shows the call was ignored.
    GotoXY(2, 2);
    Window(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(screen().cursor.col, 11) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(screen().cursor.row, 6);
  }
  Window(3, 4, 3, 4);  // a single cell is a window
  EXPECT_EQ(screen().cursor.col, 3);
  EXPECT_EQ(screen().cursor.row, 4);
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnoredAndPositionsAreWindowRelative) {
  // Columns 17 to 64 and rows 6 to 20 make 48 by 15, so 48, 15 is the last valid position.
  Window(17, 6, 64, 20);
  GotoXY(48, 15);
  EXPECT_EQ(WhereX(), 48);
  EXPECT_EQ(WhereY(), 15);
  EXPECT_EQ(screen().cursor.col, 64);
  // One step past each edge: right, bottom, left, top.
  for (auto [col, row] : {std::pair{49, 1}, {1, 16}, {0, 1}, {1, 0}}) {
    GotoXY(col, row);
    EXPECT_EQ(WhereX(), 48);
    EXPECT_EQ(WhereY(), 15);
  }
}

TEST_F(ConsoleTest, ClearFillsTheWindowWithTheBackground) {
  Window(17, 6, 64, 20);
  TextBackground(1);
  ClrScr();
  // Background 1 goes into the high digit and the light grey foreground 7 stays in the low one.
  EXPECT_EQ(screen().At({17, 6}).attr, 0x17);
  EXPECT_EQ(screen().At({64, 20}).attr, 0x17);
  EXPECT_EQ(screen().At({16, 6}).attr, 7);
  EXPECT_EQ(screen().At({65, 20}).attr, 7);
  EXPECT_EQ(screen().At({17, 21}).attr, 7);
}

// What a small terminal's view follows: the top row and the last row
// written since the last clear, by writes and by the video service.
TEST_F(ConsoleTest, TheRowsWrittenSinceTheLastClearAreKept) {
  // Something must be written first, or the 0 after the clear would prove nothing.
  GotoXY(1, 22);
  Write("prompt");
  ClrScr();
  EXPECT_EQ(screen().first_written_row, 0);
  GotoXY(1, 3);
  WriteLn("one");
  Write("two");
  EXPECT_EQ(screen().first_written_row, 3);
  EXPECT_EQ(screen().written_row, 4);
  // Writing above the earlier rows lowers the first row to 2, and written_row becomes 2 as well:
  // it is the row written last, not the lowest one on the screen.
  GotoXY(5, 2);
  Registers regs;
  regs.ax = 0x0941;  // write 'A'
  regs.bx = 0x0007;
  regs.cx = 1;
  VideoInt(regs);
  EXPECT_EQ(screen().first_written_row, 2);
  EXPECT_EQ(screen().written_row, 2);
}

TEST_F(ConsoleTest, ColourRules) {
  // Foregrounds above 15 set the blink bit 0x80 and keep their low four bits, so 31 gives 0x8F.
  // Backgrounds keep three bits, so 9 acts as 1.
  struct Case {
    int fg, bg;
    std::uint8_t attr;
  } cases[] = {{15, 1, 0x1F}, {135, 0, 0x87}, {16, 0, 0x80}, {31, 0, 0x8F}, {7, 9, 0x17},
               {0, 7, 0x70}};
  for (const Case& c : cases) {
    // Clears what the previous case left, so that a blink bit or colour cannot carry over into
    // this one.
    SetTextAttr(0);
    TextBackground(c.bg);
    TextColor(c.fg);
    EXPECT_EQ(TextAttr(), c.attr) << c.fg << " on " << c.bg;
  }
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowEdgeAndScrollsInside) {
  Window(11, 3, 15, 4);  // 5 x 2
  Write("abcdefghij");   // the 10th character fills the bottom-right cell: scroll at once
  EXPECT_EQ(RowText(3), std::string(10, ' ') + "fghij");
  EXPECT_EQ(RowText(4), "");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(RowText(2), "");  // nothing outside the window moved
}

TEST_F(ConsoleTest, BottomRightCellOfTheScreenScrollsTheScreen) {
  GotoXY(1, 1);
  Write("top");
  GotoXY(80, 25);
  Write("X");
  // The X was written on row 25 and has already moved up to row 24, which also pushed "top" off
  // row 1.
  EXPECT_EQ(RowText(24), std::string(79, ' ') + "X");
  EXPECT_EQ(RowText(25), "");
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(WhereY(), 25);
}

TEST_F(ConsoleTest, ControlBytes) {
  Window(5, 5, 20, 10);
  // CR returns to the window's first column, so c overwrites a and b stays.
  Write("ab\rc");
  EXPECT_EQ(RowText(5), "    cb");
  Write("\nd");
  EXPECT_EQ(RowText(6), "     d");  // LF keeps the column
  // Backspace only moves the cursor: X lands in the first column and the d after it is still
  // there.
  Write("\b\bX");
  EXPECT_EQ(RowText(6), "    Xd");
  Write("\b\b\b");  // stops at the left edge
  EXPECT_EQ(WhereX(), 1);
  Write("\a");
  EXPECT_EQ(host_.bells(), 1);
  EXPECT_EQ(WhereX(), 1);
  Write("\x1b\x01");  // other control bytes are glyphs
  EXPECT_EQ(screen().At({5, 6}).ch, 0x1B);
  EXPECT_EQ(screen().At({6, 6}).ch, 0x01);
}

TEST_F(ConsoleTest, InsertRowMovesTheRowsBelowDownWithinTheWindow) {
  Window(1, 1, 10, 3);
  // CR is needed before each LF, because LF alone would keep the column.
  Write("row1\r\nrow2\r\nrow3");
  TextBackground(2);
  GotoXY(1, 2);
  InsLine();
  EXPECT_EQ(RowText(1), "row1");
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(screen().At({10, 2}).attr, 0x27);
  EXPECT_EQ(RowText(3), "row2");
  EXPECT_EQ(RowText(4), "");  // row3 fell off the window
}

TEST_F(ConsoleTest, VideoServiceReadsAndWritesAtTheCursor) {
  Registers regs;
  regs.set_ah(0x0F);
  VideoInt(regs);
  EXPECT_EQ(regs.al(), 3);
  EXPECT_EQ(regs.ah(), 80);
  EXPECT_EQ(regs.bh(), 0);

  GotoXY(5, 2);
  TextColor(14);
  Write("Q");
  GotoXY(5, 2);
  regs = {};
  regs.set_ah(0x08);
  VideoInt(regs);
  EXPECT_EQ(regs.al(), 'Q');
  EXPECT_EQ(regs.ah(), 14);

  Registers write;
  write.set_ah(0x09);
  write.set_al(regs.al());
  // The low byte is the attribute and the high byte page 0. With a count of 3, columns 5 to 7
  // change and column 8 does not.
  write.bx = 0x001F;
  write.cx = 3;
  VideoInt(write);
  EXPECT_EQ(screen().At({5, 2}), (Cell{'Q', 0x1F}));
  EXPECT_EQ(screen().At({7, 2}), (Cell{'Q', 0x1F}));
  EXPECT_EQ(screen().At({8, 2}), (Cell{' ', 7}));
  EXPECT_EQ(WhereX(), 5);  // the cursor stays put

  Registers shape;
  shape.set_ah(0x01);
  // Bit 5 of the high byte, the start line, is what hides a BIOS text cursor.
  shape.cx = 0x2000;
  VideoInt(shape);
  EXPECT_TRUE(screen().CursorHidden());
}

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
  host_.Keys({0, 72, 'a'});
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(ConsoleTest, CtrlBreakAtAKeyReadEmptiesTheBufferAndEndsWith255) {
  // The first read takes a, the second meets the break, and b and c must be thrown away. The break
  // prints ^C, moves to the next line and ends the program before "never" is written.
  host_.Keys({'a', test::kBreak, 'b', 'c'});
  const test::Outcome outcome = test::RunInProcess([](int, char**) {
    Write("x");
    ReadKey();
    ReadKey();
    Write("never");
  });
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(RowText(1), "x^C");
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(host_.KeysLeft(), 0u);
}

TEST_F(ConsoleTest, CtrlBreakIsNoticedAtTheNextWrite) {
  const test::Outcome outcome = test::RunInProcess([](int, char**) {
    Write("before");
    // This only records the request; the following Write acts on it before printing any of its own
    // text.
    RequestBreak();
    Write("after");
  });
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(RowText(1), "before^C");
}

TEST_F(ConsoleTest, WaitsGoThroughTheClock) {
  Delay(1000);
  // 70000 wraps to 70000 - 65536 = 4464.
  Delay(70000);  // an unsigned 16-bit count
  EXPECT_EQ(host_.waits(), (std::vector<unsigned>{1000, 70000 & 0xFFFF}));
}

TEST_F(ConsoleTest, RandomIsSeededFromTheTimeOfDay) {
  Randomize();
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random(15));
  // The test clock has not moved since the first seeding, so the same sequence must return.
  Randomize();
  std::vector<int> again;
  for (int i = 0; i < 20; ++i) again.push_back(Random(15));
  EXPECT_EQ(first, again);
  for (int n : first) {
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 15);
  }
  Delay(10);  // the next hundredth of a second
  Randomize();
  std::vector<int> later;
  for (int i = 0; i < 20; ++i) later.push_back(Random(15));
  EXPECT_NE(first, later);
}

TEST_F(ConsoleTest, CursorShapesByVideoMode) {
  struct Case {
    int mode, first, last;
  } cases[] = {{3, 6, 7}, {0, 6, 7}, {7, 12, 13}, {4, 1, 13}};
  for (const Case& c : cases) {
    Registers mode;
    mode.set_ah(0x00);
    mode.set_al(static_cast<std::uint8_t>(c.mode));
    VideoInt(mode);
    EXPECT_EQ(VideoMode(), c.mode);
    // Hiding the cursor first makes CursorOn set the shape for the mode itself instead of finding
    // it already there.
    CursorOff();
    EXPECT_TRUE(CurrentScreen().CursorHidden());
    CursorOn();
    EXPECT_EQ(CurrentScreen().cursor_start, c.first) << c.mode;
    EXPECT_EQ(CurrentScreen().cursor_end, c.last) << c.mode;
  }
}

TEST_F(ConsoleTest, TuneTwoIsTheFanfareAndOthersDoNothing) {
  PlayTune(1);
  PlayTune(3);
  EXPECT_TRUE(host_.tones().empty());
  EXPECT_EQ(host_.elapsed_ms(), 0u);
  PlayTune(2);
  EXPECT_EQ(host_.elapsed_ms(), 1847u);
  using Tone = std::pair<unsigned long long, unsigned>;
  // Pairs of start time in milliseconds and frequency, where 0 is silence. The short notes sound
  // for 55 ms with 30 ms of rest after them; the last one runs from 647 to 1847.
  const std::vector<Tone> expected = {{0, 392},   {55, 0},   {85, 523},   {140, 0},
                                      {170, 659}, {225, 0},  {255, 784},  {532, 0},
                                      {562, 659}, {617, 0},  {647, 784},  {1847, 0}};
  EXPECT_EQ(host_.tones(), expected);
}

// A test that forgets its host must not read the real keyboard or clock.
TEST(ConsoleWithoutHostsTest, KeysAndTimeFailLoudly) {
  InitConsole();
  EXPECT_THROW(ReadKey(), std::logic_error);
  EXPECT_THROW(Delay(1), std::logic_error);
  EXPECT_THROW(GetDate(), std::logic_error);
  EXPECT_THROW(Randomize(), std::logic_error);
  // Writing still works without hosts, because the screen is kept in memory.
  Write("shown by no presenter");
  EXPECT_EQ(RowText(1), "shown by no presenter");
}

}  // namespace
}  // namespace ks
