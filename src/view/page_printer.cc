/*
 * Writes each finished console screen to standard output as HTML or text. In the text forms Begin,
 * BeginFile and End print nothing and succeed.
 */
#include "page_printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console.h"
#include "page_html.h"

namespace ks {

bool PagePrinter::Begin(std::string_view title) {
  return form_ != PageForm::kHtml || Print(HtmlStart(title));
}

bool PagePrinter::BeginFile(std::string_view name) {
  return form_ != PageForm::kHtml || Print(FileHtml(name));
}

bool PagePrinter::AtPageEnd() {
  if (form_ == PageForm::kHtml) return Print(PageHtml(CurrentScreen()));
  // The break precedes each page but the first, so none trails the last.
  std::string text(first_ ? "" : kPageBreak);
  first_ = false;
  return Print(text + PageText(CurrentScreen(), form_ == PageForm::kColour));
}

bool PagePrinter::End() { return form_ != PageForm::kHtml || Print(HtmlEnd()); }

bool Print(std::string_view text) {
  errno = 0;
  // Flushing brings a write error out at this page, which stops the bulletin.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return true;
  }
  std::fprintf(stderr, "ksview: standard output: %s\n",
               errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

}  // namespace ks
