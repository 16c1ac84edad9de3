// A bulletin shown on an 80-column screen, as a caller's terminal shows it:
// CR, LF, Cursor Forward ("\x1b[nC") and SGR ("\x1b[...m", no columns) are
// acted on; every other byte is a character that moves the cursor on and
// wraps to column 1 of the next row as soon as column 80 is written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "position.h"

namespace ks::test {

class BulletinScreen {
 public:
  static constexpr int kCols = 80;

  explicit BulletinScreen(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r') {
        cursor_.col = 1;
      } else if (c == '\n') {
        ++cursor_.row;
      } else if (c == '\x1b') {
        i = Sequence(bytes, i);
      } else {
        Put(c);
      }
    }
  }

  // Rows that were written on or moved to, the first being 1.
  int rows() const { return static_cast<int>(cells_.size()); }
  // Bytes that were neither a character, a line end nor a known sequence.
  int unknown() const { return unknown_; }

  // `length` columns from `at` on, blanks where nothing was written.
  std::string Text(Position at, int length) const {
    if (at.row < 1 || at.row > rows()) return std::string(static_cast<std::size_t>(length), ' ');
    return cells_[at.row - 1].substr(at.col - 1, static_cast<std::size_t>(length));
  }

  // The column where `text` first starts in `row`, 0 when it is not there.
  int ColumnOf(int row, std::string_view text) const {
    if (row < 1 || row > rows()) return 0;
    const std::size_t at = cells_[row - 1].find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }

  // The first row that holds `text`, 0 when none does.
  int RowOf(std::string_view text) const {
    for (int row = 1; row <= rows(); ++row) {
      if (ColumnOf(row, text) != 0) return row;
    }
    return 0;
  }

 private:
  // Acts on the sequence that starts at bytes[i]; returns its last index.
  std::size_t Sequence(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ++unknown_;
      return i;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
      ++end;
    }
    if (end == bytes.size()) {
      ++unknown_;
      return end - 1;
    }
    const std::string_view params = bytes.substr(i + 2, end - i - 2);
    if (bytes[end] == 'C' && params.find(';') == std::string_view::npos) {
      cursor_.col =
          std::min(kCols, cursor_.col + (params.empty() ? 1 : std::stoi(std::string(params))));
    } else if (bytes[end] != 'm') {
      ++unknown_;
    }
    return end;
  }

  void Put(char c) {
    while (static_cast<int>(cells_.size()) < cursor_.row) cells_.emplace_back(kCols, ' ');
    cells_[cursor_.row - 1][cursor_.col - 1] = c;
    if (++cursor_.col > kCols) {
      cursor_ = {1, cursor_.row + 1};
    }
  }

  std::vector<std::string> cells_;
  Position cursor_;
  int unknown_ = 0;
};

// A text expected at a place of a rendered bulletin.
struct Spot {
  Position at;
  std::string text;
};

// One line for every spot that does not hold its text; empty when all do.
inline std::string SpotMismatches(const BulletinScreen& screen, const std::vector<Spot>& spots) {
  std::string mismatches;
  for (const Spot& s : spots) {
    const std::string got = screen.Text(s.at, static_cast<int>(s.text.size()));
    if (got != s.text) {
      mismatches += "row " + std::to_string(s.at.row) + " column " + std::to_string(s.at.col) +
                    ": \"" + got + "\" instead of \"" + s.text + "\"\n";
    }
  }
  return mismatches;
}

}  // namespace ks::test
