/*
 * Checks how SplitBulletin() cuts a bulletin into text, clears and pauses, by writing the pieces
 * as one short string per case.
 */
#include "bulletin_macros.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ks {
namespace {

using Kind = BulletinPiece::Kind;

// The pieces as text: "T(...)" for text, "C" and "P" for the macros.
std::string PiecesOf(std::string_view bytes) {
  std::string out;
  for (const BulletinPiece& piece : SplitBulletin(bytes)) {
    if (piece.kind == Kind::kText) out += "T(" + std::string(piece.text) + ")";
    if (piece.kind == Kind::kClear) out += "C";
    if (piece.kind == Kind::kPause) out += "P";
  }
  return out;
}

// A macro takes at most one line end with it, be it CR LF, CR or LF: after "@PAUSE@\n\nd" the text
// is "\nd". Macros match in upper case only, and near misses stay text.
TEST(BulletinMacrosTest, SplitsAtTheMacrosWithTheirLineEnds) {
  const struct {
    std::string bytes, pieces;
  } kCases[] = {
      {"@CLS@\r\nart\r\n@PAUSE@", "CT(art\r\n)P"},
      {"a@CLS@b@PAUSE@\rc@PAUSE@\n\nd", "T(a)CT(b)PT(c)PT(\nd)"},
      {"@CLS@@CLS@\r\n\r\n", "CCT(\r\n)"},
      {"@cls@ @CLS @PAUSE mail@example.com @@CLS@@",
       "T(@cls@ @CLS @PAUSE mail@example.com @)CT(@)"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(PiecesOf(c.bytes), c.pieces) << c.bytes;
}

}  // namespace
}  // namespace ks
