#include "page_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A name long enough to be wrapped in a narrow window, with what HTML escapes.
const std::string kLongName = "A<1> & \"B\" " + std::string(100, 'x') + ".ANS";

// The example board's bulletin with blinking text after it, then a file of
// two pages under a long name.
std::vector<HtmlFile> ExampleFiles() {
  const std::string bulletin = test::ExampleBulletin();
  test::TestHost host;
  return {{"STATS.ANS", BulletinPages(bulletin + "\x1b[5;1;31mblink<&>")},
          {kLongName, BulletinPages("\x1b[1;33mSecond\r\n@PAUSE@third")}};
}

TEST(PageHtmlTest, AFileIsNamedAsTextAboveItsPages) {
  const struct {
    std::string name, html;
  } kNames[] = {
      {"STATS.ANS", "<h2 class=\"file\">STATS.ANS</h2>\n"},
      {"A<1> & \"B\".ANS", "<h2 class=\"file\">A&lt;1&gt; &amp; &quot;B&quot;.ANS</h2>\n"},
  };
  for (const auto& n : kNames) EXPECT_EQ(FileHtml(n.name), n.html);
  // Each file's name, then its pages, in the files' order, and nothing else.
  const std::vector<HtmlFile> files = ExampleFiles();
  const std::string html = FilesHtml(files, "T");
  std::vector<std::string> parts;
  for (const HtmlFile& file : files) {
    parts.push_back(FileHtml(file.name));
    for (const Screen& page : file.pages) parts.push_back(PageHtml(page));
  }
  const std::string_view body = "<body>\n";
  std::size_t at = html.find(body);
  ASSERT_NE(at, std::string::npos);
  at += body.size();
  for (const std::string& part : parts) {
    EXPECT_EQ(html.compare(at, part.size(), part), 0) << part.substr(0, 40);
    at += part.size();
  }
  EXPECT_EQ(html.substr(at), HtmlEnd());
  EXPECT_EQ(PagesHtml(files[1].pages, "T").find("<h2"), std::string::npos);
}

#ifndef _WIN32
TEST(PageHtmlTest, ExampleBoardPagePassesTidy) {
  KS_NEED_TOOL(test::Installed("tidy"), "tidy");
  const std::vector<HtmlFile> files = ExampleFiles();
  const struct {
    const char* what;
    std::string html;
  } kForms[] = {
      {"pages", PagesHtml(files[0].pages, "A & B")},
      {"files", FilesHtml(files, "A & B")},
  };
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.what);
    const std::string& html = form.html;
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
}

// The page, as written, in an iframe of the window's width: what the
// browser made of it, a line for the window (its width, the width inside
// any scroll bar, the document's width), one for each file's name and each
// screen in document order, and one for the first blinking cell.
constexpr char kMeasure[] = R"(<!DOCTYPE html>
<html><body style="margin: 0"><iframe id="f" src="page.html" width="WIDTH" height="600"
 style="border: 0"></iframe><pre id="m"></pre><script>
const f = document.getElementById("f");
f.onload = () => {
  const w = f.contentWindow, d = f.contentDocument, e = d.documentElement;
  const lines = ["window " + w.innerWidth + " " + e.clientWidth + " " + e.scrollWidth];
  for (const n of d.querySelectorAll("h2, pre")) {
    const r = n.getBoundingClientRect(), rows = n.textContent.split("\n");
    const text = n.tagName == "PRE" ? (rows.length - 1) + " " + rows[0].length : n.textContent;
    lines.push([n.tagName, r.left, r.top, r.width, r.height, text].join(" "));
  }
  const k = w.getComputedStyle(d.querySelector(".k"));
  lines.push("blink " + k.animationName + " " + k.animationDuration);
  document.getElementById("m").textContent = "\n" + lines.join("\n") + "\n";
};
</script></body></html>
)";

struct Box {
  std::string tag;
  double left = 0, top = 0, width = 0, height = 0;
  std::string text;  // a name; for a screen its rows and the first row's length
};

struct Measured {
  int inner_width = 0, client_width = 0, scroll_width = 0;
  std::vector<Box> boxes;
  std::string blink;
};

// The text of a node as --dump-dom writes it.
std::string Unescape(std::string text) {
  for (const auto& [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, std::string_view(from).size(), to);
      at += std::string_view(to).size();
    }
  }
  return text;
}

Measured Parse(const std::string& dump) {
  Measured m;
  std::istringstream lines(Unescape(dump));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "window") in >> m.inner_width >> m.client_width >> m.scroll_width;
    if (word == "blink") std::getline(in >> std::ws, m.blink);
    if (word != "H2" && word != "PRE") continue;
    Box box;
    box.tag = word;
    in >> box.left >> box.top >> box.width >> box.height;
    std::getline(in >> std::ws, box.text);
    m.boxes.push_back(box);
  }
  return m;
}

// `page` in headless Chromium, `width` CSS pixels wide.
Measured InChromium(const std::string& page, int width, bool reduced_motion) {
  test::ScopedTempDir dir;
  test::WriteFile(dir.path() / "page.html", page);
  std::string harness = kMeasure;
  harness.replace(harness.find("WIDTH"), 5, std::to_string(width));
  test::WriteFile(dir.path() / "measure.html", harness);
  const std::string command =
      "timeout 120 chromium --headless=new --no-sandbox --disable-gpu "
      "--allow-file-access-from-files --virtual-time-budget=10000 --user-data-dir=" +
      test::Quote((dir.path() / "profile").string()) +
      " --window-size=" + std::to_string(width + 40) + ",700" +
      (reduced_motion ? " --force-prefers-reduced-motion" : "") + " --dump-dom " +
      test::Quote("file://" + (dir.path() / "measure.html").string()) + " 2>/dev/null";
  const test::ShellRun run = test::Shell(command);
  EXPECT_EQ(run.exit_code, 0);
  return Parse(run.out);
}

// Each box is of the kind `order` gives, inside the window and apart from
// the one above it; each screen 80 x 25 cells of text, 90% to 100% of
// `widest` wide, with the height over the width of the first one measured.
void ExpectLaidOut(const Measured& m, const std::vector<std::string>& order, double widest,
                   double* aspect) {
  ASSERT_EQ(m.boxes.size(), order.size());
  for (std::size_t i = 0; i < m.boxes.size(); ++i) {
    const Box& box = m.boxes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(box.tag == "H2" ? "H2 " + box.text : box.tag, order[i]);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.left + box.width, m.client_width);
    if (i > 0) {
      EXPECT_GE(box.top - (m.boxes[i - 1].top + m.boxes[i - 1].height), 8);
    }
    if (box.tag == "H2") continue;
    EXPECT_EQ(box.text, "25 80");
    EXPECT_GE(box.width, 0.9 * widest);
    EXPECT_LE(box.width, widest);
    if (*aspect == 0) *aspect = box.height / box.width;
    EXPECT_NEAR(box.height / box.width, *aspect, 0.01 * *aspect);
  }
}

TEST(PageHtmlTest, InChromiumTheScreenFillsTheWindowUpToItsLimit) {
  KS_NEED_TOOL(test::Installed("chromium"), "chromium");
  const std::vector<HtmlFile> files = ExampleFiles();
  const std::string page = FilesHtml(files, "STATS.ANS, " + kLongName);
  std::vector<std::string> order;  // each file's name, then its screens
  for (const HtmlFile& file : files) {
    order.push_back("H2 " + file.name);
    order.insert(order.end(), file.pages.size(), "PRE");
  }
  const struct {
    int width;
    bool reduced_motion;
    std::string blink;
  } kWindows[] = {
      {400, false, "blink 0.457s"},
      {1280, false, "blink 0.457s"},
      {1920, false, "blink 0.457s"},
      {1280, true, "none 0s"},
  };
  double aspect = 0;  // a screen's height over its width, the same at every width
  for (const auto& w : kWindows) {
    SCOPED_TRACE(std::to_string(w.width) + (w.reduced_motion ? " reduced motion" : ""));
    const Measured m = InChromium(page, w.width, w.reduced_motion);
    EXPECT_EQ(m.inner_width, w.width);
    EXPECT_LE(m.scroll_width, m.client_width);  // no sideways scrolling
    EXPECT_EQ(m.blink, w.blink);
    ExpectLaidOut(m, order, std::min(w.width, kScreenMaxWidthPx), &aspect);
  }
}
#endif

}  // namespace
}  // namespace ks
