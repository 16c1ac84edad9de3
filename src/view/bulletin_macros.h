// The BBS's two macros in a bulletin: "@CLS@" clears the caller's screen,
// "@PAUSE@" shows the pause prompt and waits for a key. Each acts where it
// stands in the text; a line end right after one (CR LF, CR or LF) belongs
// to it, so that a bulletin that begins with an "@CLS@" line draws from the
// top row, and the text after a pause goes on where its prompt stood.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace ks {

struct BulletinPiece {
  enum class Kind { kText, kClear, kPause };
  Kind kind;
  std::string_view text;  // the bytes of a kText piece
};

// Calls `piece` with each piece of `bytes` in order, the text pieces
// pointing into `bytes`, until it returns false; false then.
bool ForEachPiece(std::string_view bytes, const std::function<bool(const BulletinPiece&)>& piece);

// The pieces of `bytes` in order; the text pieces point into `bytes`.
std::vector<BulletinPiece> SplitBulletin(std::string_view bytes);

}  // namespace ks
