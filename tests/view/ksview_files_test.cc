// The built ksview and the files it is given: each is judged on what was
// opened, so a FIFO in a file's place is never waited on; each is held in
// memory only while it is checked or shown; each is read again when its
// turn comes and refused if it changed since the check; and the page limit
// counts the pages shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bulletin_source.h"
#include "bulletin_view.h"
#include "example_bulletin.h"
#include "ksview_run.h"
#include "page_html.h"
#include "temp_dir.h"
#include "test_host.h"
#include "tmux_session.h"  // ProgramsEmulated

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// How many pages ksview printed for a pipe: one more than the lines of one
// form feed between them.
std::size_t PagesPrinted(std::string_view out) {
  if (out.empty()) return 0;
  std::size_t pages = 1;
  for (std::size_t at = out.find("\n\f\n"); at != std::string_view::npos;
       at = out.find("\n\f\n", at + 1)) {
    ++pages;
  }
  return pages;
}

// `count` pages of text, each ended by a pause.
std::string Pauses(int count) {
  std::string text;
  for (int page = 1; page <= count; ++page) {
    text += "Page " + std::to_string(page) + "\r\n@PAUSE@\r\n";
  }
  return text;
}

// Puts `from` at `name` in one step: a hard link renamed over it.
bool PutAt(const char* from, const char* name) {
  const std::string link = std::string(name) + ".new";
  return ::link(from, link.c_str()) == 0 && ::rename(link.c_str(), name) == 0;
}

TEST(KsviewFilesTest, ANameSwappedBetweenAFileAndAFifoNeverHangs) {
  ScopedTempDir dir;
  WriteFile("FILE.ANS", "@CLS@\r\nTonight's bulletin\r\n");
  ASSERT_EQ(mkfifo("FIFO.ANS", 0644), 0);
  ASSERT_TRUE(PutAt("FILE.ANS", "BULLETIN.ANS"));
  const KsviewResult alone = RunKsview({"BULLETIN.ANS"});
  ASSERT_EQ(alone.exit_code, 0) << alone.err;

  std::atomic<bool> stop{false};
  std::atomic<int> failed_swaps{0};
  std::thread swapper([&] {
    while (!stop) {
      if (!PutAt("FIFO.ANS", "BULLETIN.ANS") || !PutAt("FILE.ANS", "BULLETIN.ANS")) ++failed_swaps;
    }
  });
  int shown = 0, refused = 0;
  for (int run = 0; run < 60; ++run) {
    const KsviewResult r = RunKsview({"BULLETIN.ANS"}, seconds(5));
    if (r.exit_code == -1) {
      ADD_FAILURE() << "run " << run << " hung";
      break;
    }
    (r.exit_code == 0 ? shown : refused)++;
    EXPECT_EQ(r.out, r.exit_code == 0 ? alone.out : "") << "run " << run;
    EXPECT_EQ(r.err, r.exit_code == 0 ? "" : "ksview: BULLETIN.ANS: not a regular file\n")
        << "run " << run << ", exit " << r.exit_code;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(failed_swaps, 0);
  // Runs that found each: the swaps met the runs.
  EXPECT_GT(shown, 0);
  EXPECT_GT(refused, 0);
}

// What ksview prints for `copies` times the one page `page`, byte by byte.
char ExpectedAt(std::string_view page, std::size_t offset) {
  if (offset < page.size()) return page[offset];
  const std::size_t in_copy = (offset - page.size()) % (page.size() + 2);
  return in_copy < 2 ? "\f\n"[in_copy] : page[in_copy - 2];
}

// Whether a run's peak memory is the program's own: not an emulator's, and
// not with the sanitizers' runtime (its shadow memory, its quarantine of
// freed blocks) besides.
constexpr bool PeakIsTheProgramsOwn() {
#ifdef KS_SANITIZED_PROGRAMS
  return false;
#else
  return !ProgramsEmulated();
#endif
}

TEST(KsviewFilesTest, ThreeThousandFilesOfAMebibyteStayUnderSixteenMebibytes) {
  ScopedTempDir dir;
  // A page of text, then the end-of-file byte and filler up to the largest
  // bulletin: every byte is read and checked, twice, but only the page is
  // drawn, so that the run takes seconds.
  std::string bytes;
  for (int row = 1; row <= 24; ++row) bytes += "Row " + std::to_string(row) + " of the board\r\n";
  bytes += '\x1a';
  bytes.resize(kMaxBulletinBytes, 'S');
  WriteFile("ONE.ANS", bytes);
  const KsviewResult one = RunKsview({"ONE.ANS"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  std::vector<std::string> args;
  for (int i = 1; i <= 3000; ++i) {
    args.push_back("B" + std::to_string(i) + ".ANS");
    fs::create_hard_link("ONE.ANS", args.back());
  }
  KsviewRun run(args, "ksview.err");
  std::size_t printed = 0, wrong = 0;
  ASSERT_TRUE(run.Finish(seconds(120), [&](std::string_view piece) {
    for (const char c : piece) wrong += c != ExpectedAt(one.out, printed++) ? 1 : 0;
  }));
  EXPECT_EQ(run.exit_code(), 0) << run.Err();
  EXPECT_EQ(printed, 3000 * one.out.size() + 2999 * 2);
  EXPECT_EQ(wrong, 0u);
  RecordProperty("peak_kib", std::to_string(run.peak_kib()));
  if (PeakIsTheProgramsOwn()) {
    EXPECT_LT(run.peak_kib(), 16 * 1024) << "peak resident KiB";
  }
}

TEST(KsviewFilesTest, AThousandPagesAreShownAndOneMoreIsRefused) {
  ScopedTempDir dir;
  const std::string refused = "ksview: PAGES.ANS: not a bulletin: more than 1000 pages\n";
  std::string clears;  // each "PAUSE@" after a clear is text
  for (int i = 0; i <= 1000; ++i) clears += "@CLS@PAUSE@";
  const struct {
    const char* what;
    std::string bytes;
    int exit_code;
    std::size_t pages;
    std::string err;
  } kCases[] = {
      {"999 pauses and a last page", Pauses(999) + "Last page", 0, 1000, ""},
      {"1000 pauses, the file ending with one", Pauses(1000), 0, 1000, ""},
      {"1000 pauses and a last page", Pauses(1000) + "Last page", 1, 0, refused},
      {"1000 pauses and a last line end", Pauses(1000) + "\r\n", 1, 0, refused},
      {"1001 pauses", Pauses(1001), 1, 0, refused},
      {"1001 clears, each before PAUSE@", clears, 0, 1, ""},
  };
  for (const auto& c : kCases) {
    WriteFile("PAGES.ANS", c.bytes);
    const KsviewResult r = RunKsview({"--plain", "PAGES.ANS"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(PagesPrinted(r.out), c.pages) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

TEST(KsviewFilesTest, PagesPrintedAsTheyComeAreThePagesOfAllTheFiles) {
  ScopedTempDir dir;
  const std::string files[] = {ExampleBulletin(), "\x1b[1;33mSecond\r\n@PAUSE@\x1b[5mthird"};
  WriteFile("STATS.ANS", files[0]);
  WriteFile("TWO.ANS", files[1]);
  std::vector<Screen> pages;
  std::vector<HtmlFile> named = {{"STATS.ANS", {}}, {"TWO.ANS", {}}};
  {
    TestHost host;
    for (int i = 0; i < 2; ++i) {
      named[i].pages = BulletinPages(files[i]);
      pages.insert(pages.end(), named[i].pages.begin(), named[i].pages.end());
    }
  }
  const struct {
    std::vector<std::string> args;
    std::string out;
  } kForms[] = {
      {{"STATS.ANS", "TWO.ANS"}, PagesText(pages, true)},
      {{"--plain", "STATS.ANS", "TWO.ANS"}, PagesText(pages, false)},
      {{"--html", "STATS.ANS", "TWO.ANS"}, FilesHtml(named, "STATS.ANS, TWO.ANS")},
  };
  for (const auto& f : kForms) {
    const KsviewResult r = RunKsview(f.args);
    EXPECT_EQ(r.exit_code, 0) << f.args[0];
    EXPECT_EQ(r.err, "") << f.args[0];
    EXPECT_EQ(r.out, f.out) << f.args[0];
  }
}

// What ksview prints of FIRST.ANS alone, as the start of a run of it and
// SECOND.ANS: for an HTML page that is titled with both and not ended.
std::string FirstAsStarted(const std::vector<std::string>& form) {
  std::vector<std::string> args = form;
  args.push_back("FIRST.ANS");
  std::string out = RunKsview(args).out;
  if (form.empty() || form[0] != "--html") return out;
  const std::string title = "<title>FIRST.ANS</title>";
  out.replace(out.find(title), title.size(), "<title>FIRST.ANS, SECOND.ANS</title>");
  const std::string end = "</body>\n</html>\n";
  return out.ends_with(end) ? out.substr(0, out.size() - end.size()) : out;
}

TEST(KsviewFilesTest, AFileChangedSinceTheCheckEndsTheRunWhenItsTurnComes) {
  ScopedTempDir dir;
  // Enough pages that ksview waits on the full pipe within FIRST.ANS, long
  // after it checked both files.
  WriteFile("FIRST.ANS", Pauses(200));
  const struct {
    const char* what;
    std::function<void()> change;
    std::string reason;
  } kChanges[] = {
      {"grown", [] { WriteFile("SECOND.ANS", "Second bulletin, longer\r\n"); },
       "changed since it was checked"},
      {"replaced", [] { ASSERT_TRUE(PutAt("OTHER.ANS", "SECOND.ANS")); },
       "changed since it was checked"},
      {"a FIFO now", [] { ASSERT_TRUE(PutAt("FIFO.ANS", "SECOND.ANS")); }, "not a regular file"},
      {"removed", [] { fs::remove("SECOND.ANS"); }, "No such file or directory"},
  };
  ASSERT_EQ(mkfifo("FIFO.ANS", 0644), 0);
  WriteFile("OTHER.ANS", "Second bulletin\r\n");
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{}, {"--plain"}, {"--html"}}) {
    const std::string expected = FirstAsStarted(form);
    for (const auto& c : kChanges) {
      SCOPED_TRACE(std::string(c.what) + (form.empty() ? "" : " " + form[0]));
      fs::remove("SECOND.ANS");
      WriteFile("SECOND.ANS", "Second bulletin\r\n");
      std::vector<std::string> args = form;
      args.insert(args.end(), {"FIRST.ANS", "SECOND.ANS"});
      KsviewRun run(args, "ksview.err");
      std::string out;
      const auto keep = [&out](std::string_view piece) { out += piece; };
      ASSERT_TRUE(run.Read(seconds(10), 1, keep));  // printing: the check is over
      c.change();
      ASSERT_TRUE(run.Finish(seconds(10), keep));
      EXPECT_EQ(run.exit_code(), 1);
      EXPECT_EQ(run.Err(), "ksview: SECOND.ANS: " + c.reason + "\n");
      EXPECT_EQ(out, expected);
    }
  }
}

}  // namespace
}  // namespace ks::test
