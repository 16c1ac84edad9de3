/*
 * Checks that printing bulletins one at a time gives, in each page form, the same bytes as
 * building the whole output from their finished pages.
 */
#include "page_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_view.h"
#include "page_html.h"
#include "test_host.h"

namespace ks {
namespace {

// What the printer prints of `files` begun one after another, as ksview
// prints them.
std::string Printed(PageForm form, const std::vector<HtmlFile>& files,
                    const std::vector<std::string>& bytes) {
  PagePrinter printer(form);
  // Nothing may return before GetCapturedStdout ends the capture, so the checks are EXPECT, which
  // carries on after a failure.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(printer.Begin("A.ANS, B.ANS"));
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(printer.BeginFile(files[i].name));
    // Only the name comes from `files`; the screens are made afresh from `bytes[i]`, so both
    // vectors must keep the same order and length.
    EXPECT_TRUE(ShowBulletin(bytes[i], printer));
  }
  EXPECT_TRUE(printer.End());
  return testing::internal::GetCapturedStdout();
}

TEST(PagePrinterTest, EachFileBegunIsNamedOnTheHtmlPageOnly) {
  const test::TestHost host;
  const std::vector<std::string> bytes = {"\x1b[1;33mFirst\r\n@PAUSE@\x1b[5msecond",
                                          "Second <bulletin>\r\n"};
  std::vector<HtmlFile> files = {{"A.ANS", BulletinPages(bytes[0])},
                                 {"B & <C>.ANS", BulletinPages(bytes[1])}};
  // The text forms expect one run of pages with no names: two from the first file, split at
  // @PAUSE@, then the second's.
  std::vector<Screen> pages = files[0].pages;
  pages.push_back(files[1].pages.front());
  const struct {
    PageForm form;
    std::string out;
  } kForms[] = {
      {PageForm::kHtml, FilesHtml(files, "A.ANS, B.ANS")},
      {PageForm::kColour, PagesText(pages, true)},
      {PageForm::kPlain, PagesText(pages, false)},
  };
  for (const auto& f : kForms) {
    SCOPED_TRACE(static_cast<int>(f.form));
    EXPECT_EQ(Printed(f.form, files, bytes), f.out);
  }
  // Comparing with FilesHtml would miss a name both sides left out or failed to escape, so the
  // heading is spelled out here.
  EXPECT_NE(kForms[0].out.find("<h2 class=\"file\">B &amp; &lt;C&gt;.ANS</h2>\n<pre"),
            std::string::npos);
}

}  // namespace
}  // namespace ks
