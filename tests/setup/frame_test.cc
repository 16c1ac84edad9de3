/*
 * Draws the frame once on a recording console, then checks the finished screen and the time it
 * took. The fixture's constructor dirties rows 1 to 24, marks row 25, queues one key and calls
 * DrawFrame, so a test body starts from the result. The host's Sleep override copies the credit
 * bar at each pause, so text that is erased later can still be checked. Colours are compared as
 * strings with one digit per cell.
 */
#include "frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console.h"
#include "credits.h"
#include "test_host.h"

namespace ks {
namespace {

using test::RowText;

// Records, at every pause, what the credit bar (row 14, columns 23-60)
// shows, its colour and how far the cursor has come into it.
class CreditWatcher : public test::TestHost {
 public:
  // typed counts from zero: a cursor on column 23 gives 0, and one just past column 60 gives 38,
  // the width of the bar. attr is taken from the bar's last cell, so it tells the bar's colour
  // even before the text gets there.
  struct Pause {
    std::string bar;
    std::uint8_t attr;
    int typed;
  };
  void Sleep(unsigned ms) override {
    // The base class must see the call as well, because waits() and elapsed_ms() are checked on
    // this same host.
    TestHost::Sleep(ms);
    std::string bar;
    for (int col = 23; col <= 60; ++col) bar += static_cast<char>(CurrentScreen().At({col, 14}).ch);
    pauses_.push_back({bar, CurrentScreen().At({60, 14}).attr, CurrentScreen().cursor.col - 23});
  }
  std::vector<Pause> pauses_;
};

class FrameTest : public ::testing::Test {
 protected:
  // Runs the frame over a screen full of "x" in attribute 0x4E.
  FrameTest() {
    SetTextAttr(0x4E);
    // 80 x 24 characters fill rows 1 to 24 exactly, so a cell the frame leaves out still shows an
    // x in 0x4E.
    for (int i = 0; i < 80 * 24; ++i) Write('x');
    GotoXY(1, 25);
    Write("row 25 stays");
    host_.Keys({'k'});
    DrawFrame();
  }

  static Cell At(Position at) { return CurrentScreen().At(at); }

  // Row `row` as one digit of foreground colour per cell ('9' for 9).
  static std::string Colours(int row) {
    std::string colours;
    for (int col = 1; col <= 80; ++col) colours += "0123456789ABCDEF"[At({col, row}).attr & 0x0F];
    return colours;
  }

  CreditWatcher host_;
};

// Builds the string that Colours() should return: the lengths are taken in turn for '1' and '9',
// starting with '1', so {2, 5, 2} gives 119999911. The lengths for a whole row must add up to 80.
std::string Runs(std::vector<int> lengths) {
  std::string colours;
  for (std::size_t i = 0; i < lengths.size(); ++i) colours += std::string(lengths[i], "19"[i % 2]);
  return colours;
}

TEST_F(FrameTest, RulesTitleAndFooter) {
  EXPECT_EQ(RowText(1), std::string(80, '\xC4'));
  EXPECT_EQ(Colours(1), Runs({2, 5, 2, 1, 6, 2, 11, 4, 2, 6, 2, 3, 5, 10, 8, 3, 8}));
  EXPECT_EQ(RowText(3), std::string(80, '\xC4'));
  EXPECT_EQ(Colours(3), Runs({4, 4, 2, 1, 5, 2, 7, 6, 3, 7, 1, 5, 6, 5, 8, 5, 4, 5}));
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(At({col, 1}).attr & 0xF0, 0);
    EXPECT_EQ(At({col, 2}).attr & 0xF0, 0x10) << col;  // the title row is blue throughout
    EXPECT_EQ(At({col, 3}).attr & 0xF0, 0);
  }
  EXPECT_EQ(RowText(2), std::string(16, ' ') + "KSUMMA Setup * Configuration Utility * By Vardel");
  EXPECT_EQ(At({1, 2}), (Cell{' ', 0x15}));
  EXPECT_EQ(At({17, 2}), (Cell{'K', 0x17}));
  EXPECT_EQ(At({25, 2}), (Cell{'e', 0x1F}));
  EXPECT_EQ(At({30, 2}), (Cell{'*', 0x1D}));
  EXPECT_EQ(At({80, 2}), (Cell{' ', 0x15}));

  EXPECT_EQ(RowText(24),
            std::string(28, '\xC4') + "Thanks for Using KSumma!!! " + std::string(25, '\xC4'));
  // Columns 27 to 57: the 27 characters of text in columns 29 to 55, with two cells of the rule on
  // either side.
  EXPECT_EQ(Colours(24).substr(26, 31),
            "11"
            "FFFFFFFFFFFFFFFFF"
            "99"
            "BBBB"
            "FFFF"
            "11");
  EXPECT_EQ(At({1, 24}).attr, 0x01);
  EXPECT_EQ(At({80, 24}).attr, 0x01);
}

TEST_F(FrameTest, FillShadowAndBox) {
  const Cell fill{0xB1, 0x07};
  const Cell shadow{0xB1, 0x08};
  for (int row = 4; row <= 23; ++row) {
    EXPECT_EQ(At({1, row}), fill) << row;
    EXPECT_EQ(At({80, row}), fill) << row;
  }
  // The box covers columns 15 to 67 and rows 6 to 21, and its shadow falls two columns to the
  // right and one row down. These four cells lie just outside both.
  EXPECT_EQ(At({14, 6}), fill);
  EXPECT_EQ(At({68, 6}), fill);
  EXPECT_EQ(At({70, 7}), fill);
  EXPECT_EQ(At({16, 22}), fill);
  for (int row = 7; row <= 21; ++row) {
    EXPECT_EQ(At({68, row}), shadow) << row;
    EXPECT_EQ(At({69, row}), shadow) << row;
  }
  for (int col = 17; col <= 69; ++col) EXPECT_EQ(At({col, 22}), shadow) << col;

  const std::string inner(51, ' ');
  const std::string line(51, '\xC4');
  EXPECT_EQ(RowText(6).substr(14, 53), "\xDA" + line + "\xBF");
  for (int row = 7; row <= 20; ++row) {
    EXPECT_EQ(RowText(row).substr(14, 53), "\xB3" + inner + "\xB3") << row;
  }
  EXPECT_EQ(RowText(21).substr(14, 53), "\xC0" + line + "\xD9");
  for (int row = 6; row <= 21; ++row) {
    for (int col = 15; col <= 67; ++col) EXPECT_EQ(At({col, row}).attr, 0x09) << col << "," << row;
  }
}

TEST_F(FrameTest, RowTwentyFiveIsNeverDrawn) {
  EXPECT_EQ(RowText(25), "row 25 stays");
  EXPECT_EQ(At({1, 25}).attr, 0x4E);
}

TEST_F(FrameTest, CreditIsTypedIntoTheBarWithoutReadingKeys) {
  // One wait for each of the 33 non-blank characters, then a long one: 33 * 50 + 1000 = 2650 ms.
  std::vector<unsigned> expected_waits(33, 50);
  expected_waits.push_back(1000);
  EXPECT_EQ(host_.waits(), expected_waits);
  EXPECT_EQ(host_.elapsed_ms(), 2650u);
  EXPECT_EQ(host_.key_reads(), 0);
  EXPECT_EQ(host_.KeysLeft(), 1u);  // typed ahead, waiting for the menu

  // Every write adds one character and a blank goes out with the character
  // before it: at each pause the bar shows one more non-blank, and the next
  // character to type is never a blank.
  const std::string credit(kFrameCredit);
  ASSERT_EQ(host_.pauses_.size(), 34u);
  for (std::size_t i = 0; i < 34; ++i) {
    const CreditWatcher::Pause& pause = host_.pauses_[i];
    const std::size_t typed = static_cast<std::size_t>(pause.typed);
    // Must stop the test: 38 - typed is unsigned and would wrap below. A cursor left of the bar
    // becomes a huge number in the cast and fails here too.
    ASSERT_LE(typed, 38u) << i;
    EXPECT_EQ(pause.bar, credit.substr(0, typed) + std::string(38 - typed, ' ')) << i;
    EXPECT_EQ(std::count_if(pause.bar.begin(), pause.bar.end(), [](char c) { return c != ' '; }),
              static_cast<long>(std::min<std::size_t>(i + 1, 33)))
        << i;
    if (typed < 38) {
      EXPECT_NE(credit[typed], ' ') << i;
    }
    EXPECT_EQ(pause.attr, 0x70);  // black on light grey
  }
  EXPECT_EQ(host_.pauses_.back().typed, 38);
  const std::string blank(51, ' ');
  EXPECT_EQ(RowText(14).substr(14, 53), "\xB3" + blank + "\xB3");  // erased
}

TEST_F(FrameTest, LeavesTheMenuWindowCurrentInWhiteOnBlack) {
  EXPECT_EQ(TextAttr(), 0x0F);
  EXPECT_TRUE(CurrentScreen().CursorHidden());
  EXPECT_EQ(CurrentScreen().cursor.col, 25);
  EXPECT_EQ(CurrentScreen().cursor.row, 7);
  // The window starts at column 25, row 7, so (46, 19) is 25 + 45 = 70 and 7 + 18 = 25, its last
  // cell.
  GotoXY(46, 19);
  EXPECT_EQ(CurrentScreen().cursor.col, 70);
  EXPECT_EQ(CurrentScreen().cursor.row, 25);
  GotoXY(47, 19);
  EXPECT_EQ(CurrentScreen().cursor.col, 70);  // past the window: ignored
}

}  // namespace
}  // namespace ks
