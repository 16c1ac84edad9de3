/*
 * Checks the light-bar menu and its painting helpers cell by cell on a recording console. The
 * fixture's constructor calls LightBarStart and opens a window at screen column 25, row 7. The
 * helpers take window coordinates while the checks read the screen, so the two differ by that
 * origin. Keys have to be queued before Menu is called; BarredEntries then finds from the
 * attributes where the bar was left.
 */
#include "light_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "test_host.h"

namespace ks {
namespace {

constexpr int kItemCol = 5;
constexpr int kFirstRow = 4;
constexpr int kBarWidth = 26;
constexpr std::uint8_t kNormal = 15;
constexpr std::uint8_t kBar = 31;

class LightBarTest : public ::testing::Test {
 protected:
  LightBarTest() {
    LightBarStart();
    Window(25, 7, 70, 25);
    TextColor(15);
  }

  // The menu of the utility's shape: texts at window column 5, rows 4 on,
  // the bar 26 cells wide over them.
  int Menu(int current, const std::vector<Str255>& items) {
    return LightBarMenu(current, items,
                        {.first_item = {.col = kItemCol, .row = kFirstRow},
                         .bar_col = kItemCol,
                         .bar_width = kBarWidth,
                         .normal_attr = kNormal,
                         .bar_attr = kBar});
  }

  // The entry rows whose 26 cells are all in the bar attribute.
  std::vector<int> BarredEntries(int count) {
    // Entry n is on screen row 9 + n, since window row 4 is screen row 10, and window column 5 is
    // screen column 29. A row that is only partly in the bar colour is a failure in itself, not
    // just an entry left out of the result.
    std::vector<int> barred;
    for (int entry = 1; entry <= count; ++entry) {
      int in_bar = 0;
      for (int col = 29; col < 29 + kBarWidth; ++col) {
        in_bar += CurrentScreen().At({col, 9 + entry}).attr == kBar;
      }
      if (in_bar == kBarWidth) barred.push_back(entry);
      if (in_bar != 0 && in_bar != kBarWidth) ADD_FAILURE() << "bar torn on entry " << entry;
    }
    return barred;
  }

  test::TestHost host_;
};

const std::vector<Str255> kSix = {"One", "Two", "Three", "Four", "Five", "Six"};

// The background is cut to its low three bits, because bit 7 of an attribute means blinking: 15 on
// 15 gives 15 + 7 * 16 = 127, and 14 on 9 gives 14 + 1 * 16 = 30.
TEST_F(LightBarTest, MakeAttrNeverBlinks) {
  struct Case {
    int fg, bg, attr;
  } cases[] = {{15, 0, 15}, {15, 1, 31}, {0, 7, 112}, {7, 8, 7}, {15, 15, 127}, {14, 9, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeAttr(static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg)), c.attr)
        << c.fg << "," << c.bg;
  }
}

TEST_F(LightBarTest, StartRecordsTheVideoState) {
  EXPECT_EQ(LightBarVideoState().mode, 3);
  EXPECT_EQ(LightBarVideoState().page, 0);
  EXPECT_EQ(LightBarVideoState().columns, 80);
}

TEST_F(LightBarTest, RecolorBlockChangesOnlyTheAttributesInsideTheBlock) {
  Window(11, 6, 30, 12);
  SetTextAttr(0x07);
  for (int i = 0; i < 20 * 7; ++i) Write(static_cast<char>('A' + i % 26));
  Window(1, 1, 80, 25);
  // A copy taken after the fill, so the comparison holds whatever the fill left on the screen.
  const Screen before = CurrentScreen();

  Window(11, 6, 30, 12);
  RecolorBlock({.col = 3, .row = 2}, 3, 4, 0x4E);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Window column 3, row 2 is screen column 13, row 7; three rows of four cells end at column
      // 16, row 9.
      const bool inside = col >= 13 && col <= 16 && row >= 7 && row <= 9;
      const Cell cell = CurrentScreen().At({col, row});
      EXPECT_EQ(cell.ch, before.At({col, row}).ch) << col << "," << row;
      EXPECT_EQ(cell.attr, inside ? 0x4E : before.At({col, row}).attr) << col << "," << row;
    }
  }
  EXPECT_EQ(WhereX(), 6);  // on the last cell recoloured
  EXPECT_EQ(WhereY(), 4);
}

TEST_F(LightBarTest, WriteAtKeepsTheCurrentAttribute) {
  SetTextAttr(0x1B);
  WriteAt({.col = 2, .row = 3}, 0x4F, "Hi");
  EXPECT_EQ(CurrentScreen().At({26, 9}), (Cell{'H', 0x4F}));
  EXPECT_EQ(CurrentScreen().At({27, 9}), (Cell{'i', 0x4F}));
  EXPECT_EQ(TextAttr(), 0x1B);
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 3);
}

// The arrows arrive as 0 and a scan code, and 72 and 80 are also the letters H and P, so a plain
// letter moves the bar too: from 3, H, H, P goes 2, 1, 2. Esc returns 0 but leaves the bar where
// it had come to, entry 4 after three Downs from 1.
TEST_F(LightBarTest, KeysMoveTheBarAndChoose) {
  struct Case {
    const char* name;
    int current;
    std::vector<int> keys;
    int result;
    int bar_on;
  } cases[] = {
      {"enter at once", 3, {13}, 3, 3},
      {"up from the first wraps", 1, {0, 72, 13}, 6, 6},
      {"down from the last wraps", 6, {0, 80, 13}, 1, 1},
      {"down twice", 1, {0, 80, 0, 80, 13}, 3, 3},
      {"plain H and P", 3, {'H', 'H', 'P', 13}, 2, 2},
      {"other keys ignored", 2, {0, 75, 0, 77, 'x', 0, 71, 9, 13}, 2, 2},
      {"esc leaves the bar", 1, {0, 80, 0, 80, 0, 80, 27, 13}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestHost host;
    // Set again for this case's own host, as the positions given to the menu count from this
    // window.
    Window(25, 7, 70, 25);
    for (int key : c.keys) host.Keys({key});
    EXPECT_EQ(Menu(c.current, kSix), c.result);
    EXPECT_EQ(BarredEntries(6), std::vector<int>{c.bar_on});
    EXPECT_EQ(test::RowText(10).substr(28), "One");
    EXPECT_EQ(test::RowText(15).substr(28), "Six");
    EXPECT_EQ(host.KeysLeft(), c.result == 0 ? 1u : 0u);  // Esc returns at once
  }
}

TEST_F(LightBarTest, BarCoversBlanksPastAShortTextAndNeverChangesCharacters) {
  host_.Keys({0, 80, 0, 80, 13});
  EXPECT_EQ(Menu(1, kSix), 3);
  // Columns 29-54 hold "Three" and 21 blanks: all white on blue.
  EXPECT_EQ(CurrentScreen().At({29, 12}), (Cell{'T', kBar}));
  EXPECT_EQ(CurrentScreen().At({54, 12}), (Cell{' ', kBar}));
  EXPECT_EQ(CurrentScreen().At({55, 12}).attr, 7);  // the cell after the bar is untouched
  // Entry 1 was under the bar, so its full 26 cells went back to the normal attribute. Entry 4
  // never was, and past its text it keeps the 7 it had before the menu.
  EXPECT_EQ(CurrentScreen().At({29, 10}), (Cell{'O', kNormal}));
  EXPECT_EQ(CurrentScreen().At({54, 10}), (Cell{' ', kNormal}));  // the bar left it
  EXPECT_EQ(CurrentScreen().At({54, 13}), (Cell{' ', 7}));        // never under the bar
  EXPECT_EQ(test::RowText(12).substr(28), "Three");
}

// Up and P both wrap from the single entry to itself, so the entry left and the entry reached are
// the same row. The bar has to be painted after the normal colour is put back, or the row would
// end without it.
TEST_F(LightBarTest, SingleEntryRepaintsItself) {
  host_.Keys({0, 72, 'P', 13});
  EXPECT_EQ(Menu(1, {"Only"}), 1);
  EXPECT_EQ(BarredEntries(1), std::vector<int>{1});
}

}  // namespace
}  // namespace ks
