// A place on the screen or in the current window: a 1-based column and
// row, named so that the two are never swapped.
#pragma once

namespace ks {

struct Position {
  int col = 1;
  int row = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

}  // namespace ks
