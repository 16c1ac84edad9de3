/*
 * Splits bulletins into screen pages and checks them by the first row of each page, by their
 * number and by the text made of them. Bytes go through BulletinPages to a list of screens, which
 * PagesText turns into rows with or without colour codes. Each test keeps a test host alive while
 * its pages are built.
 */
#include "bulletin_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_bulletin.h"
#include "screen_text.h"
#include "test_host.h"

namespace ks {
namespace {

TEST(BulletinViewTest, APageEndsAtEachPauseAndAtTheEnd) {
  test::TestHost host;
  const struct {
    std::string bytes;
    std::vector<std::string> first_rows;  // row 1 of each page
  } kCases[] = {
      {"@CLS@\r\none\r\n@PAUSE@", {"one"}},
      {"one@PAUSE@two", {"one", "onetwo"}},
      {"one\r\n@PAUSE@@CLS@two\r\n@PAUSE@", {"one", "two"}},
      {"no macros", {"no macros"}},
      {"", {""}},
  };
  for (const auto& c : kCases) {
    const std::vector<Screen> pages = BulletinPages(c.bytes);
    ASSERT_EQ(pages.size(), c.first_rows.size()) << c.bytes;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      std::string row = RowGlyphs(pages[i], 1);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
      // erased and the empty bulletin's one page compares equal to "".
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, c.first_rows[i]) << c.bytes << " page " << i + 1;
    }
  }
}

TEST(BulletinViewTest, PageCountIsThePagesShown) {
  test::TestHost host;
  const struct {
    std::string bytes;
    std::size_t pages;
  } kCases[] = {
      {"", 1},
      {"text", 1},
      {"@PAUSE@", 1},
      {"one@PAUSE@\r\n", 1},
      {"one@PAUSE@\r\n\r\n", 2},
      {"one@PAUSE@two", 2},
      {"@PAUSE@@PAUSE@", 2},
      {"one@PAUSE@@CLS@", 2},
      {"@CLS@", 1},
      {"@CLS@PAUSE@@CLS@PAUSE@", 1},  // text "PAUSE@" after each clear
      {"@@PAUSE@@", 2},
  };
  // After the last pause one line end opens no new page, but a second one does: those two cases
  // give 1 and 2.
  for (const auto& c : kCases) {
    EXPECT_EQ(PageCount(c.bytes), c.pages) << c.bytes;
    EXPECT_EQ(BulletinPages(c.bytes).size(), c.pages) << c.bytes;
  }
}

TEST(BulletinViewTest, ExampleBoardAsTextEqualsItsGoldenFile) {
  // Called before the host below exists, because it sets up and ends a TestHost of its own.
  const std::string bulletin = test::ExampleBulletin();
  test::TestHost host;
  const std::vector<Screen> pages = BulletinPages(bulletin);
  const std::string text = PagesText(pages, true);
  EXPECT_EQ(text, test::ExampleGolden());
  // Glyphs only: the same rows without their colours.
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\x1b') {
      // Stops on the 'm' that ends the colour code; the loop's ++at then steps past it.
      at = text.find('m', at);
    } else {
      plain += text[at];
    }
  }
  EXPECT_EQ(PagesText(pages, false), plain);
}

TEST(BulletinViewTest, PagesTextHasRowsOfEightyCellsAndFormFeedsBetweenPages) {
  test::TestHost host;
  const std::string text = PagesText(BulletinPages("\x1b[44mone@PAUSE@two"), true);
  const std::string grey = "\x1b[0;37;40m";
  // 3 letters and 77 blanks fill the 80 cells, as 6 and 74 do below. The blue background covers
  // written cells alone, so the rest goes back to grey.
  const std::string first = "\x1b[0;37;44mone" + grey + std::string(77, ' ') + "\x1b[0m\n";
  const std::string second = "\x1b[0;37;44monetwo" + grey + std::string(74, ' ') + "\x1b[0m\n";
  const std::string grey_row = grey + std::string(80, ' ') + "\x1b[0m\n";
  std::string expected = first;
  for (int row = 2; row <= kScreenRows; ++row) expected += grey_row;
  expected += "\f\n" + second;
  for (int row = 2; row <= kScreenRows; ++row) expected += grey_row;
  EXPECT_EQ(text, expected);
  EXPECT_EQ(PagesText({}, true), "");
}

}  // namespace
}  // namespace ks
