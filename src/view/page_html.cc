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

std::string Style() {
  std::string css =
      "body { background: #000000; color: #aaaaaa; margin: 1em; }\n"
      "pre.screen { display: inline-block; margin: 0 0 1em 0; padding: 0; line-height: 1.17; font-size: 16px;\n"
      "  font-family: \"Perfect DOS VGA 437\", \"Cascadia Mono\", \"DejaVu Sans Mono\", "
      "\"Courier New\", monospace;\n"
      "  background: #000000; color: #aaaaaa; }\n"
      ".k { animation: blink 1.07s step-end infinite; }\n"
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

std::string_view HtmlEnd() { return "</body>\n</html>\n"; }

std::string PagesHtml(const std::vector<Screen>& pages, std::string_view title) {
  std::string html = HtmlStart(title);
  for (const Screen& page : pages) html += PageHtml(page);
  html += HtmlEnd();
  return html;
}

}  // namespace ks
