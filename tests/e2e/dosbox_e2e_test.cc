// ksumma beside a board in the real DOSBox, given nothing but DOSBox's own
// configuration as its drive mapping: DOSBox writes the caller log, ksumma
// writes the bulletins, and DOSBox types them back byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ci_tool.h"
#include "dosbox_board.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFile;

TEST(DosboxE2eTest, KsummaFindsTheBoardThroughDosboxsConfiguration) {
  KS_NEED_TOOL(test::Installed("dosbox"), "dosbox");
  test::ScopedTempDir dir;
  const fs::path c = dir.path() / "dos c";  // a quoted mount folder
  fs::create_directories(c / "TRIBBS");
  test::WriteFile(c / "CALLS.BAT", test::CallerBatch());
  // The folder as the sysop writes it: relative to the configuration's.
  test::WriteFile(dir.path() / "bbs.conf",
                  test::DosboxConfig("\"dos c\"", "c:\r\ncall CALLS.BAT\r\n"));
  ASSERT_EQ(test::RunDosbox(dir.path() / "bbs.conf"), 0) << ReadFile(dir.path() / "dosbox.log");
  ASSERT_EQ(ReadFile(c / "TRIBBS" / "CALLERS.LOG"), test::CallerLines());

  const fs::path bbs = dir.path() / "bbs";
  fs::create_directory(bbs);
  test::WriteFile(bbs / "KSUMMA.CFG", test::BoardRecord());
  const test::ShellRun run =
      test::Shell("cd " + Quote(bbs.string()) +
                  " && KSUMMA_DRIVES=" + Quote("dosbox:" + (dir.path() / "bbs.conf").string()) +
                  " " + Quote((test::BinDir() / "ksumma").string()) + " </dev/null 2>stderr.txt");
  ASSERT_EQ(run.exit_code, 0) << run.out << ReadFile(bbs / "stderr.txt");
  EXPECT_EQ(ReadFile(bbs / "stderr.txt"), "");
  char calls[64];
  std::snprintf(calls, sizeof calls, "Number of Calls Received:   %02d", test::CallerCount());
  EXPECT_NE(ReadFile(c / "TRIBBS" / "STATS.ASC").find(calls), std::string::npos);

  // Joined by append: GCC 12's -Wrestrict misreads a literal joined to a
  // temporary string in Release.
  std::string quoted(1, '"');
  quoted.append(c.string()).push_back('"');
  test::WriteFile(dir.path() / "type.conf",
                  test::DosboxConfig(quoted,
                                     "type C:\\TRIBBS\\STATS.ANS > C:\\TYPED.ANS\r\n"
                                     "type C:\\TRIBBS\\STATS.ASC > C:\\TYPED.ASC\r\n"));
  ASSERT_EQ(test::RunDosbox(dir.path() / "type.conf"), 0) << ReadFile(dir.path() / "dosbox.log");
  for (const char* bulletin : {"ANS", "ASC"}) {
    SCOPED_TRACE(bulletin);
    const std::string written = ReadFile(c / "TRIBBS" / (std::string("STATS.") + bulletin));
    EXPECT_GT(written.size(), 1000u);
    EXPECT_EQ(ReadFile(c / (std::string("TYPED.") + bulletin)), written);
  }
}

// Without the drive a path needs, the run stops with "path not found", and
// standard error names the configuration, its line and what it lacked.
TEST(DosboxE2eTest, AConfigurationWithoutTheDriveIsNamedOnStandardError) {
  const struct {
    std::string conf;  // "" for none
    fs::perms extra;
    std::string stderr_line;  // CONF for the configuration's path
  } cases[] = {
      {"[autoexec]\r\nmount c .\r\nmount d /x -t overlay\r\n", fs::perms::none,
       "ksumma: run-time error 3: D:\\STATS.ANS: drive D: is on a line not understood (CONF line "
       "3), no host folder\n"},
      {"[autoexec]\r\nmount c .\r\n", fs::perms::none,
       "ksumma: run-time error 3: D:\\STATS.ANS: drive D: is not mapped: CONF has no mount line "
       "for "
       "it in [autoexec] (line 1)\n"},
      {"", fs::perms::none, "ksumma: the DOSBox configuration CONF does not exist\n"},
      {"[autoexec]\r\nmount c .\r\nmount d .\r\n", fs::perms::others_write,
       "ksumma: the DOSBox configuration CONF cannot be read: it is writable by group or others, "
       "and ksumma runs as root\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stderr_line);
    if (c.extra != fs::perms::none && geteuid() != 0) continue;  // what root refuses
    test::ScopedTempDir dir;
    const fs::path conf = dir.path() / "bbs.conf";
    if (!c.conf.empty()) test::WriteFile(conf, c.conf);
    if (!c.conf.empty()) fs::permissions(conf, c.extra, fs::perm_options::add);
    test::WriteFile(dir.path() / "KSUMMA.CFG",
                    test::RecordImage({test::kNewIdText, "Sysop", "Board", "C:\\", "D:\\STATS.ANS",
                                       "C:\\STATS.ASC"}));
    const test::ShellRun run =
        test::Shell("cd " + Quote(dir.path().string()) +
                    " && KSUMMA_DRIVES=" + Quote("dosbox:" + conf.string()) + " " +
                    Quote((test::BinDir() / "ksumma").string()) + " </dev/null 2>stderr.txt");
    EXPECT_EQ(run.exit_code, 3) << run.out;
    std::string line = c.stderr_line;
    line.replace(line.find("CONF"), 4, conf.string());
    EXPECT_NE(ReadFile(dir.path() / "stderr.txt").find(line), std::string::npos)
        << ReadFile(dir.path() / "stderr.txt");
  }
}

}  // namespace
}  // namespace ks
