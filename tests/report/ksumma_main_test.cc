/*
 * Runs the whole ksumma program inside the test process and checks what it leaves behind: exit
 * code, screen text, bells, cursor shape and files. Each run needs its files in the current
 * directory first, then a TestHost, then Run; the screen and the host are read afterwards. Run
 * hides the cursor beforehand, so a visible cursor at the end was set by the program. The cases
 * are the ways a run can end short of a normal summary, and LogPath is also called directly.
 */
#include "ksumma_main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "credits.h"
#include "load_config.h"
#include "report_fixture.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::Centred;
using test::ConfigFields;
using test::RowText;

using KsummaMainTest = test::KsummaFixture;

const std::string kRule(80, '\xC4');

TEST_F(KsummaMainTest, AnyArgumentShowsTheUsageScreenWithOrWithoutAConfiguration) {
  // The order matters: both passes share the fixture's folder, so a configuration written first
  // would still be there for the pass that must run without one.
  for (bool with_config : {false, true}) {
    SCOPED_TRACE(with_config);
    if (with_config) WriteConfig();
    test::TestHost host;
    const test::Outcome out = Run({"x"});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(test::ScreenDump(),
              "\n" + Centred("*** KSUMMA!! * TriBBS Statistics * KSumma!! ***") + "\n" + kRule +
                  "\n\nSyntax:\n  Type: KSUMMA and then press [ENTER]\n\n"
                  "        Everything is Read from the .CFG File");
    EXPECT_EQ(CurrentScreen().cursor.row, 10);  // under the empty line that ends the screen
    EXPECT_EQ(host.bells(), 3);
    EXPECT_TRUE(CursorHidden());  // the cursor shape is left alone
    // With a configuration but no log, a normal run writes bulletins full of zeros, so the missing
    // file shows that the argument ended the run early.
    EXPECT_FALSE(Exists("BULLETIN.ANS"));
  }
}

TEST_F(KsummaMainTest, AConfigurationOfTheWrongSizeIsRefused) {
  // A record is six slots of 256 bytes, 1536 in all. The sizes try one byte less, one byte more,
  // two whole records, and an empty file, which exists and so must not be reported as missing.
  for (std::size_t size : {0u, 1u, 1535u, 1537u, 3072u}) {
    SCOPED_TRACE(size);
    std::string bytes = test::ConfigBytes({});
    bytes.resize(size, '\0');
    test::WriteFile(dir_.path() / "KSUMMA.CFG", bytes);
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(test::ScreenDump(),
              "\nVersion Incompatibilty!\nDelete KSUMMA.CFG and Run KSUMMCFG.EXE");
    EXPECT_EQ(host.bells(), 2);
    EXPECT_FALSE(CursorHidden());
    EXPECT_EQ(test::ReadFile(dir_.path() / "KSUMMA.CFG"), bytes);  // never written
    EXPECT_FALSE(Exists("BULLETIN.ANS"));
  }
}

TEST_F(KsummaMainTest, AMissingOrUnopenableConfigurationIsNotFound) {
  const std::string expected = Centred("KSUMMA v1.00!") +
                               "\n\nConfiguration File (KSUMMA.CFG) Not Found!!\n"
                               "Run KSUMMCFG.EXE First!";
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& cfg);
  } cases[] = {
      {"absent", [](const fs::path&) {}},
      {"read-only",
       [](const fs::path& cfg) {
         test::WriteFile(cfg, test::ConfigBytes({}));
         test::MakeReadOnly(cfg);
       }},
      {"a directory", [](const fs::path& cfg) { fs::create_directory(cfg); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a current directory of its own: create_directory would fail where the case
    // before had left a file of that name.
    test::ScopedTempDir dir;
    c.prepare(dir.path() / "KSUMMA.CFG");
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(test::ScreenDump(), expected);
    EXPECT_EQ(host.bells(), 1);
    EXPECT_FALSE(CursorHidden());
  }
}

TEST_F(KsummaMainTest, AnEmptyFieldIsRefusedWithoutSayingWhich) {
  const std::string expected =
      Centred("Information is MISSING in 1 or More Configuration areas...") + "\n" +
      Centred("Please Run KSUMMCFG.EXE and Ensure All Information is Correct..");
  // Pointers to members let one loop blank each of the five fields in turn while the other four
  // keep their defaults.
  std::string ConfigFields::*fields[] = {&ConfigFields::SysOpName, &ConfigFields::BbsName,
                                         &ConfigFields::LogDir, &ConfigFields::AnsiFile,
                                         &ConfigFields::AsciiFile};
  for (auto field : fields) {
    ConfigFields config;
    config.*field = "";
    WriteConfig(config);
    WriteLog("Call Number 1 at 14400 baud\r\n");
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(test::ScreenDump(), expected);
    EXPECT_EQ(host.bells(), 3);
    EXPECT_TRUE(CursorHidden());  // not hidden by the run, not shown either
    EXPECT_FALSE(Exists("BULLETIN.ANS"));
    EXPECT_FALSE(Exists("BULLETIN.ASC"));
  }
}

TEST_F(KsummaMainTest, ARecordAsTheUtilityCreatesItCountsAsIncomplete) {
  // A fresh record, and one whose BbsName slot has length 0 but old text after it.
  std::string fresh(1536, '\0');
  const std::string id = "Configuration File for KSUMMA \x9D By Vardel";
  // The first byte of a slot is the length of its text, here 41. The other five slots stay zero,
  // so all five fields read as empty.
  fresh[0] = static_cast<char>(id.size());
  // Replacing exactly as many bytes as are put in keeps the record at 1536; an insertion would
  // lengthen it and meet the size check instead.
  fresh.replace(1, id.size(), id);
  std::string stale = test::ConfigBytes({});
  // Slots start at multiples of 256: 0 for the id, 256 for SysOpName, 512 for BbsName. Only the
  // length byte is cleared, so the old name behind it must be ignored.
  stale[512] = '\0';
  for (const std::string& bytes : {fresh, stale}) {
    test::WriteFile(dir_.path() / "KSUMMA.CFG", bytes);
    test::TestHost host;
    EXPECT_EQ(Run().exit_code, 0);
    EXPECT_EQ(RowText(1), Centred("Information is MISSING in 1 or More Configuration areas..."));
    EXPECT_EQ(host.bells(), 3);
  }
}

// The backslash and CALLERS.LOG add 12 characters, so 243 + 12 = 255 just fits. With 244 the last
// G is lost, with 250 and its own backslash 4 places are left for CALL, and with 255 not even the
// separator fits.
TEST_F(KsummaMainTest, LogPathIsCutAt255Characters) {
  struct Case {
    std::string log_dir, log_path;
  } cases[] = {
      {".", ".\\CALLERS.LOG"},
      {std::string(243, 'D') + "\\", std::string(243, 'D') + "\\CALLERS.LOG"},  // 255
      {std::string(244, 'D'), std::string(244, 'D') + "\\CALLERS.LO"},
      {std::string(250, 'D') + "\\", std::string(250, 'D') + "\\CALL"},
      {std::string(255, 'D'), std::string(255, 'D')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogPath(c.log_dir).str(), c.log_path) << c.log_dir;
  }
}

TEST_F(KsummaMainTest, AMissingLogStillWritesBothBulletinsWithZeros) {
  struct Case {
    const char* log_dir;
    const char* log_path;
  } cases[] = {
      {"C:\\TRIBBS", "C:\\TRIBBS\\CALLERS.LOG"},
      {"C:\\TRIBBS\\", "C:\\TRIBBS\\CALLERS.LOG"},
      {"C:", "C:\\CALLERS.LOG"},                    // the root of drive C
      {"C:\\TRIBBS/", "C:\\TRIBBS/\\CALLERS.LOG"},  // only a backslash separates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_dir);
    ConfigFields config;
    config.LogDir = c.log_dir;
    WriteConfig(config);
    WriteLog("Call Number 1 at 14400 baud\r\n");  // in the current directory, not on C:
    // Bulletins from the pass before would satisfy the checks below even if this run wrote none.
    // On the first pass fs::remove finds nothing and just returns false.
    fs::remove(dir_.path() / "BULLETIN.ANS");
    fs::remove(dir_.path() / "BULLETIN.ASC");
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(test::ScreenDump(), "\n" + Centred(std::string(c.log_path) + " Was NOT Found!") +
                                      "\n" + Centred("Resetting ALL Values to 0..") + "\n\n" +
                                      Centred("Writing ANSi File!") + "\n\n" +
                                      Centred("Writing ASCii File!") + "\n\n" +
                                      Centred("KSUMMA.EXE * TriBBS Statistics Report * By Vardel") +
                                      "\n" + Centred(kPortCredit));
    EXPECT_EQ(CurrentScreen().cursor.row, 11);  // the credit line was ended after the wait
    EXPECT_EQ(host.waits(), (std::vector<unsigned>{1000, 1000, 500, 500, 2000}));
    EXPECT_EQ(host.bells(), 0);
    EXPECT_FALSE(CursorHidden());
    const std::string ansi = test::ReadFile(dir_.path() / "BULLETIN.ANS");
    const std::string plain = test::ReadFile(dir_.path() / "BULLETIN.ASC");
    // Every one of the 23 count fields reads "  00".
    EXPECT_EQ(test::Occurrences(ansi, "m  00"), 23);
    EXPECT_EQ(test::Occurrences(plain, ":   00"), 23);
  }
}

// The ANSi bulletin comes first, so when it fails the ASCii one is not begun, while a failing
// ASCii bulletin leaves the ANSi file behind. The exit codes are DOS error numbers: 3 for a folder
// that does not exist, 5 for a file that may not be written.
TEST_F(KsummaMainTest, AFailedBulletinStopsTheRunWithTheErrorNumber) {
  struct Case {
    bool log_present;
    std::string ansi, ascii;
    int error;
    bool ansi_written;
  } cases[] = {
      {true, "NOSUCH\\BULLETIN.ANS", "BULLETIN.ASC", 3, false},
      {false, "NOSUCH\\BULLETIN.ANS", "BULLETIN.ASC", 3, false},
      {true, "BULLETIN.ANS", "NOSUCH\\BULLETIN.ASC", 3, true},
      {false, "LOCKED.ANS", "BULLETIN.ASC", 5, false},
      {true, "BULLETIN.ANS", "LOCKED.ASC", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi + " " + c.ascii + (c.log_present ? " with log" : " without log"));
    test::ScopedTempDir dir;
    ConfigFields config;
    config.AnsiFile = c.ansi;
    config.AsciiFile = c.ascii;
    // Relative names are needed here: WriteConfig and WriteLog would write into dir_, which is not
    // the current directory while dir exists.
    test::WriteFile("KSUMMA.CFG", test::ConfigBytes(config));
    if (c.log_present) test::WriteFile("CALLERS.LOG", "Call Number 1 at 2400 baud\r\n");
    for (const char* locked : {"LOCKED.ANS", "LOCKED.ASC"}) {
      test::WriteFile(locked, "old");
      test::MakeReadOnly(locked);
    }
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, c.error);
    ASSERT_TRUE(out.run_error.has_value());
    EXPECT_TRUE(test::IsRunErrorLine(*out.run_error, c.error)) << *out.run_error;
    EXPECT_TRUE(CursorHidden());  // left as the run had it
    EXPECT_EQ(fs::exists("BULLETIN.ANS"), c.ansi_written);
    EXPECT_FALSE(fs::exists("BULLETIN.ASC"));
    const std::string screen = test::ScreenDump();
    // The spelling ASCii occurs in the messages of both paths, with a log and without one, so one
    // search serves all cases.
    EXPECT_EQ(screen.find("ASCii") != std::string::npos, c.ansi_written) << screen;
    EXPECT_EQ(screen.find("Done!"), std::string::npos) << screen;
    EXPECT_EQ(test::ReadFile("LOCKED.ANS"), "old");
  }
}

TEST_F(KsummaMainTest, AReadOnlyLogCountsAsMissing) {
  WriteConfig();
  WriteLog("Call Number 1 at 14400 baud\r\n");
  test::MakeReadOnly(dir_.path() / "CALLERS.LOG");
  test::TestHost host;
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RowText(2), Centred(".\\CALLERS.LOG Was NOT Found!"));
  // The log holds one call at 14400, so 00 shows that it was not counted.
  EXPECT_NE(test::ReadFile(dir_.path() / "BULLETIN.ASC").find("14400:   00"), std::string::npos);
}

}  // namespace
}  // namespace ks
