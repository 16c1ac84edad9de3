/*
 * Feeds DOSBox configuration text to ReadDosboxConfig and compares the drives it finds, rendered
 * as one line, and the messages about lines it skipped. FakeHost stands in for the folders and
 * home directories of a machine, so nothing depends on the real disk. A drive that has no usable
 * folder stays in the result with the reason and the line that caused it, which the expected
 * strings spell out in brackets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator_config.h"
#include "emulator_test_support.h"

namespace ks {
namespace {

TEST(DosboxConfigTest, MountLines) {
  // Relative folders are joined to the folder of the configuration file without being tidied, so
  // "." becomes /etc/db/. here. A later line for the same drive replaces the earlier one, and an
  // unmount leaves the drive listed as unmounted. An image mounted by number, such as 2, gives no
  // drive letter and so no entry.
  const struct {
    std::string autoexec;
    std::string drives;
  } cases[] = {
      {"mount c /srv/bbs", "C=/srv/bbs"},
      {"mount c \"/srv/my bbs\"", "C=/srv/my bbs"},
      {"mount c ~/dos\nmount d ~sysop/d", "C=/home/bbs/dos D=/home/sysop/d"},
      {"mount c bbs\nmount d .", "C=/etc/db/bbs D=/etc/db/."},
      {"mount d /media/cd -t cdrom -usecd 0 -label BBS\nmount a /fl -t floppy",
       "A=/fl D=/media/cd"},
      {"mount c /x -freesize 1024 -t dir\nmount e /e -size 512,127,16513,13500 -noioctl",
       "C=/x E=/e"},
      {"MOUNT C /x\n@mount d: /y\nZ:\\MOUNT.COM e /z", "C=/x D=/y E=/z"},
      {"mount c /a\nmount c /b", "C=/b"},
      {"mount c /a\nmount -u c", "C=(unmounted, /etc/db/bbs.conf line 3)"},
      {"mount c /a\nmount c -u", "C=(unmounted, /etc/db/bbs.conf line 3)"},
      {"imgmount d /img/cd.iso -t cdrom -fs iso\nimgmount 2 /img/boot.img -fs none",
       "D=(the disk image /img/cd.iso, /etc/db/bbs.conf line 2)"},
      {"# mount c /a\n% mount c /b\nrem mount c /c\nmount\nmount -cd\nc:\ncd tribbs\ntribbs.bat",
       ""},
      {"mount c /a\r\nmount d /b\r\n", "C=/a D=/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autoexec);
    const EmulatorDrives drives = ReadDosboxConfig(
        {"/etc/db/bbs.conf", "[autoexec]\n" + c.autoexec + "\n"}, FakeHost().Folders());
    EXPECT_EQ(Render(drives), c.drives);
    // Remarks, comments and commands that mount nothing must be passed over silently, without a
    // message.
    EXPECT_EQ(drives.skipped, std::vector<std::string>());
  }
}

// Both autoexec sections count, whatever the case of their names, while mounts under other headers
// are ignored.
TEST(DosboxConfigTest, ReadsOnlyItsAutoexecSections) {
  const std::string conf =
      "[sdl]\nmount c /wrong\n[autoexec]\nmount c /one\n[dos]\nmount d /wrong\n"
      "[AUTOEXEC]\nmount e /two\n";
  EXPECT_EQ(Render(ReadDosboxConfig({"bbs.conf", conf}, FakeHost().Folders())), "C=/one E=/two");
}

// A skipped line that names a drive leaves it without a folder.
TEST(DosboxConfigTest, LinesNotUnderstoodAreNamedAndSkipped) {
  // names_d says whether the line takes drive D away. A mount behind "if" does not, although a D
  // appears in it.
  const struct {
    std::string line;
    std::string why;
    bool names_d;
  } cases[] = {
      {"mount d /x -t overlay", "drive type overlay is no folder", true},
      {"mount d /x -nosuch", "unknown option -nosuch", true},
      {"mount d /x -freesize", "option -freesize without its value", true},
      {"mount d", "expected a drive letter and a folder", true},
      {"mount d /x > nul", "expected a drive letter and a folder", true},
      {"mount d ~nobody/x", "no folder, or no such user's home folder", true},
      {"mount d \"\"", "no folder, or no such user's home folder", true},
      {"mount -u", "expected one drive letter after -u", false},
      {"mount cd /x", "cd is no drive letter", false},
      {"mount z /x", "Z: is DOSBox's own drive", false},
      {"if exist x mount d /y", "a mount inside another command", false},
      {"imgmount", "expected a drive", false},
      {"imgmount d", "expected a drive and an image", true},
      {"imgmount d /d.img -t", "option -t without its value", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // D starts out with a good folder and the tested line comes fourth, so the check shows that a
    // line naming D overrides the earlier mount, while C is left alone.
    const EmulatorDrives drives = ReadDosboxConfig(
        {"/b.conf", "[autoexec]\nmount c /kept\nmount d /d\n" + c.line}, FakeHost().Folders());
    EXPECT_EQ(Render(drives),
              c.names_d ? "C=/kept D=(on a line not understood, /b.conf line 4)" : "C=/kept D=/d");
    EXPECT_EQ(drives.skipped,
              std::vector<std::string>{"/b.conf line 4: \"" + c.line + "\" is not understood (" +
                                       c.why + "); skipped"});
  }
}

TEST(DosboxConfigTest, WindowsFolders) {
  FakeHost host;
  host.windows = true;
  // A path without a drive, \dos, takes C: from the configuration file's own path, and a bare G:
  // becomes its root. The ~ is an ordinary folder name here, and a single letter without a colon,
  // as in "mount j c", is a relative folder.
  const std::string conf =
      "[autoexec]\nmount c C:\\dosbox\\c\nmount d \"C:\\Program Files\\BBS\"\nmount e bbs\n"
      "mount f \\dos\nmount g G:\nmount h ~\\x\nmount i \\\\server\\share\nmount j c\n";
  EXPECT_EQ(
      Render(ReadDosboxConfig({"C:\\Users\\bbs\\AppData\\Local\\DOSBox\\dosbox.conf", conf},
                              host.Folders())),
      "C=C:\\dosbox\\c D=C:\\Program Files\\BBS E=C:\\Users\\bbs\\AppData\\Local\\DOSBox\\bbs "
      "F=C:\\dos G=G:\\ H=C:\\Users\\bbs\\AppData\\Local\\DOSBox\\~\\x I=\\\\server\\share "
      "J=C:\\Users\\bbs\\AppData\\Local\\DOSBox\\c");
}

}  // namespace
}  // namespace ks
