/*
 * Drives the viewer inside the test process, with scripted keys and captured output in place of a
 * terminal. The first tests call ShowOnScreen directly and look at the screen saved at each key
 * read. The later ones run KsviewMain through Start, which either settles the run by itself or
 * gives back a body to be run afterwards. RunInProcess reports the exit code, so a show that halts
 * midway can still be examined.
 */
#include "ksview_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_view.h"
#include "page_html.h"
#include "pause_prompt.h"
#include "program.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

// Keeps the screen as it is at every key read, as the caller sees it then.
class ScreenAtKeys final : public test::TestHost {
 public:
  int ReadKey() override {
    // Saved before the base class hands out the key, so the copy still has the prompt that is
    // erased once a key is in.
    screens.push_back(CurrentScreen());
    return TestHost::ReadKey();
  }
  std::vector<Screen> screens;
};

const std::string kPrompt(kPausePrompt);

TEST(KsviewMainTest, PromptsAtEachPageEndAndErasesThePrompt) {
  ScreenAtKeys host;
  host.Keys({' ', 0, 72, 'x'});
  ShowOnScreen({{"A.ANS", "@CLS@\r\none\r\n@PAUSE@\r\ntwo\r\n" + std::string(60, ' ') + "@PAUSE@"},
                {"B.ANS", "\x1b[31mthree"}});
  // Three prompts take four reads: the space, then 0 and 72 as the two halves of one key at the
  // second prompt, then x. So screens[1] and screens[2] show the same prompt, and screens[3]
  // belongs to B.ANS.
  ASSERT_EQ(host.screens.size(), 4u);  // the extended key is read twice
  EXPECT_EQ(test::RowText(host.screens[0], 1), "one");
  EXPECT_EQ(test::RowText(host.screens[0], 2), kPrompt);
  EXPECT_EQ(host.screens[0].At({1, 2}).attr, kPausePromptAttr);
  EXPECT_EQ(host.screens[0].cursor.col, static_cast<int>(kPrompt.size()) + 1);
  // After the key the text goes on where the prompt stood; a prompt that
  // would pass column 80 moves left.
  EXPECT_EQ(test::RowText(host.screens[1], 2), "two");
  EXPECT_EQ(test::RowText(host.screens[1], 3), std::string(80 - kPrompt.size(), ' ') + kPrompt);
  // The next file starts on a blank screen; its end is a page end too.
  EXPECT_EQ(test::RowText(host.screens[3], 1), "three" + kPrompt);
  // Red on black from \x1b[31m: the prompt's own attribute did not carry over into the next file's
  // text.
  EXPECT_EQ(host.screens[3].At({1, 1}).attr, 0x04);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(test::RowText(1), "");  // blank at the end
}

TEST(KsviewMainTest, EscOrQStopsEveryFile) {
  for (const int key : {int{kKeyEsc}, int{'q'}, int{'Q'}}) {
    ScreenAtKeys host;
    host.Keys({key, ' '});
    ShowOnScreen({{"A.ANS", "one@PAUSE@two@PAUSE@"}, {"B.ANS", "three"}});
    // One read, with the space still unread, shows that neither the second page of A.ANS nor B.ANS
    // was prompted for after the stop.
    EXPECT_EQ(host.screens.size(), 1u) << key;
    EXPECT_EQ(host.KeysLeft(), 1u) << key;
  }
}

TEST(KsviewMainTest, CtrlBreakAtThePromptEndsWithABlankScreen) {
  ScreenAtKeys host;
  host.Keys({test::kBreak});
  const test::Outcome outcome = test::RunInProcess([](int, char**) {
    ShowOnScreen({{"A.ANS", "\x1b[44mone@PAUSE@two"}});
  });
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(test::ScreenDump(), "");
  // Grey on black again, not the blue background that \x1b[44m set for the page.
  EXPECT_EQ(CurrentScreen().At({1, 1}).attr, 0x07);
}

TEST(KsviewMainTest, AFileRefusedAtItsTurnEndsTheShowWithABlankScreen) {
  ScreenAtKeys host;
  host.Keys({' '});
  int asked = 0;
  const test::Outcome outcome = test::RunInProcess([&asked](int, char**) {
    ShowOnScreen([&asked](std::string* bytes) {
      // The source is asked once for each file. The second request halts inside the callback,
      // after the first page was shown and its key taken, which is why one screen was saved.
      if (++asked == 2) Halt(kExitNotShown);
      *bytes = "\x1b[44mone";
      return true;
    });
  });
  EXPECT_EQ(outcome.exit_code, kExitNotShown);
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(host.screens.size(), 1u);
  EXPECT_EQ(test::RowText(host.screens[0], 1), "one" + kPrompt);
  EXPECT_EQ(test::ScreenDump(), "");
  EXPECT_EQ(TextAttr(), 0x07);
}

// What a run of ksview's start left: the body it gave, how it ended, and
// what it printed.
struct Started {
  // Empty when the start settled the run itself, as for --help, an error, --plain or --html.
  ProgramBody body;
  test::Outcome outcome;
  std::string out, err;
};

// The captures enclose the start alone. The body is stored and not run, so a caller can change
// files between the check and the show.
Started Start(std::vector<std::string> args) {
  Started started;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  started.outcome = test::RunInProcess(
      [&started](int argc, char** argv) { started.body = KsviewMain(argc, argv); },
      std::move(args));
  started.out = testing::internal::GetCapturedStdout();
  started.err = testing::internal::GetCapturedStderr();
  return started;
}

const std::string kFirst = "@CLS@\r\n\x1b[1;33mFirst\r\n@PAUSE@\x1b[5msecond page";
const std::string kSecond = "Second bulletin\r\n";

std::vector<Screen> PagesOfBoth() {
  std::vector<Screen> pages = BulletinPages(kFirst);
  // kSecond has no pause, so its front page is all of it.
  pages.push_back(BulletinPages(kSecond).front());
  return pages;
}

TEST(KsviewMainTest, ItsStartSettlesAllButTheScreenBeforeTheConsole) {
  const test::TestHost host;
  const test::ScopedTempDir dir;
  test::WriteFile("A.ANS", kFirst);
  test::WriteFile("B.ANS", kSecond);
  // The length is given because the NUL would otherwise end the string at "ab"; it sits at offset
  // 2, the number in the expected message.
  test::WriteFile("BIN.BIN", std::string("ab\0c", 4));
  const std::string usage = "usage: ksview [--plain | --html] FILE...\n";
  const struct {
    std::vector<std::string> args;
    bool body;
    int exit_code;
    std::string out, err;
  } kCases[] = {
      {{"--help"}, false, 0, usage, ""},
      {{"-x", "A.ANS"}, false, kExitUsage, "", "ksview: unknown option -x\n" + usage},
      {{"A.ANS", "BIN.BIN"},
       false,
       kExitNotShown,
       "",
       "ksview: BIN.BIN: not a bulletin: binary data (a NUL byte at offset 2)\n"},
      {{"--plain", "A.ANS", "B.ANS"}, false, 0, PagesText(PagesOfBoth(), false), ""},
      {{"--html", "A.ANS", "B.ANS"},
       false,
       0,
       FilesHtml({{"A.ANS", BulletinPages(kFirst)}, {"B.ANS", {BulletinPages(kSecond).front()}}},
                 "A.ANS, B.ANS"),
       ""},
      {{"A.ANS", "B.ANS"}, true, 0, "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.front());
    const Started started = Start(c.args);
    EXPECT_EQ(static_cast<bool>(started.body), c.body);
    EXPECT_EQ(started.outcome.exit_code, c.exit_code);
    EXPECT_EQ(started.out, c.out);
    EXPECT_EQ(started.err, c.err);
  }
}

// Off a terminal the body prints the pages in colour as they end, and the
// screen it leaves is then no transcript; a file changed since the check
// ends it at its turn.
TEST(KsviewMainTest, OffATerminalTheBodyPrintsThePagesAndLeavesNoTranscript) {
  const test::TestHost host;
  const test::ScopedTempDir dir;
  const struct {
    const char* what;
    bool change;
    int exit_code;
    std::string out, why;
  } kCases[] = {
      {"unchanged", false, 0, PagesText(PagesOfBoth(), true), ""},
      {"changed", true, kExitNotShown, PagesText(BulletinPages(kFirst), true),
       "ksview: B.ANS: changed since it was checked\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    test::WriteFile("A.ANS", kFirst);
    test::WriteFile("B.ANS", kSecond);
    const Started started = Start({"A.ANS", "B.ANS"});
    ASSERT_TRUE(started.body);
    // Start has already checked both files, so the added byte is met when B.ANS is read again. The
    // pages of A.ANS are printed by then and stay in the expected output.
    if (c.change) test::WriteFile("B.ANS", kSecond + "!");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const test::Outcome outcome = test::RunInProcess(started.body);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.why);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_FALSE(ScreenIsTranscript());
  }
}

}  // namespace
}  // namespace ks
