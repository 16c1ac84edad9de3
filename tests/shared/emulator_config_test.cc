/*
 * Checks the two text helpers under the emulators' readers, one splitting a command line into
 * words and the other expanding a leading "~", each with a table of inputs and exact results.
 */
#include "emulator_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "emulator_test_support.h"

namespace ks {
namespace {

TEST(EmulatorConfigTest, CommandWordsAreSplitAtBlanksOutsideQuotes) {
  // Quotes join rather than split: a"b c"d is the single word "ab cd". An empty pair still gives
  // an empty word, and an unclosed quote runs to the end of the line.
  const struct {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"mount c \"/srv/my bbs\"", {"mount", "c", "/srv/my bbs"}},
      {"  lredir\td:  \\\\linux\\fs\\x \t", {"lredir", "d:", "\\\\linux\\fs\\x"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"mount d \"\"", {"mount", "d", ""}},
      {"\"unclosed word", {"unclosed word"}},
      {" \t ", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandWords(c.line), c.words) << c.line;
}

TEST(EmulatorConfigTest, ExpandHomeAsAShellDoes) {
  const struct {
    bool windows;
    std::string path;
    std::optional<std::string> expanded;
  } cases[] = {
      {false, "~", "/home/bbs"},
      {false, "~/dos", "/home/bbs/dos"},
      {false, "~sysop/d", "/home/sysop/d"},
      {false, "~sysop", "/home/sysop"},
      {false, "~nobody/x", std::nullopt},
      {false, "/srv/~x", "/srv/~x"},
      {false, "", ""},
      {true, "~\\x", "C:\\Users\\bbs\\x"},
      {true, "~/x", "C:\\Users\\bbs/x"},
      {true, "~sysop\\x", "~sysop\\x"},  // Windows has no "~user"
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.windows = c.windows;
    // An unknown user gives no value, which differs from the empty path, returned as an empty
    // string.
    EXPECT_EQ(ExpandHome(c.path, host.Folders()), c.expanded) << c.path;
  }
}

}  // namespace
}  // namespace ks
