#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "found.h"
#include "dos_files.h"
#include "temp_dir.h"

namespace ks {
namespace {

// A run as root trusts an open file only when it is root's and no one else
// may write it but root's own group (gid 0); a run as another account
// trusts every file.
TEST(ConfigTrustTest, ARootRunNamesWhoElseCouldChangeTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as root and to give the file away";
  test::ScopedTempDir dir;
  const struct {
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string fault;
  } cases[] = {
      {0, 0, 0644, ""},
      {0, 0, 0600, ""},
      {0, 0, 0664, ""},
      {0, 100, 0664, "writable by group or others"},
      {0, 0, 0646, "writable by group or others"},
      {0, 0, 0666, "writable by group or others"},
      {65534, 0, 0644, "owned by uid 65534"},
      {65534, 65534, 0666, "owned by uid 65534 and writable by group or others"},
  };
  for (const auto& c : cases) {
    test::WriteFile("KSUMMA.CFG", "record");
    ASSERT_EQ(chown("KSUMMA.CFG", c.owner, c.group), 0);
    ASSERT_EQ(chmod("KSUMMA.CFG", c.mode), 0);
    DosFile file;
    ASSERT_EQ(file.OpenRead(test::ToRead("ksumma.cfg")), 0);
    EXPECT_EQ(file.RootTrustFault(), c.fault)
        << c.owner << ":" << c.group << " " << std::oct << c.mode;
  }
  EXPECT_EQ(DosFile().RootTrustFault(), "");  // no file open
}

}  // namespace
}  // namespace ks
