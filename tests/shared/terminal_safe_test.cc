#include "terminal_safe.h"

#include <gtest/gtest.h>

#include <string>

namespace ks {
namespace {

TEST(TerminalSafeTest, ControlsAndBytesOfNoPrintableUtf8AreEscaped) {
  const struct {
    std::string line;
    std::string safe;
  } cases[] = {
      {"C:\\TRIBBS\\BULL.ANS: disk full", "C:\\TRIBBS\\BULL.ANS: disk full"},
      {"caf\xC3\xA9 \xE2\x94\x80", "caf\xC3\xA9 \xE2\x94\x80"},  // UTF-8 stays
      {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},                // an OSC sequence
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"del\x7F", "del\\x7F"},
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},                    // C1 CSI as UTF-8
      {"\x82\xC4", "\\x82\\xC4"},          // code page 437 bytes of a name
      {"cut \xE2\x94", "cut \\xE2\\x94"},  // a character cut short
      {"\xE2(\xA1", "\\xE2(\\xA1"},        // a broken continuation
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.line), c.safe) << c.line;
}

}  // namespace
}  // namespace ks
