// ksummcfg against a file-size limit (RLIMIT_FSIZE), which a POSIX host
// gives: the creation and the save that do not fit.
#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "console.h"
#include "ksummcfg_main.h"
#include "setup_test_support.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

using test::ReadFile;
using test::WriteFile;

class FileSizeLimitTest : public ::testing::Test {
 protected:
  test::ScopedTempDir dir_;
};

// A creation that does not fit leaves no file behind, not even an empty one
// that every later run would refuse.
TEST_F(FileSizeLimitTest, AFailedCreationLeavesNoFile) {
  for (const rlim_t fits : {rlim_t{0}, rlim_t{1535}}) {
    SCOPED_TRACE(fits);
    test::TestHost host;
    host.Keys({kEsc});
    test::Outcome outcome;
    {
      const test::FileSizeLimit limit(fits);
      outcome = test::RunInProcess(KsummcfgMain);
    }
    EXPECT_EQ(outcome.exit_code, 101);
    ASSERT_TRUE(outcome.run_error);
    EXPECT_TRUE(test::IsRunErrorLine(*outcome.run_error, 101)) << *outcome.run_error;
    EXPECT_TRUE(std::filesystem::is_empty("."));
  }
}

// A save that does not fit stops before the tune and leaves the file as it
// was, with no new file beside it, however much of the new one fitted.
TEST_F(FileSizeLimitTest, FailedSaveStopsBeforeTheTuneAndLeavesTheFile) {
  const std::string image = StartImage();
  KeyScript script = Open(2);
  script << "Bo" << kEnter << kEsc << 'y';
  for (const rlim_t fits : {rlim_t{0}, rlim_t{1000}, rlim_t{1537}}) {
    SCOPED_TRACE(fits);
    test::TestHost host;
    WriteFile("KSUMMA.CFG", image);
    for (int key : script.keys) host.Keys({key});
    test::Outcome outcome;
    {
      const test::FileSizeLimit limit(fits);
      outcome = test::RunInProcess(KsummcfgMain);
    }
    EXPECT_EQ(outcome.exit_code, 101);
    ASSERT_TRUE(outcome.run_error);
    EXPECT_EQ(outcome.run_error->substr(0, 18), "Runtime error 101 ");
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(host.elapsed_ms(), kFrameMs);
    EXPECT_EQ(ReadFile("KSUMMA.CFG"), image);
    EXPECT_EQ(test::EntryCount("."), 1);
    ASSERT_EQ(outcome.why.size(), 1u);
    EXPECT_EQ(outcome.why[0], "run-time error 101: KSUMMA.CFG (" +
                                  (dir_.path() / "KSUMMA.CFG").string() + "): File too large");
  }
}

}  // namespace
}  // namespace ks
