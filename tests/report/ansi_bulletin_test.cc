/*
 * Writes the ANSI bulletin into a temporary directory and compares it as raw bytes with golden
 * files, as lines split at CR LF, or as the screen a terminal would show. Tests change config_ or
 * pass counters to the fixture's Write, which returns the bytes of BULL.ANS. Screen comparisons
 * ignore colours; byte comparisons catch them too.
 */
#include "ansi_bulletin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin_screen.h"
#include "bulletin_test_support.h"
#include "credits.h"
#include "golden/golden_cases.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::BulletinScreen;
using test::CrLfLines;
using test::ReadFile;
using test::Spot;
using test::SpotsOfBothBulletins;

constexpr char kEsc[] = "\x1b";

class AnsiBulletinTest : public ::testing::Test {
 protected:
  // The name read is fixed, so a test that changes config_.AnsiFile has to call the writer and
  // read its file itself.
  std::string Write(const CallStats& stats = {}) {
    WriteAnsiBulletin(config_, stats, FindBoardFiles(config_));
    return ReadFile(dir_.path() / "BULL.ANS");
  }

  test::TestHost host_;
  test::ScopedTempDir dir_;
  LoadedConfig config_ =
      test::BulletinConfig("John Doe", "The Example BBS", "BULL.ANS", "BULL.ASC");
};

TEST_F(AnsiBulletinTest, MatchesGoldenFiles) {
  for (const test::GoldenCase& golden : test::kGoldenCases) {
    SCOPED_TRACE(golden.name);
    host_.set_today(golden.today);
    config_ = test::BulletinConfig(golden.sysop, golden.bbs, "BULL.ANS", "BULL.ASC");
    const std::string expected = ReadFile(fs::path(KS_GOLDEN_DIR) / golden.name / "bulletin.ans");
    EXPECT_EQ(Write(golden.stats), expected);
  }
}

// Up to 999 the field is four columns wide, with blanks before at least two digits: 9 gives "
// 09". From 1000 on a colour sequence takes the place of the blanks, and the digits may run past
// four columns.
TEST(AnsiCountFieldTest, PrefixDependsOnTheValue) {
  const struct {
    std::uint32_t value;
    std::string field;
  } cases[] = {
      {0, "  00"},
      {9, "  09"},
      {10, "  10"},
      {99, "  99"},
      {100, " 100"},
      {999, " 999"},
      {1000, "\x1b[0;35;1m1000"},
      {65535, "\x1b[0;35;1m65535"},
      {65536, "\x1b[0;35;1m65536"},
      {70000, "\x1b[0;35;1m70000"},
      {123456, "\x1b[0;35;1m123456"},
      {4294967295u, "\x1b[0;35;1m4294967295"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiCountField(c.value).view(), c.field) << c.value;
}

TEST_F(AnsiBulletinTest, EveryPieceStandsInItsColumns) {
  const BulletinScreen screen(Write());
  EXPECT_EQ(screen.rows(), 23);
  EXPECT_EQ(screen.unknown(), 0);
  const std::vector<Spot> ansi_only = {
      {{78, 6}, "\xC4\xC4 "},          {{57, 11}, "Bulletins Read: "},
      {{56, 12}, "Messages Posted: "}, {{48, 13}, "Number Of Chat Requests: "},
      {{56, 14}, "New User Logons: "}, {{48, 15}, "Incorrect Pswd Attempts: "},
      {{14, 16}, "CARRIER DROPS!: "},
  };
  const std::string mismatches =
      SpotMismatches(screen, SpotsOfBothBulletins()) + SpotMismatches(screen, ansi_only);
  EXPECT_EQ(mismatches, "");
  for (int row : {7, 8, 9}) {
    for (int col : {24, 40, 56, 72}) EXPECT_EQ(screen.Text({col, row}, 5), "  00 ") << row;
  }
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(screen.Text({28, row}, 7), ":   00 ") << row;
    if (row < 16) {
      EXPECT_EQ(screen.Text({71, row}, 7), ":   00 ") << row;
    }
  }
}

// A count wider than four columns pushes what follows, even into the next row: 12345 calls take
// one column too many, moving "Bulletins Read" from 57 to 58 and, in row 12, "Number of Local
// Logons" from 6 to 7. With 123456 bulletins as well, two more columns make it 9. Row 16 keeps
// column 14 although both counts of row 15 overflow.
TEST_F(AnsiBulletinTest, WideFieldsMoveTheRestOfTheirRow) {
  const struct {
    CallStats stats;
    int row;
    std::string text;
    int col;
  } cases[] = {
      {{.Bps2400 = 123456}, 7, "123456      4800:   00", 24},
      {{.Bps9600 = 1000}, 7, "9600: 1000", 66},
      {{.Bps16800 = 65536}, 8, "65536     19200:   00", 56},
      {{.Calls = 12345}, 11, "12345", 30},
      {{.Calls = 12345}, 11, "Bulletins Read:   00", 58},
      {{.Calls = 12345}, 12, "Number of Local Logons: ", 7},
      {{.Calls = 12345, .Bulletins = 123456}, 12, "Number of Local Logons: ", 9},
      {{.Bulletins = 1000}, 12, "Number of Local Logons:   00", 6},
      {{.Uploads = 12345, .BadPasswords = 123456}, 16, "CARRIER DROPS!:   00", 14},
  };
  for (const auto& c : cases) {
    const BulletinScreen screen(Write(c.stats));
    EXPECT_EQ(screen.ColumnOf(c.row, c.text), c.col) << c.text;
  }
}

// The line is capped at 255 bytes and its colour sequence takes 9, so at most 246 of the name
// survive. The indent is 40 minus half the length, the half rounded down: 40 for one letter, 1 for
// 79, none from 80 on.
TEST_F(AnsiBulletinTest, BbsNameIsCentredAndCut) {
  const struct {
    std::size_t length, spaces, kept;
  } cases[] = {{1, 40, 1},  {2, 39, 2},    {79, 1, 79},   {80, 0, 80},
               {81, 0, 81}, {246, 0, 246}, {247, 0, 246}, {255, 0, 246}};
  for (const auto& c : cases) {
    const std::string name = test::LetterPattern(c.length, 'A');
    config_.BbsName = name;
    EXPECT_EQ(CrLfLines(Write())[2],
              std::string(c.spaces, ' ') + kEsc + "[0;1;37m" + name.substr(0, c.kept))
        << c.length;
  }
}

// The head takes 88 bytes, which leaves 167 for the name and the 4-byte reset: after 164 letters 3
// bytes of the reset fit, after 167 none. The cap covers the operator part alone, not the rule
// ending in \xC4 that stands before it on the same CR LF line.
TEST_F(AnsiBulletinTest, OperatorLineIsCutAt255Bytes) {
  const std::string head =
      " \x1b[0;1mYO\x1b[0mu\x1b[1mR SYST\x1b[0me\x1b[1mM OP\x1b[0me\x1b[1mR\x1b[0ma\x1b[1mTOR"
      "\x1b[30m(\x1b[37mS\x1b[30m): \x1b[0;1;32m";
  const std::string tail = "\x1b[0m";
  const struct {
    std::size_t length, kept, tail_kept;
  } cases[] = {{1, 1, 4},     {163, 163, 4}, {164, 164, 3}, {166, 166, 1},
               {167, 167, 0}, {168, 167, 0}, {255, 167, 0}};
  for (const auto& c : cases) {
    const std::string name = test::LetterPattern(c.length, 'a');
    config_.SysOpName = name;
    const std::string line = CrLfLines(Write())[11];
    const std::string expected = head + name.substr(0, c.kept) + tail.substr(0, c.tail_kept);
    EXPECT_EQ(expected.size(), std::min<std::size_t>(255, head.size() + c.length + 4));
    EXPECT_TRUE(line.ends_with(expected)) << c.length;
    EXPECT_EQ(line[line.size() - expected.size() - 1], '\xC4') << c.length;
  }
}

TEST_F(AnsiBulletinTest, ReplacesAnExistingFile) {
  const std::string first = Write();
  test::WriteFile(dir_.path() / "BULL.ANS", std::string(20000, 'x'));
  EXPECT_EQ(Write(), first);
}

TEST_F(AnsiBulletinTest, UsesTheFirst79CharactersOfTheName) {
  // The file named with 79 letters must exist and the one with the next character must not, which
  // pins the cut to the exact length.
  const std::string name(79, 'B');
  config_.AnsiFile = name + "IGNORED";
  WriteAnsiBulletin(config_, {}, FindBoardFiles(config_));
  EXPECT_TRUE(ReadFile(dir_.path() / name).ends_with("@PAUSE@"));
  EXPECT_FALSE(fs::exists(dir_.path() / (name + "I")));
}

}  // namespace
}  // namespace ks
