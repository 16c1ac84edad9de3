// The view of the 80 x 25 model on a terminal or console of any size, for
// the presenters of both hosts. Only rows that changed are drawn (all after
// a resize or a move of the view), at most about 30 times a second unless
// the model is to be shown now. On fewer lines than the model has rows the
// view follows what the program waits on, and the last line says what does
// not fit: "terminal 60x20: 80x25 needed, rows 5-23 shown".
#pragma once

#include <string>
#include <string_view>

#include "console.h"
#include "paint_throttle.h"
#include "position.h"

namespace ks {

class ScreenView : public Presenter {
 public:
  // `device` names the host's screen in the size note ("terminal").
  explicit ScreenView(std::string_view device, PaintThrottle throttle = PaintThrottle())
      : device_(device), throttle_(throttle) {}

  void Update(const Screen& screen, bool now) override;
  // A read that finds nothing new draws nothing.
  void UpdateBeforeRead(const Screen& screen) override;

  // Draws every row again (after a resize or when the host lost its screen).
  void RepaintAll();
  // Forgets what was drawn, for a fresh start of the host's screen.
  void Reset();

  // The size note for a host screen of `width` x `height` showing model
  // rows `top` to `top + rows - 1`.
  static std::string SizeNote(std::string_view device, int width, int height, int top, int rows);
  // The first model row in view on `rows` lines: moved from `top` only as
  // far as it must to hold the top row written since the last clear (a new
  // screen from its first row), then the row written last, then, when
  // shown, the cursor; the later wins where they do not all fit.
  static int ViewTop(const Screen& screen, int top, int rows);

 protected:
  struct Size {
    int width = 0, height = 0;  // 0 when the host cannot tell
  };
  // A place on the host's screen counted from 0 across and down, as the
  // host's own calls take it.
  struct HostCell {
    int x = 0, y = 0;
  };
  // The host's cell of a place on its screen.
  static HostCell ZeroBased(Position at) { return {at.col - 1, at.row - 1}; }

  // The host's side: its size, and drawing at places on its screen, counted
  // as the model counts them (column and line from 1).
  virtual Size HostSize() = 0;
  virtual void ClearAll() {}
  // Draws the first `cols` cells of model row `row` from `at` on.
  virtual void DrawRow(const Screen& screen, int row, Position at, int cols) = 0;
  virtual void DrawNote(const std::string& note, Position at, int width) = 0;
  // The cursor at `at` when `visible`, else hidden.
  virtual void ShowCursor(const Screen& screen, bool visible, Position at) = 0;
  virtual void EndPaint() {}  // sends what was drawn

 private:
  void Paint(const Screen& screen);
  // Where a place of the model stands on the host's screen.
  Position OnHost(Position in_model) const { return {in_model.col, in_model.row - top_ + 1}; }
  bool RowChanged(const Screen& screen, int row) const;

  std::string device_;
  PaintThrottle throttle_;
  Screen shown_;
  bool repaint_all_ = true;
  int top_ = 1;
};

}  // namespace ks
