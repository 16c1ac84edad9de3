#include "screen_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ks {
namespace {

// A host screen of a given size that records what the view draws on it.
class RecordingView final : public ScreenView {
 public:
  RecordingView(int width, int height) : ScreenView("terminal"), size_{width, height} {}
  void Bell() override {}
  void Tone(unsigned) override {}

  using ScreenView::ZeroBased;

  Size size_;
  std::vector<std::string> drawn;  // "row>line" for each row drawn
  std::string note;
  Position note_at{0, 0};
  bool cursor_visible = false;
  Position cursor{0, 0};  // {0, 0} until the cursor is shown
  int clears = 0;

 private:
  Size HostSize() override { return size_; }
  void ClearAll() override { ++clears; }
  void DrawRow(const Screen&, int row, Position at, int cols) override {
    drawn.push_back(std::to_string(row) + ">" + std::to_string(at.row));
    EXPECT_EQ(at.col, 1);
    EXPECT_EQ(cols, std::min(size_.width, kScreenCols));
  }
  void DrawNote(const std::string& text, Position at, int width) override {
    note = text;
    note_at = at;
    EXPECT_EQ(width, size_.width);
  }
  void ShowCursor(const Screen&, bool visible, Position at) override {
    cursor_visible = visible;
    cursor = at;
  }
};

Screen ScreenAt(int written_row, int cursor_row, bool cursor_hidden = false) {
  Screen screen;
  screen.written_row = written_row;
  screen.cursor = {22, cursor_row};
  if (cursor_hidden) screen.cursor_start = 0x20;
  return screen;
}

TEST(ScreenViewTest, AFullSizeHostShowsEveryRowOnceThenOnlyRowsThatChanged) {
  RecordingView view(100, 30);
  Screen screen = ScreenAt(1, 3);
  view.Update(screen, true);
  ASSERT_EQ(view.drawn.size(), 25u);
  EXPECT_EQ(view.drawn.front(), "1>1");
  EXPECT_EQ(view.drawn.back(), "25>25");
  EXPECT_TRUE(view.note.empty());
  EXPECT_TRUE(view.cursor_visible);
  EXPECT_EQ(view.cursor, (Position{22, 3}));
  view.drawn.clear();
  screen.At({5, 7}).ch = 'x';
  view.Update(screen, true);
  EXPECT_EQ(view.drawn, std::vector<std::string>{"7>7"});
  view.drawn.clear();
  view.Update(screen, true);
  EXPECT_TRUE(view.drawn.empty());
  view.RepaintAll();
  EXPECT_EQ(view.drawn.size(), 25u);
  EXPECT_EQ(view.clears, 2);
}

// 80 x 20: 19 lines for the model and the note on the last one. The view
// follows the row written last, then the cursor, as the save prompt on
// row 23 needs.
TEST(ScreenViewTest, ASmallHostFollowsTheRowWrittenAndTheCursorAndSaysWhatIsShown) {
  RecordingView view(80, 20);
  view.Update(ScreenAt(4, 4), true);
  EXPECT_EQ(view.drawn.size(), 19u);
  EXPECT_EQ(view.note, "terminal 80x20: 80x25 needed, rows 1-19 shown");
  EXPECT_EQ(view.note_at, (Position{1, 20}));
  view.drawn.clear();
  view.Update(ScreenAt(23, 23), true);
  EXPECT_EQ(view.note, "terminal 80x20: 80x25 needed, rows 5-23 shown");
  ASSERT_EQ(view.drawn.size(), 19u);
  EXPECT_EQ(view.drawn.front(), "5>1");
  EXPECT_EQ(view.drawn.back(), "23>19");
  EXPECT_TRUE(view.cursor_visible);
  EXPECT_EQ(view.cursor.row, 19);
  view.drawn.clear();
  view.Update(ScreenAt(10, 10), true);  // back up only as far as it must
  EXPECT_EQ(view.note, "terminal 80x20: 80x25 needed, rows 5-23 shown");
  EXPECT_TRUE(view.drawn.empty());
}

TEST(ScreenViewTest, TheViewTopMovesOnlyAsFarAsItMustAndTheCursorWins) {
  const struct {
    int top, written, cursor;
    bool hidden;
    int rows, expected;
  } cases[] = {
      {1, 23, 23, false, 19, 5}, {5, 10, 10, false, 19, 5},   {5, 2, 3, false, 19, 2},
      {1, 25, 1, false, 10, 1},  {1, 25, 1, true, 10, 16},    {1, 25, 25, false, 30, 1},
      {7, 25, 25, false, 0, 1},  {20, 25, 25, false, 10, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenView::ViewTop(ScreenAt(c.written, c.cursor, c.hidden), c.top, c.rows),
              c.expected)
        << "top " << c.top << ", written " << c.written << ", cursor " << c.cursor;
  }
}

// After a clear the view holds the new text from its top row, as the
// closing screen on rows 1 and 2 after the save prompt on row 23 needs;
// the row written last and the cursor still win.
TEST(ScreenViewTest, TheViewHoldsTheTextWrittenSinceTheLastClearFromItsTopRow) {
  const struct {
    int top, first, written, cursor;
    bool hidden;
    int expected;
  } cases[] = {
      {5, 1, 2, 3, false, 1},  {5, 0, 2, 3, false, 2},  {1, 1, 25, 25, true, 7},
      {1, 3, 25, 1, false, 1}, {7, 8, 22, 22, true, 7},
  };
  for (const auto& c : cases) {
    Screen screen = ScreenAt(c.written, c.cursor, c.hidden);
    screen.first_written_row = c.first;
    EXPECT_EQ(ScreenView::ViewTop(screen, c.top, 19), c.expected)
        << "top " << c.top << ", first " << c.first << ", written " << c.written;
  }
}

TEST(ScreenViewTest, ANarrowHostHidesACursorPastItsWidth) {
  RecordingView view(20, 30);
  view.Update(ScreenAt(3, 3), true);
  EXPECT_EQ(view.note, "terminal 20x30: 80x25 needed, rows 1-25 shown");
  EXPECT_EQ(view.note_at, (Position{1, 30}));
  EXPECT_FALSE(view.cursor_visible);  // column 22 of 20
}

// The hosts' calls count their cells from 0; the view's places from 1.
TEST(ScreenViewTest, AHostCountsThePlacesOfItsScreenFromZero) {
  const struct {
    Position at;
    int x, y;
  } cases[] = {{{1, 1}, 0, 0}, {{22, 3}, 21, 2}, {{80, 25}, 79, 24}, {{1, 30}, 0, 29}};
  for (const auto& c : cases) {
    const auto cell = RecordingView::ZeroBased(c.at);
    EXPECT_EQ(cell.x, c.x) << c.at.col << "," << c.at.row;
    EXPECT_EQ(cell.y, c.y) << c.at.col << "," << c.at.row;
  }
}

TEST(ScreenViewTest, AHostThatCannotTellItsSizeIsNotDrawnOn) {
  RecordingView view(0, 0);
  view.Update(ScreenAt(1, 1), true);
  EXPECT_TRUE(view.drawn.empty());
  EXPECT_EQ(view.cursor, (Position{0, 0}));
}

}  // namespace
}  // namespace ks
