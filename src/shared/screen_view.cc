/*
 * Paints by comparing the model with shown_, the copy of what was last drawn. An update the
 * throttle turns down is therefore not lost: the next paint finds its rows still different. Paint
 * settles the view's top row before drawing, because OnHost maps every row and the cursor through
 * top_.
 */
#include "screen_view.h"

#include <algorithm>

namespace ks {

std::string ScreenView::SizeNote(std::string_view device, int width, int height, int top,
                                 int rows) {
  // With no row to spare for the model, the range still reads 1-1 instead of 1-0.
  return std::string(device) + " " + std::to_string(width) + "x" + std::to_string(height) + ": " +
         std::to_string(kScreenCols) + "x" + std::to_string(kScreenRows) + " needed, rows " +
         std::to_string(top) + "-" + std::to_string(top + std::max(rows, 1) - 1) + " shown";
}

int ScreenView::ViewTop(const Screen& screen, int top, int rows) {
  if (rows <= 0 || rows >= kScreenRows) return 1;
  // Moves the view as little as possible: with top 1 and 19 rows, row 23 gives 23 - 19 + 1 = 5, so
  // rows 5-23 show.
  const auto bring_into_view = [&](int row) {
    if (row < top) top = row;
    if (row >= top + rows) top = row - rows + 1;
  };
  if (screen.first_written_row > 0) bring_into_view(screen.first_written_row);
  bring_into_view(screen.written_row);
  if (!screen.CursorHidden()) bring_into_view(screen.cursor.row);
  return std::clamp(top, 1, kScreenRows - rows + 1);
}

void ScreenView::Update(const Screen& screen, bool now) {
  if (throttle_.Due(now)) Paint(screen);
}

void ScreenView::UpdateBeforeRead(const Screen& screen) {
  if (throttle_.DueBeforeRead()) Paint(screen);
}

void ScreenView::RepaintAll() {
  repaint_all_ = true;
  Paint(shown_);
}

void ScreenView::Reset() {
  repaint_all_ = true;
  top_ = 1;
}

bool ScreenView::RowChanged(const Screen& screen, int row) const {
  const auto first = Screen::Index({1, row});
  return !std::equal(screen.cells.begin() + first, screen.cells.begin() + first + kScreenCols,
                     shown_.cells.begin() + first);
}

// A host smaller than the screen shows what fits and keeps its last line
// for the size note.
void ScreenView::Paint(const Screen& screen) {
  const Size size = HostSize();
  // Leaves repaint_all_ set, so a full repaint still follows once the host has a size.
  if (size.width <= 0 || size.height <= 0) return;
  const bool small = size.width < kScreenCols || size.height < kScreenRows;
  const int rows = std::min(kScreenRows, small ? size.height - 1 : size.height);
  const int cols = std::min(kScreenCols, size.width);
  const int top = ViewTop(screen, top_, rows);
  // A moved view puts each model row on another host line, so comparing with shown_ no longer
  // tells what the host displays there.
  if (top != top_) repaint_all_ = true;
  top_ = top;
  if (repaint_all_) ClearAll();
  for (int row = top_; row < top_ + rows; ++row) {
    if (repaint_all_ || RowChanged(screen, row)) DrawRow(screen, row, OnHost({1, row}), cols);
  }
  if (repaint_all_ && small) {
    DrawNote(SizeNote(device_, size.width, size.height, top_, rows), {1, size.height}, size.width);
  }
  // RepaintAll passes shown_ itself, which needs no copy.
  if (&screen != &shown_) shown_ = screen;
  repaint_all_ = false;
  const bool visible = !screen.CursorHidden() && screen.cursor.row >= top_ &&
                       screen.cursor.row < top_ + rows && screen.cursor.col <= cols;
  ShowCursor(screen, visible, OnHost(screen.cursor));
  EndPaint();
  throttle_.Painted();
}

}  // namespace ks
