// A bulletin shown page by page on the caller's 80 x 25 screen (the console
// model): its text through the ANSI terminal, its macros as the BBS acts on
// them. A page ends at each "@PAUSE@" and at the end of the file, unless the
// file ends with a pause.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace ks {

// What is done at the end of a page: print it, or show the pause prompt.
class PageEnd {
 public:
  virtual ~PageEnd() = default;
  // The page is on the console model; false stops the bulletin there.
  virtual bool AtPageEnd() = 0;
};

// Shows `bytes` from a blank screen; false when a page end stopped it.
bool ShowBulletin(std::string_view bytes, PageEnd& page_end);

// The screens at the page ends of a bulletin.
std::vector<Screen> BulletinPages(std::string_view bytes);
// How many pages ShowBulletin shows of `bytes`: one for each pause, and
// one more unless the text ends with a pause.
std::size_t PageCount(std::string_view bytes);

// Pages as text for a pipe: each of its 25 rows in exactly 80 cells, in
// UTF-8 glyphs, each cell in its ANSI colours and a reset at the end of the
// row when `colour` is set; each row ends with a line feed, and a line of
// one form feed stands between two pages.
std::string PagesText(const std::vector<Screen>& pages, bool colour);
// One page of PagesText, and the line between two pages.
std::string PageText(const Screen& page, bool colour);
inline constexpr std::string_view kPageBreak = "\f\n";

}  // namespace ks
