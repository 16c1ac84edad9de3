/*
 * Plays a bulletin's pieces into the console screen, calling a PageEnd at each pause and after the
 * last unpaused piece. BulletinPages runs the same path with a PageEnd that copies the screen, and
 * the text functions turn those copies into rows of glyphs.
 */
#include "bulletin_view.h"

#include "ansi_terminal.h"
#include "bulletin_macros.h"
#include "screen_text.h"

namespace ks {
namespace {

class CollectPages final : public PageEnd {
 public:
  bool AtPageEnd() override {
    pages_.push_back(CurrentScreen());
    return true;
  }
  std::vector<Screen> Take() { return std::move(pages_); }

 private:
  std::vector<Screen> pages_;
};

}  // namespace

bool ShowBulletin(std::string_view bytes, PageEnd& page_end) {
  // One terminal serves all pieces, so colours, cursor and a half-read sequence carry over a
  // pause.
  AnsiTerminal terminal;
  terminal.Reset();
  bool paused_last = false;
  const bool went_on = ForEachPiece(bytes, [&](const BulletinPiece& piece) {
    paused_last = piece.kind == BulletinPiece::Kind::kPause;
    switch (piece.kind) {
      case BulletinPiece::Kind::kText:
        terminal.Feed(piece.text);
        break;
      case BulletinPiece::Kind::kClear:
        AnsiTerminal::Clear();
        break;
      case BulletinPiece::Kind::kPause:
        return page_end.AtPageEnd();
    }
    return true;
  });
  // A refusal at a pause ends the show without another page end. Empty bytes have no pieces and
  // still end one page.
  return went_on && (paused_last || page_end.AtPageEnd());
}

// Must count as ShowBulletin ends pages: "A@PAUSE@" is 1 page, "A@PAUSE@B" is 2.
std::size_t PageCount(std::string_view bytes) {
  std::size_t pauses = 0;
  bool paused_last = false;
  ForEachPiece(bytes, [&](const BulletinPiece& piece) {
    paused_last = piece.kind == BulletinPiece::Kind::kPause;
    if (paused_last) ++pauses;
    return true;
  });
  return paused_last ? pauses : pauses + 1;
}

std::vector<Screen> BulletinPages(std::string_view bytes) {
  CollectPages pages;
  ShowBulletin(bytes, pages);
  return pages.Take();
}

std::string PageText(const Screen& page, bool colour) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += RowGlyphs(page, row, colour) + '\n';
  return text;
}

std::string PagesText(const std::vector<Screen>& pages, bool colour) {
  std::string text;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    // The break goes between pages only, so a single page has none.
    if (page > 0) text += kPageBreak;
    text += PageText(pages[page], colour);
  }
  return text;
}

}  // namespace ks
