#include "ksview_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pause_prompt.h"
#include "program.h"
#include "test_host.h"

namespace ks {
namespace {

// Keeps the screen as it is at every key read, as the caller sees it then.
class ScreenAtKeys final : public test::TestHost {
 public:
  int ReadKey() override {
    screens.push_back(CurrentScreen());
    return TestHost::ReadKey();
  }
  std::vector<Screen> screens;
};

const std::string kPrompt(kPausePrompt);

TEST(ShowOnScreenTest, PromptsAtEachPageEndAndErasesThePrompt) {
  ScreenAtKeys host;
  host.Keys({' ', 0, 72, 'x'});
  ShowOnScreen({{"A.ANS", "@CLS@\r\none\r\n@PAUSE@\r\ntwo\r\n" + std::string(60, ' ') + "@PAUSE@"},
                {"B.ANS", "\x1b[31mthree"}});
  ASSERT_EQ(host.screens.size(), 4u);  // the extended key is read twice
  EXPECT_EQ(test::RowText(host.screens[0], 1), "one");
  EXPECT_EQ(test::RowText(host.screens[0], 2), kPrompt);
  EXPECT_EQ(host.screens[0].At(1, 2).attr, kPausePromptAttr);
  EXPECT_EQ(host.screens[0].cursor_col, static_cast<int>(kPrompt.size()) + 1);
  // After the key the text goes on where the prompt stood; a prompt that
  // would pass column 80 moves left.
  EXPECT_EQ(test::RowText(host.screens[1], 2), "two");
  EXPECT_EQ(test::RowText(host.screens[1], 3), std::string(80 - kPrompt.size(), ' ') + kPrompt);
  // The next file starts on a blank screen; its end is a page end too.
  EXPECT_EQ(test::RowText(host.screens[3], 1), "three" + kPrompt);
  EXPECT_EQ(host.screens[3].At(1, 1).attr, 0x04);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(test::RowText(1), "");  // blank at the end
}

TEST(ShowOnScreenTest, EscOrQStopsEveryFile) {
  for (const int key : {int{kKeyEsc}, int{'q'}, int{'Q'}}) {
    ScreenAtKeys host;
    host.Keys({key, ' '});
    ShowOnScreen({{"A.ANS", "one@PAUSE@two@PAUSE@"}, {"B.ANS", "three"}});
    EXPECT_EQ(host.screens.size(), 1u) << key;
    EXPECT_EQ(host.KeysLeft(), 1u) << key;
  }
}

TEST(ShowOnScreenTest, CtrlBreakAtThePromptEndsWithABlankScreen) {
  ScreenAtKeys host;
  host.Keys({test::kBreak});
  const test::Outcome outcome = test::RunInProcess([](int, char**) {
    ShowOnScreen({{"A.ANS", "\x1b[44mone@PAUSE@two"}});
  });
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(test::ScreenDump(), "");
  EXPECT_EQ(CurrentScreen().At(1, 1).attr, 0x07);
}

}  // namespace
}  // namespace ks
