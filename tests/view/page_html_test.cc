#include "page_html.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin_view.h"
#include "ci_tool.h"
#include "example_bulletin.h"
#include "temp_dir.h"
#include "test_host.h"
#ifndef _WIN32
#include "tmux_session.h"  // Shell
#endif

namespace ks {
namespace {

#ifndef _WIN32
TEST(PageHtmlTest, ExampleBoardPagePassesTidy) {
  KS_NEED_TOOL(test::Installed("tidy"), "tidy");
  const std::string bulletin = test::ExampleBulletin();
  test::TestHost host;
  const std::string html = PagesHtml(BulletinPages(bulletin + "\x1b[5;1;31mblink<&>"), "A & B");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_NE(html.find("<title>A &amp; B</title>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"f12 b0 k\">blink&lt;&amp;&gt;"), std::string::npos);
  EXPECT_NE(html.find("\xe2\x94\x8c"), std::string::npos);  // the box corner as Unicode
  test::ScopedTempDir dir;
  test::WriteFile(dir.path() / "page.html", html);
  const test::ShellRun tidy =
      test::Shell("tidy -q -e " + test::Quote((dir.path() / "page.html").string()) + " 2>&1");
  EXPECT_EQ(tidy.exit_code, 0) << tidy.out;
  EXPECT_EQ(tidy.out, "");
}
#endif

}  // namespace
}  // namespace ks
