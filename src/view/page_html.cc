#include "page_html.h"

#include "cp437.h"
#include "screen_text.h"

namespace ks {
namespace {

// The PC's 16 text colours as its VGA adapter shows them.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

// The screen's font size: 80 columns of a face whose advance is at most
// 0.6025 em (DejaVu Sans Mono's is 0.602, Courier New's and Liberation
// Mono's 0.6) fill 48.2 em, the body's width, which is at most the widest
// screen; where container units are unknown, the window's width less the
// body's padding and a scroll bar. The line height is the face's own box,
// so that box runs and backgrounds join from row to row.
std::string ScreenFontSize() {
  const std::string widest = std::to_string(kScreenMaxWidthPx) + "px";
  return "  font-size: min(calc((100vw - 32px) / 48.2), calc(" + widest + " / 48.2));\n" +
         "  font-size: calc(100cqi / 48.2); line-height: 1.17;\n";
}

// The screens on a grey ground, a gap below each, each file's name above
// its pages; blink at VGA's rate, 16 frames on and 16 off at 70 Hz.
std::string Style() {
  std::string css =
      "body { background: #202020; color: #aaaaaa; margin: 0 auto; padding: 8px;\n"
      "  max-width: " +
      std::to_string(kScreenMaxWidthPx) +
      "px; container-type: inline-size; }\n"
      "pre.screen, h2.file { font-family: \"Perfect DOS VGA 437\", \"Cascadia Mono\", "
      "\"DejaVu Sans Mono\", \"Courier New\", monospace; }\n"
      "pre.screen { display: block; width: fit-content; margin: 0 0 16px 0; padding: 0;\n" +
      ScreenFontSize() +
      "  background: #000000; color: #aaaaaa; }\n"
      "h2.file { margin: 24px 0 8px 0; font-size: 16px; font-weight: normal; line-height: 1.25;\n"
      "  overflow-wrap: anywhere; }\n"
      ".k { animation: blink 0.457s step-end infinite; }\n"
      "@keyframes blink { 50% { color: transparent; } }\n"
      "@media (prefers-reduced-motion: reduce) { .k { animation: none; } }\n";
  for (int c = 0; c < 16; ++c) {
    css += ".f" + std::to_string(c) + " { color: " + kPalette[c] + "; }\n";
  }
  for (int c = 0; c < 8; ++c) {
    css += ".b" + std::to_string(c) + " { background: " + kPalette[c] + "; }\n";
  }
  return css;
}

void AppendEscaped(std::string& out, std::string_view text) {
  // Working byte by byte leaves UTF-8 intact: the bytes of a multi-byte character are all 80h or
  // more and match none of the cases.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

std::string SpanOpen(std::uint8_t attr) {
  std::string span =
      "<span class=\"f" + std::to_string(attr & 0x0F) + " b" + std::to_string((attr >> 4) & 0x07);
  // Attribute 0x9E, for example, gives the classes "f14 b1 k".
  if ((attr & 0x80) != 0) span += " k";
  return span + "\">";
}

}  // namespace

std::string HtmlStart(std::string_view title) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendEscaped(html, title);
  return html + "</title>\n<style>\n" + Style() + "</style>\n</head>\n<body>\n";
}

// A <pre> of the page's rows, with a span for each run of cells in the
// same colours.
std::string PageHtml(const Screen& page) {
  std::string out = "<pre class=\"screen\">";
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = page.At({col, row});
      if (col == 1 || cell.attr != page.At({col - 1, row}).attr) {
        if (col > 1) out += "</span>";
        out += SpanOpen(cell.attr);
      }
      AppendEscaped(out, Utf8Glyph(cell.ch));
    }
    out += "</span>\n";
  }
  return out + "</pre>\n";
}

std::string FileHtml(std::string_view name) {
  std::string out = "<h2 class=\"file\">";
  AppendEscaped(out, name);
  return out + "</h2>\n";
}

std::string_view HtmlEnd() { return "</body>\n</html>\n"; }

std::string PagesHtml(const std::vector<Screen>& pages, std::string_view title) {
  std::string html = HtmlStart(title);
  for (const Screen& page : pages) html += PageHtml(page);
  html += HtmlEnd();
  return html;
}

std::string FilesHtml(const std::vector<HtmlFile>& files, std::string_view title) {
  std::string html = HtmlStart(title);
  for (const HtmlFile& file : files) {
    html += FileHtml(file.name);
    for (const Screen& page : file.pages) html += PageHtml(page);
  }
  html += HtmlEnd();
  return html;
}

}  // namespace ks
