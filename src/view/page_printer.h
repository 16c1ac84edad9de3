// The pages of bulletins printed to standard output as each page ends, for
// a pipe or a file: as text (PagesText) with or without colours, or as one
// HTML page (PagesHtml, or FilesHtml when each file is begun with its name).
// What is printed is the same as those give for all the pages at once, but
// only one page is held at a time.
#pragma once

#include <string_view>

#include "bulletin_view.h"

namespace ks {

enum class PageForm { kColour, kPlain, kHtml };

class PagePrinter final : public PageEnd {
 public:
  explicit PagePrinter(PageForm form) : form_(form) {}
  // Before the first page: the start of the HTML page, titled `title`.
  bool Begin(std::string_view title);
  // Before each file's pages: on the HTML page, the file's name above them.
  bool BeginFile(std::string_view name);
  // Prints the page on the console model; false when it could not.
  bool AtPageEnd() override;
  // After the last page: the end of the HTML page.
  bool End();

 private:
  PageForm form_;
  bool first_ = true;
};

// Writes `text` to standard output; false, with the reason on standard
// error, when it could not (a full disk, a closed pipe).
bool Print(std::string_view text);

}  // namespace ks
