// Pages of a bulletin as one self-contained HTML page for a board's web
// site: a <pre> of 80 x 25 cells per page, the glyphs as Unicode, the 16 PC
// colours and blink as CSS in the page itself, no script and no other file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace ks {

// `title` is the page's title, as UTF-8 (or ASCII) text.
std::string PagesHtml(const std::vector<Screen>& pages, std::string_view title);

// The parts of PagesHtml, for writing it a page at a time: what comes
// before the first page, each page, and what comes after the last.
std::string HtmlStart(std::string_view title);
std::string PageHtml(const Screen& page);
std::string_view HtmlEnd();

}  // namespace ks
