// ksumma as a whole under faults forced with real means: a full disk
// (/dev/full, and a file size limit that lets a bulletin reach any length),
// a directory where a file belongs, a missing directory. Each run must stop
// as a run-time error stop does, or take the missing-log path, and leave
// exactly the files that were written before the fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "report_fixture.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::Centred;
using test::ConfigFields;

constexpr char kLog[] =
    "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n  Read Bulletin #3\r\n"
    "Call Number 2 at 2400 baud on 12-21-1995 22:10\r\n  Loss of carrier\r\n";

struct Bulletins {
  std::string ansi, plain;
};

class FaultsTest : public test::KsummaFixture {
 protected:
  std::set<std::string> Entries() const { return test::Entries(dir_.path()); }

  // The bulletins an undisturbed run writes, with or without the log.
  Bulletins CleanRun(bool with_log) {
    WriteConfig();
    fs::remove("CALLERS.LOG");
    if (with_log) WriteLog(kLog);
    test::TestHost host;
    EXPECT_EQ(Run().exit_code, 0);
    Bulletins clean{test::ReadFile("BULLETIN.ANS"), test::ReadFile("BULLETIN.ASC")};
    fs::remove("BULLETIN.ANS");
    fs::remove("BULLETIN.ASC");
    return clean;
  }
};

TEST_F(FaultsTest, ABulletinThatCannotBeWrittenStopsTheRunAndLeavesWhatWasWritten) {
  const Bulletins clean[] = {CleanRun(false), CleanRun(true)};
  struct Fault {
    const char* what;
    const char* name;
    int error;
  } faults[] = {{"a full disk", "/dev/full", 101}, {"a directory", "IN_THE_WAY", 5}};
  for (const Fault& fault : faults) {
    for (bool plain_fails : {false, true}) {
      for (bool with_log : {false, true}) {
        SCOPED_TRACE(std::string(plain_fails ? "plain" : "ANSI") + " bulletin on " + fault.what +
                     (with_log ? ", log present" : ", no log"));
        fs::remove("BULLETIN.ANS");
        fs::remove("BULLETIN.ASC");
        fs::remove_all("IN_THE_WAY");
        fs::create_directory("IN_THE_WAY");
        ConfigFields config;
        (plain_fails ? config.AsciiFile : config.AnsiFile) = fault.name;
        WriteConfig(config);
        fs::remove("CALLERS.LOG");
        if (with_log) WriteLog(kLog);
        test::TestHost host;
        const test::Outcome out = Run();
        EXPECT_EQ(out.exit_code, fault.error);
        ASSERT_TRUE(out.run_error.has_value());
        EXPECT_TRUE(test::IsRunErrorLine(*out.run_error, fault.error)) << *out.run_error;
        EXPECT_TRUE(CursorHidden());  // left as the run had it
        // Standard error names the missing log, if any, then the stop, and
        // claims no bulletin.
        ASSERT_EQ(out.why.size(), with_log ? 1u : 2u);
        EXPECT_EQ(out.why.back().rfind("run-time error " + std::to_string(fault.error), 0), 0u);

        // The ANSI bulletin is complete when the plain one failed, else absent;
        // the plain one is never there; the directory is left empty.
        EXPECT_EQ(fs::exists("BULLETIN.ANS"), plain_fails);
        if (plain_fails) {
          EXPECT_EQ(test::ReadFile("BULLETIN.ANS"), clean[with_log].ansi);
        }
        EXPECT_FALSE(fs::exists("BULLETIN.ASC"));
        EXPECT_TRUE(fs::is_directory("IN_THE_WAY"));
        EXPECT_TRUE(fs::is_empty("IN_THE_WAY"));

        const std::string screen = test::ScreenDump();
        EXPECT_EQ(screen.find(with_log ? "Writing ASCii Screen.." : "Writing ASCii File!") !=
                      std::string::npos,
                  plain_fails)
            << screen;
        EXPECT_EQ(screen.find("Done!"), std::string::npos) << screen;
        if (!with_log) {  // the closing lines of the missing-log path never come
          EXPECT_EQ(screen.find("KSUMMA.EXE"), std::string::npos) << screen;
        }
      }
    }
  }
}

// However much of a bulletin fits, the run stops with 101, the old bulletin
// is left as it was and no new file is left beside it; when the whole
// bulletin fits, it takes the old one's place.
TEST_F(FaultsTest, AFullDiskAtAnyLengthLeavesTheOldBulletin) {
  const Bulletins clean = CleanRun(true);
  const std::string old_bulletin = "@CLS@\r\nyesterday's figures\r\n@PAUSE@";
  struct Case {
    const char* what;
    const char* ansi_file;  // /dev/null is a device, which no size limit reaches
    const char* file;
    const std::string& bytes;
  } cases[] = {
      {"ANSI bulletin", "BULLETIN.ANS", "BULLETIN.ANS", clean.ansi},
      {"plain bulletin", "/dev/null", "BULLETIN.ASC", clean.plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigFields config;
    config.AnsiFile = c.ansi_file;
    WriteConfig(config);
    for (std::size_t fits = 0; fits <= c.bytes.size(); ++fits) {
      fs::remove("BULLETIN.ANS");
      fs::remove("BULLETIN.ASC");
      test::WriteFile(c.file, old_bulletin);
      test::TestHost host;
      test::Outcome out;
      {
        const test::FileSizeLimit limit(fits);
        out = Run();
      }
      const bool all_fitted = fits == c.bytes.size();
      ASSERT_EQ(out.exit_code, all_fitted ? 0 : 101) << fits;
      ASSERT_EQ(out.run_error.has_value(), !all_fitted) << fits;
      ASSERT_EQ(test::ReadFile(c.file), all_fitted ? c.bytes : old_bulletin) << fits;
      ASSERT_EQ(fs::exists("BULLETIN.ASC"), c.file == std::string("BULLETIN.ASC") || all_fitted)
          << fits;
      std::set<std::string> expected = {"CALLERS.LOG", "KSUMMA.CFG", c.file};
      if (all_fitted) expected.insert("BULLETIN.ASC");
      ASSERT_EQ(Entries(), expected) << fits;  // no new file left behind
    }
  }
}

TEST_F(FaultsTest, ALogThatIsADirectoryOrInAMissingDirectoryCountsAsMissing) {
  fs::create_directories("NODE1/CALLERS.LOG");
  struct Case {
    const char* log_dir;
    const char* log_path;
  } cases[] = {
      {"NOSUCH", "NOSUCH\\CALLERS.LOG"},
      {"NOSUCH\\DEEPER\\", "NOSUCH\\DEEPER\\CALLERS.LOG"},
      {"NODE1", "NODE1\\CALLERS.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_dir);
    ConfigFields config;
    config.LogDir = c.log_dir;
    WriteConfig(config);
    WriteLog(kLog);  // in the current directory, where LogDir does not point
    fs::remove("BULLETIN.ANS");
    fs::remove("BULLETIN.ASC");
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_FALSE(out.run_error.has_value());
    EXPECT_EQ(test::RowText(2), Centred(std::string(c.log_path) + " Was NOT Found!"));
    EXPECT_EQ(test::Occurrences(test::ReadFile("BULLETIN.ASC"), ":   00"), 23);
    EXPECT_EQ(test::Occurrences(test::ReadFile("BULLETIN.ANS"), "m  00"), 23);
    EXPECT_TRUE(fs::is_directory("NODE1/CALLERS.LOG"));
  }
}

// A bulletin whose name is the caller log's or KSUMMA.CFG's file, by any
// name (case, a symlink, a hard link), is refused with 5 before anything is
// written, and the file is left as it was.
TEST_F(FaultsTest, ABulletinThatIsTheLogOrTheConfigurationIsRefused) {
  struct Case {
    const char* ansi;
    const char* plain;
    const char* refused;
    const char* host;  // the name the refused one was found under
    const char* what;
  } cases[] = {
      {"callers.log", "BULLETIN.ASC", "callers.log", "CALLERS.LOG", "the caller log"},
      {"LOG_LINK", "BULLETIN.ASC", "LOG_LINK", "LOG_LINK", "the caller log"},
      {"BULLETIN.ANS", "CFG_HARD_LINK", "CFG_HARD_LINK", "CFG_HARD_LINK", "KSUMMA.CFG"},
      {"BULLETIN.ANS", "Ksumma.Cfg", "Ksumma.Cfg", "KSUMMA.CFG", "KSUMMA.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    for (const char* name : {"LOG_LINK", "CFG_HARD_LINK", "BULLETIN.ANS", "BULLETIN.ASC"}) {
      fs::remove(name);
    }
    ConfigFields config;
    config.AnsiFile = c.ansi;
    config.AsciiFile = c.plain;
    WriteConfig(config);
    WriteLog(kLog);
    fs::create_symlink("CALLERS.LOG", "LOG_LINK");
    fs::create_hard_link("KSUMMA.CFG", "CFG_HARD_LINK");
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 5);
    ASSERT_TRUE(out.run_error.has_value());
    EXPECT_EQ(test::ReadFile("CALLERS.LOG"), kLog);
    EXPECT_EQ(test::ReadFile("KSUMMA.CFG"), test::ConfigBytes(config));
    EXPECT_TRUE(fs::is_symlink("LOG_LINK"));
    ASSERT_EQ(out.why.size(), 1u);
    EXPECT_EQ(out.why[0], "run-time error 5: " + std::string(c.refused) + " (" +
                              (dir_.path() / c.host).string() + "): is the same file as " + c.what);
  }
}

// Every refusal and the missing-log path say on standard error which file
// and why, and only what happened: the bulletins of zeros are named once
// both are written, never when writing them stopped the run.
TEST_F(FaultsTest, EveryRefusalSaysWhyOnStandardError) {
  const std::string cfg = " (" + (dir_.path() / "KSUMMA.CFG").string() + "): ";
  const std::string log = ".\\CALLERS.LOG (" + (dir_.path() / "CALLERS.LOG").string() + "): ";
  const std::string missing_log = "caller log not found (it must be readable and writable): ";
  ConfigFields incomplete;
  incomplete.BbsName = "";
  incomplete.AsciiFile = "";
  ConfigFields unmapped;
  unmapped.LogDir = "C:\\TRIBBS";
  unmapped.AnsiFile = "C:\\TRIBBS\\STATS.ANS";
  struct Case {
    const char* what;
    std::string config;  // empty: none
    bool log_read_only;
    int exit_code;
    std::vector<std::string> why;
  } cases[] = {
      {"no configuration",
       "",
       false,
       0,
       {"configuration not found (it must exist and be readable and writable): KSUMMA.CFG" + cfg +
        "No such file or directory"}},
      {"short configuration",
       std::string(1535, 'x'),
       false,
       0,
       {"configuration refused: KSUMMA.CFG" + cfg +
        "1535 bytes, not 1536; delete it and run ksummcfg"}},
      {"incomplete configuration",
       test::ConfigBytes(incomplete),
       false,
       0,
       {"configuration refused: KSUMMA.CFG" + cfg +
        "empty BbsName, AsciiFile; run ksummcfg to fill it in"}},
      {"caller log read-only",
       test::ConfigBytes({}),
       true,
       0,
       {missing_log + log + "marked read-only (the owner-write bit is off)",
        "both bulletins written with every figure 0: BULLETIN.ANS, BULLETIN.ASC"}},
      {"no drive mapping",
       test::ConfigBytes(unmapped),
       false,
       3,
       {missing_log + "C:\\TRIBBS\\CALLERS.LOG: drive C: is not mapped in KSUMMA_DRIVES",
        "run-time error 3: C:\\TRIBBS\\STATS.ANS: drive C: is not mapped in KSUMMA_DRIVES"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("KSUMMA.CFG");
    fs::remove("CALLERS.LOG");
    if (!c.config.empty()) test::WriteFile("KSUMMA.CFG", c.config);
    WriteLog(kLog);
    if (c.log_read_only) test::MakeReadOnly("CALLERS.LOG");
    test::TestHost host;
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, c.exit_code);
    EXPECT_EQ(out.run_error.has_value(), c.exit_code != 0);
    EXPECT_EQ(out.why, c.why);
  }
}

// Run as root, a KSUMMA.CFG that is not root's or that others, or a group
// other than root's own, may write is refused on the screen and on
// standard error with exit code 78, before any bulletin is written.
TEST_F(FaultsTest, RunAsRootAConfigurationOthersCouldWriteIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as root and to give the file away";
  struct Case {
    uid_t owner;
    gid_t group;
    fs::perms mode;
    std::string fault;  // empty: the file is trusted
  } cases[] = {
      {0, 0, fs::perms(0644), ""},
      {0, 0, fs::perms(0600), ""},
      {0, 0, fs::perms(0664), ""},
      {65534, 0, fs::perms(0644), "owned by uid 65534"},
      {0, 100, fs::perms(0664), "writable by group or others"},
      {0, 0, fs::perms(0646), "writable by group or others"},
      {65534, 65534, fs::perms(0666), "owned by uid 65534 and writable by group or others"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    WriteConfig();
    WriteLog(kLog);
    fs::remove("BULLETIN.ANS");
    ASSERT_EQ(chown("KSUMMA.CFG", c.owner, c.group), 0);
    fs::permissions("KSUMMA.CFG", c.mode);
    test::TestHost host;
    const test::Outcome out = Run();
    if (c.fault.empty()) {
      EXPECT_EQ(out.exit_code, 0);
      EXPECT_TRUE(fs::exists("BULLETIN.ANS"));
      continue;
    }
    EXPECT_EQ(out.exit_code, 78);
    EXPECT_FALSE(out.run_error.has_value());
    EXPECT_FALSE(fs::exists("BULLETIN.ANS"));
    EXPECT_EQ(test::RowText(1), "KSUMMA.CFG Is Not Safe for a Run as root!");
    EXPECT_EQ(out.why, std::vector<std::string>{
                           "configuration refused: KSUMMA.CFG (" +
                           (dir_.path() / "KSUMMA.CFG").string() + "): " + c.fault +
                           "; run as root, it must be root's and writable by no one else"});
  }
}

}  // namespace
}  // namespace ks
