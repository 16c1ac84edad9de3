/*
 * Checks how DOS drive letters become host folders, taken from the configuration of DOSBox or
 * dosemu2 and from the KSUMMA_DRIVES setting. FakeHost plays the file system and the home folders,
 * and the readers reach it through the callbacks of Folders(). ReadDosboxConfig and
 * ReadDosemuConfig return the drives, which Render turns into one line to compare, and a list of
 * skipped lines. DriveSetting joins such a configuration with its own C=/dir entries, answers for
 * one letter at a time through Root and reports bad entries through notes.
 */
#include "emulator_config.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "drive_setting.h"

namespace ks {
namespace {

// A host of a few folders and files, with the homes of two accounts.
struct FakeHost {
  std::set<std::string> folders;
  std::map<std::string, std::string> files;
  std::set<std::string> locked;  // files there but not readable
  bool windows = false;

  // The file and folder callbacks hold a pointer to this FakeHost, so it must outlive their use,
  // and they see files added later. The Windows flag is copied instead and has to be set before
  // this call.
  HostFolders Folders() const {
    HostFolders host;
    host.windows = windows;
    host.home = [w = windows](std::string_view user) -> std::optional<std::string> {
      // An empty user means the account itself. Any name but sysop has no home, which the ~nobody
      // rows rely on.
      if (user.empty()) return w ? "C:\\Users\\bbs" : "/home/bbs";
      if (user == "sysop") return "/home/sysop";
      return std::nullopt;
    };
    host.is_directory = [this](const std::string& path) { return folders.count(path) != 0; };
    host.read_file = [this](const std::string& path,
                            std::string* why) -> std::optional<std::string> {
      const auto file = files.find(path);
      if (file != files.end()) return file->second;
      // An empty reason means the file is not there, a filled one that it could not be read; the
      // failure lines below tell the two apart.
      if (why != nullptr) *why = locked.count(path) != 0 ? "Permission denied" : "";
      return std::nullopt;
    };
    return host;
  }
};

// The drives as one line: "C=/srv/bbs D=(unmounted, FILE line 3) ...".
std::string Render(const EmulatorDrives& drives) {
  std::string out;
  for (const auto& [letter, drive] : drives.drives) {
    // Z: is DOSBox's own drive; leaving it out lets the expected lines hold only what the
    // configuration itself sets up.
    if (letter == 'Z') continue;
    out += (out.empty() ? "" : " ") + std::string(1, letter) + "=";
    // A drive without a folder is still listed, with what it is instead and where that was
    // decided.
    out += drive.folder.empty() ? "(" + drive.instead + ", " + drive.origin + ")" : drive.folder;
  }
  return out;
}

TEST(EmulatorConfigTest, DosboxMountLines) {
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
    // The rows also hold remarks, bare mounts, plain commands and an image on drive number 2; none
    // of these may be reported.
    EXPECT_EQ(drives.skipped, std::vector<std::string>());
  }
}

TEST(EmulatorConfigTest, DosboxReadsOnlyItsAutoexecSections) {
  // Mount lines under [sdl] and [dos] do not count, the section name matches in any case, and a
  // second [autoexec] adds to the first.
  const std::string conf =
      "[sdl]\nmount c /wrong\n[autoexec]\nmount c /one\n[dos]\nmount d /wrong\n"
      "[AUTOEXEC]\nmount e /two\n";
  EXPECT_EQ(Render(ReadDosboxConfig({"bbs.conf", conf}, FakeHost().Folders())), "C=/one E=/two");
}

// A skipped line that names a drive leaves it without a folder.
TEST(EmulatorConfigTest, DosboxLinesNotUnderstoodAreNamedAndSkipped) {
  const struct {
    std::string line;
    std::string why;
    // True when the failed line itself is about D:. The mount d inside an if does not count as
    // that, so D: keeps its folder there.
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
    const EmulatorDrives drives = ReadDosboxConfig(
        {"/b.conf", "[autoexec]\nmount c /kept\nmount d /d\n" + c.line}, FakeHost().Folders());
    EXPECT_EQ(Render(drives),
              c.names_d ? "C=/kept D=(on a line not understood, /b.conf line 4)" : "C=/kept D=/d");
    EXPECT_EQ(drives.skipped,
              std::vector<std::string>{"/b.conf line 4: \"" + c.line + "\" is not understood (" +
                                       c.why + "); skipped"});
  }
}

TEST(EmulatorConfigTest, DosboxForWindowsFolders) {
  FakeHost host;
  host.windows = true;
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

TEST(EmulatorConfigTest, DosemuDrives) {
  FakeHost host;
  host.folders = {"/home/bbs/.dosemu", "/home/bbs/.dosemu/drive_c", "/srv/d"};
  EXPECT_EQ(Render(ReadDosemuConfig("/home/bbs/.dosemu", host.Folders())),
            "C=/home/bbs/.dosemu/drive_c");
  host.files["/home/bbs/.dosemu/.dosemurc"] =
      "# $_hdimage = \"old\"\n$_hdimage = \"drive_c /srv/d /dev/sda1:ro disk.img\"  # drives\n";
  EXPECT_EQ(Render(ReadDosemuConfig("/home/bbs/.dosemu", host.Folders())),
            "C=/home/bbs/.dosemu/drive_c D=/srv/d "
            "E=(the partition /dev/sda1, /home/bbs/.dosemu/.dosemurc line 2) "
            "F=(the disk image /home/bbs/.dosemu/disk.img, /home/bbs/.dosemu/.dosemurc line 2)");
  host.files["/home/bbs/.dosemu/.dosemurc"] = "$_hdimage = \"~/.dosemu/drive_c\"\n";
  // The redirections add to the $_hdimage drives: C: comes from .dosemurc and D: from here. The
  // line behind rem must not create G:.
  host.files["/home/bbs/.dosemu/drive_c/autoexec.bat"] =
      "@echo off\nlredir d: \\\\linux\\fs\\srv\\bbs\nLREDIR E: LINUX\\FS/media/cd\n"
      "lredir2 f: linux\\fs\\srv\\f\nrem lredir g: linux\\fs\\g\n";
  // This file takes effect after autoexec.bat, so its removals win: E: and F: were redirected
  // there and end without a folder, while D: stays.
  host.files["/home/bbs/.dosemu/drive_c/USERHOOK.BAT"] = "lredir del e:\nlredir2 -d f:\n";
  EXPECT_EQ(Render(ReadDosemuConfig("/home/bbs/.dosemu", host.Folders())),
            "C=/home/bbs/.dosemu/drive_c D=/srv/bbs "
            "E=(removed by lredir, /home/bbs/.dosemu/drive_c/USERHOOK.BAT line 1) "
            "F=(removed by lredir, /home/bbs/.dosemu/drive_c/USERHOOK.BAT line 2)");
}

TEST(EmulatorConfigTest, DosemuNamesAFileItCannotRead) {
  FakeHost host;
  host.folders = {"/d", "/d/drive_c"};
  // An unreadable .dosemurc is reported, but drive_c still becomes C:. A missing one is passed
  // over silently, as the autoexec.bat rows of the next test show by expecting a single message.
  host.locked = {"/d/.dosemurc"};
  const EmulatorDrives drives = ReadDosemuConfig("/d", host.Folders());
  EXPECT_EQ(Render(drives), "C=/d/drive_c");
  EXPECT_EQ(drives.skipped,
            std::vector<std::string>{"/d/.dosemurc cannot be read (Permission denied); skipped"});
}

TEST(EmulatorConfigTest, DosemuLinesNotUnderstoodAreNamedAndSkipped) {
  const struct {
    std::string file;
    std::string line;
    std::string why;
  } cases[] = {
      {".dosemurc", "$_hdimage = \"drives/*\"",
       "drives/* is not read; the drives from C: on are unknown"},
      {".dosemurc", "$_hdimage = drive_c", "expected $_hdimage = \"...\""},
      {"drive_c/autoexec.bat", "lredir -n \\\\linux\\fs\\x", "-n takes a drive chosen at run time"},
      {"drive_c/autoexec.bat", "lredir d: \\\\linux\\fs%HOME%",
       "\\\\linux\\fs%HOME% is not \\\\linux\\fs\\FOLDER"},
      {"drive_c/autoexec.bat", "lredir d: c:\\x", "c:\\x is not \\\\linux\\fs\\FOLDER"},
      {"drive_c/autoexec.bat", "lredir d:", "expected a drive and \\\\linux\\fs\\FOLDER"},
      {"drive_c/autoexec.bat", "if x==x lredir d: \\\\linux\\fs\\x",
       "an lredir inside another command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeHost host;
    // The drive_c folder exists in every row, so that the batch file inside it is reached even
    // when there is no .dosemurc.
    host.folders = {"/d", "/d/drive_c"};
    host.files["/d/" + c.file] = c.line + "\n";
    const EmulatorDrives drives = ReadDosemuConfig("/d", host.Folders());
    EXPECT_EQ(drives.skipped,
              std::vector<std::string>{"/d/" + c.file + " line 1: \"" + c.line +
                                       "\" is not understood (" + c.why + "); skipped"});
  }
}

// KSUMMA_DRIVES with an emulator's configuration: the folder of each
// drive, or the failure line that names the file, the line and what was
// missing.
TEST(DriveSettingTest, FoldersAndFailureLines) {
  FakeHost host;
  host.folders = {"/home/bbs/.dosemu", "/home/bbs/.dosemu/drive_c"};
  host.files["/srv/bbs.conf"] =
      "[sdl]\n[autoexec]\nmount c /srv/c\nmount d /srv/d\nmount -u d\nimgmount e /e.iso\n"
      "mount f /f -t overlay\n";
  host.files["/srv/plain.conf"] = "[sdl]\noutput=surface\n";
  host.locked = {"/srv/bbs.conf.locked"};
  const struct {
    std::string setting;
    char letter;
    std::string result;  // the folder, or "!" and the failure line
  } cases[] = {
      {"dosbox:/srv/bbs.conf", 'C', "/srv/c"},
      {"DOSBox: /srv/bbs.conf ; F = ~/f", 'F', "/home/bbs/f"},
      {"dosbox:/srv/bbs.conf;G:=~sysop", 'G', "/home/sysop"},
      {"dosbox:/srv/bbs.conf;C=~sysop/c;C=/ignored", 'C', "/home/sysop/c"},
      {"dosbox:/srv/bbs.conf;c:=", 'C', "!drive C: is not mapped in KSUMMA_DRIVES"},
      {"dosbox:/srv/bbs.conf", 'D',
       "!drive D: is unmounted (/srv/bbs.conf line 5), no host folder"},
      {"dosbox:/srv/bbs.conf", 'E',
       "!drive E: is the disk image /e.iso (/srv/bbs.conf line 6), no host folder"},
      {"dosbox:/srv/bbs.conf", 'F',
       "!drive F: is on a line not understood (/srv/bbs.conf line 7), no host folder"},
      {"dosbox:/srv/bbs.conf", 'Z',
       "!drive Z: is DOSBox's own drive of its programs (/srv/bbs.conf), no host folder"},
      {"dosbox:/srv/bbs.conf", 'G',
       "!drive G: is not mapped: /srv/bbs.conf has no mount line for it in [autoexec] (line 2)"},
      {"dosbox:/srv/plain.conf", 'C',
       "!drive C: is not mapped: /srv/plain.conf has no [autoexec] section"},
      {"dosbox:/srv/none.conf", 'C',
       "!drive C: is not mapped in KSUMMA_DRIVES (the DOSBox configuration /srv/none.conf does "
       "not exist)"},
      {"dosbox:/srv/bbs.conf.locked", 'C',
       "!drive C: is not mapped in KSUMMA_DRIVES (the DOSBox configuration "
       "/srv/bbs.conf.locked cannot be read: Permission denied)"},
      {"dosemu:~/.dosemu", 'C', "/home/bbs/.dosemu/drive_c"},
      {"dosemu:~/.dosemu", 'D',
       "!drive D: is not mapped: not given by /home/bbs/.dosemu/drive_c, a $_hdimage line or an "
       "lredir line"},
      {"dosemu:/nowhere", 'C',
       "!drive C: is not mapped in KSUMMA_DRIVES (the dosemu2 folder /nowhere is no folder)"},
      {"C=~;D=~nobody/d", 'C', "/home/bbs"},
      {"C=~;D=~nobody/d", 'D', "~nobody/d"},
      {"C=/a", 'D', "!drive D: is not mapped in KSUMMA_DRIVES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting + " " + c.letter);
    const DriveSetting setting(c.setting, host.Folders());
    std::string why;
    const std::optional<std::string> root = setting.Root(c.letter, &why);
    // The "!" keeps the two outcomes apart, so a failure text cannot pass for a folder.
    EXPECT_EQ(root ? *root : "!" + why, c.result);
  }
}

TEST(DriveSettingTest, NotesOnEntriesThatMapNothing) {
  FakeHost host;
  host.files["/b.conf"] = "[autoexec]\nmount c /c -t overlay\n";
  // Notes from reading the configuration come first, then those on the entries in the order they
  // stand in the setting.
  EXPECT_EQ(DriveSetting("dosbox:/b.conf;junk;dosemu:/d;CD=/x", host.Folders()).notes(),
            (std::vector<std::string>{
                "/b.conf line 2: \"mount c /c -t overlay\" is not understood (drive type overlay "
                "is no folder); skipped",
                "KSUMMA_DRIVES entry \"junk\" is not of the form C=/dir; ignored",
                "KSUMMA_DRIVES entry \"dosemu:/d\" is not first, where an emulator's "
                "configuration goes; ignored",
                "KSUMMA_DRIVES entry \"CD=/x\" is not of the form C=/dir; ignored"}));
  EXPECT_EQ(DriveSetting("dosbox:", host.Folders()).notes(),
            std::vector<std::string>{"KSUMMA_DRIVES entry \"dosbox:\" names no file"});
  // The note has the same wording that Root puts in brackets when a drive is asked for.
  EXPECT_EQ(DriveSetting("dosbox:/none", host.Folders()).notes(),
            std::vector<std::string>{"the DOSBox configuration /none does not exist"});
}

}  // namespace
}  // namespace ks
