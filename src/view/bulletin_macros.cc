/*
 * Cuts a bulletin into text, clear and pause pieces in one forward scan, handing each to a
 * callback that can stop it; SplitBulletin is the same scan with a callback that collects.
 */
#include "bulletin_macros.h"

namespace ks {
namespace {

constexpr std::string_view kClear = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

// The length of the line end at `at`, 0 when there is none.
std::size_t LineEndAt(std::string_view bytes, std::size_t at) {
  // The pair is tested first, or its LF would be left to start the next text piece.
  if (bytes.substr(at, 2) == "\r\n") return 2;
  if (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n')) return 1;
  return 0;
}

}  // namespace

bool ForEachPiece(std::string_view bytes, const std::function<bool(const BulletinPiece&)>& piece) {
  std::size_t text_start = 0;
  std::size_t at = bytes.find('@');
  while (at != std::string_view::npos) {
    const std::string_view rest = bytes.substr(at);
    const bool clear = rest.starts_with(kClear);
    if (!clear && !rest.starts_with(kPause)) {
      // An '@' that begins no macro stays in the pending text, since `text_start` does not move.
      // Stepping by one byte still finds the macro in "@@CLS@".
      at = bytes.find('@', at + 1);
      continue;
    }
    if (at > text_start &&
        !piece({BulletinPiece::Kind::kText, bytes.substr(text_start, at - text_start)})) {
      return false;
    }
    if (!piece({clear ? BulletinPiece::Kind::kClear : BulletinPiece::Kind::kPause, {}})) {
      return false;
    }
    // In "A@CLS@\r\nB" the macro is at 1, so `at` becomes 6, then 8, where the next text starts.
    at += clear ? kClear.size() : kPause.size();
    at += LineEndAt(bytes, at);
    text_start = at;
    at = bytes.find('@', at);
  }
  return text_start >= bytes.size() ||
         piece({BulletinPiece::Kind::kText, bytes.substr(text_start)});
}

std::vector<BulletinPiece> SplitBulletin(std::string_view bytes) {
  std::vector<BulletinPiece> pieces;
  ForEachPiece(bytes, [&pieces](const BulletinPiece& piece) {
    pieces.push_back(piece);
    return true;
  });
  return pieces;
}

}  // namespace ks
