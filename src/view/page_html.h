// Pages of a bulletin as one self-contained HTML page for a board's web
// site: a <pre> of 80 x 25 cells per page, the glyphs as Unicode, the 16 PC
// colours and blink as CSS in the page itself, no script and no other file.
// The screen is scaled to the window's width, up to kScreenMaxWidthPx, its
// cells keeping their aspect; pages stand apart on a grey ground, and each
// file's pages under its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace ks {

// The widest the screen is drawn, in CSS pixels: 16 for each column.
inline constexpr int kScreenMaxWidthPx = 1280;

// The pages of one file, shown under its name.
struct HtmlFile {
  std::string name;
  std::vector<Screen> pages;
};

// `title` is the page's title, as UTF-8 (or ASCII) text.
std::string PagesHtml(const std::vector<Screen>& pages, std::string_view title);
// The same for the pages of several files, each file's under its name.
std::string FilesHtml(const std::vector<HtmlFile>& files, std::string_view title);

// The parts of PagesHtml, for writing it a page at a time: what comes
// before the first page, a file's name before its pages, each page, and
// what comes after the last.
std::string HtmlStart(std::string_view title);
std::string FileHtml(std::string_view name);
std::string PageHtml(const Screen& page);
std::string_view HtmlEnd();

}  // namespace ks
