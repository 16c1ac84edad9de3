/*
 * Plays a bulletin's pieces in order onto the console model: text through an AnsiTerminal, clears
 * directly, pauses to the PageEnd it is given. BulletinPages runs the same loop with a PageEnd
 * that keeps the screen at each stop, so collected and prompted pages are drawn alike.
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
  // One terminal serves all pieces, so colours and a saved cursor position carry over a macro.
  AnsiTerminal terminal;
  terminal.Reset();
  bool paused_last = false;
  for (const BulletinPiece& piece : SplitBulletin(bytes)) {
    paused_last = piece.kind == BulletinPiece::Kind::kPause;
    switch (piece.kind) {
      case BulletinPiece::Kind::kText:
        terminal.Feed(piece.text);
        break;
      case BulletinPiece::Kind::kClear:
        AnsiTerminal::Clear();
        break;
      case BulletinPiece::Kind::kPause:
        if (!page_end.AtPageEnd()) return false;
        break;
    }
  }
  // Without a closing pause the end is a page end itself; an empty bulletin therefore yields one
  // blank page.
  return paused_last || page_end.AtPageEnd();
}

std::vector<Screen> BulletinPages(std::string_view bytes) {
  CollectPages pages;
  ShowBulletin(bytes, pages);
  return pages.Take();
}

std::string PagesText(const std::vector<Screen>& pages, bool colour) {
  std::string text;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    if (page > 0) text += "\f\n";
    for (int row = 1; row <= kScreenRows; ++row) text += RowGlyphs(pages[page], row, colour) + '\n';
  }
  return text;
}

}  // namespace ks
