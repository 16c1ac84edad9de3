/*
 * Checks the plain bulletin as whole files against golden ones, as single lines split at CR LF,
 * and by the place of each piece on an 80-column screen. With no colour sequences to count, its
 * limits differ from the ANSI bulletin's: a board name of 255 bytes fits whole, and more of the
 * operator's name is kept.
 */
#include "ascii_bulletin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ansi_bulletin.h"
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

// The case must have a directory of its name under KS_GOLDEN_DIR; a test may name one directly,
// without going through the case table.
std::string Golden(const char* case_name) {
  return ReadFile(fs::path(KS_GOLDEN_DIR) / case_name / "bulletin.asc");
}

class AsciiBulletinTest : public ::testing::Test {
 protected:
  std::string Write(const CallStats& stats = {}) {
    WriteAsciiBulletin(config_, stats, FindBoardFiles(config_));
    return ReadFile(dir_.path() / "BULL.ASC");
  }

  test::TestHost host_;
  test::ScopedTempDir dir_;
  LoadedConfig config_ =
      test::BulletinConfig("John Doe", "The Example BBS", "BULL.ANS", "BULL.ASC");
};

TEST_F(AsciiBulletinTest, MatchesGoldenFiles) {
  for (const test::GoldenCase& golden : test::kGoldenCases) {
    SCOPED_TRACE(golden.name);
    host_.set_today(golden.today);
    config_ = test::BulletinConfig(golden.sysop, golden.bbs, "BULL.ANS", "BULL.ASC");
    const std::string expected = Golden(golden.name);
    EXPECT_EQ(Write(golden.stats), expected);
  }
}

// From 1000 on the field is the bare digits, so it outgrows four columns at 10000; below 1000
// blanks fill it up to four.
TEST(AsciiCountFieldTest, PrefixDependsOnTheValue) {
  const struct {
    std::uint32_t value;
    const char* field;
  } cases[] = {
      {0, "  00"},      {9, "  09"},      {10, "  10"},       {99, "  99"},
      {100, " 100"},    {999, " 999"},    {1000, "1000"},     {65535, "65535"},
      {65536, "65536"}, {70000, "70000"}, {123456, "123456"}, {4294967295u, "4294967295"},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiCountField(c.value).view(), c.field) << c.value;
}

TEST_F(AsciiBulletinTest, EveryPieceStandsInItsColumns) {
  const BulletinScreen screen(Write());
  EXPECT_EQ(screen.rows(), 23);
  EXPECT_EQ(screen.unknown(), 0);
  const std::vector<Spot> plain_only = {
      {{1, 6}, std::string(79, '\xC4') + " "},
      {{53, 11}, "# of Bulletins Read: "},
      {{57, 12}, "Messages Posted: "},
      {{49, 13}, "Number of Chat Requests: "},
      {{57, 14}, "New User Logons: "},
      {{49, 15}, "Incorrect Pswd Attempts: "},
      {{78, 15}, "   "},
      {{1, 16}, std::string(13, ' ') + "CARRIER DROPS!: "},
  };
  const std::string mismatches =
      SpotMismatches(screen, SpotsOfBothBulletins()) + SpotMismatches(screen, plain_only);
  EXPECT_EQ(mismatches, "");
  for (int row : {7, 8, 9}) {
    for (int col : {24, 40, 56, 72}) EXPECT_EQ(screen.Text({col, row}, 5), "  00 ") << row;
  }
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(screen.Text({28, row}, 7), ":   00 ") << row;
    if (row < 16) {
      EXPECT_EQ(screen.Text({72, row}, 6), ":   00") << row;
    }
  }
}

// A wide count shifts the rest of its row, and from row 15 also the row below: 10000 uploads are
// one column too wide and 123456 wrong passwords two, so "CARRIER DROPS!" goes from 14 to 17. A
// count of 1000 still fits and moves nothing. Unlike in the ANSI bulletin, 123456 bulletins in row
// 11 leave row 12 alone.
TEST_F(AsciiBulletinTest, WideFieldsMoveTheRestOfTheirRow) {
  const struct {
    CallStats stats;
    int row;
    std::string text;
    int col;
  } cases[] = {
      {{.Bps2400 = 123456}, 7, "123456      4800:   00", 24},
      {{.Bps16800 = 65536}, 8, "65536     19200:   00", 56},
      {{.Calls = 12345}, 11, "12345", 30},
      {{.Calls = 12345}, 11, "# of Bulletins Read:   00", 54},
      {{.Bulletins = 123456}, 12, "Number of Local Logons:   00", 6},
      {{.Uploads = 12345}, 16, "CARRIER DROPS!:   00", 15},
      {{.Uploads = 10000, .BadPasswords = 123456}, 16, "CARRIER DROPS!:   00", 17},
      {{.BadPasswords = 1000}, 16, "CARRIER DROPS!:   00", 14},
  };
  for (const auto& c : cases) {
    const BulletinScreen screen(Write(c.stats));
    EXPECT_EQ(screen.ColumnOf(c.row, c.text), c.col) << c.text;
  }
}

// The indent is 40 minus half the length, the half rounded down, so 2 letters get 39 blanks and 80
// or more get none.
TEST_F(AsciiBulletinTest, BbsNameIsCentred) {
  const struct {
    std::size_t length, spaces;
  } cases[] = {{1, 40}, {2, 39}, {79, 1}, {80, 0}, {81, 0}, {255, 0}};
  for (const auto& c : cases) {
    const std::string name = test::LetterPattern(c.length, 'A');
    config_.BbsName = name;
    EXPECT_EQ(CrLfLines(Write())[2], std::string(c.spaces, ' ') + name) << c.length;
  }
}

// The head's 26 bytes leave 229 for the name, so 230 letters lose one. The 79 rule characters in
// front share the CR LF line but do not count toward the 255.
TEST_F(AsciiBulletinTest, OperatorLineIsCutAt255Bytes) {
  const std::string head = " YOuR SYSTeM OPeRaTOR(S): ";
  const struct { std::size_t length, kept; } cases[] = {{1, 1}, {229, 229}, {230, 229}, {255, 229}};
  for (const auto& c : cases) {
    const std::string name = test::LetterPattern(c.length, 'a');
    config_.SysOpName = name;
    const std::string line = CrLfLines(Write())[11];
    EXPECT_EQ(line, std::string(79, '\xC4') + head + name.substr(0, c.kept)) << c.length;
  }
}

// Both writers get one name and the later bulletin must replace the earlier one whole. The single
// directory entry also shows that no temporary file stays behind.
TEST_F(AsciiBulletinTest, ReplacesTheAnsiBulletinOfTheSameName) {
  config_.AnsiFile = config_.AsciiFile;
  WriteAnsiBulletin(config_, {}, FindBoardFiles(config_));
  EXPECT_EQ(Write(), Golden("all_zero"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace ks
