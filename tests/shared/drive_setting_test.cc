/*
 * Checks how the text of a KSUMMA_DRIVES setting becomes host folders, against a FakeHost in
 * memory instead of the real disk. A DriveSetting is built from the setting and host.Folders(),
 * then asked either for one letter with Root(), which gives a folder or fills in why, or for
 * notes(), its remarks on entries it could not use. The lookups that Folders() returns point back
 * into the FakeHost, so the host must outlive their use.
 */
#include "drive_setting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator_test_support.h"

namespace ks {
namespace {

// KSUMMA_DRIVES with an emulator's configuration: the folder of each
// drive, or the failure line that names the file, the line and what was
// missing.
TEST(DriveSettingTest, FoldersAndFailureLines) {
  FakeHost host;
  // is_directory looks up the exact path, so a parent is not implied by its child and both must be
  // listed.
  host.folders = {"/home/bbs/.dosemu", "/home/bbs/.dosemu/drive_c"};
  host.files["/srv/bbs.conf"] =
      "[sdl]\n[autoexec]\nmount c /srv/c\nmount d /srv/d\nmount -u d\nimgmount e /e.iso\n"
      "mount f /f -t overlay\n";
  host.files["/srv/plain.conf"] = "[sdl]\noutput=surface\n";
  // A locked path is absent from files, so the read fails with "Permission denied"; a path in
  // neither gives an empty reason, which is how "does not exist" is told from "cannot be read".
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
    // The "!" keeps a failure line from passing for a folder. An unknown home is no failure:
    // ~nobody/d comes back as written.
    EXPECT_EQ(root ? *root : "!" + why, c.result);
  }
}

TEST(DriveSettingTest, NotesOnEntriesThatMapNothing) {
  FakeHost host;
  host.files["/b.conf"] = "[autoexec]\nmount c /c -t overlay\n";
  // The order counts: notes from reading the configuration come before those on the later entries,
  // which follow the order of the setting.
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
  EXPECT_EQ(DriveSetting("dosbox:/none", host.Folders()).notes(),
            std::vector<std::string>{"the DOSBox configuration /none does not exist"});
}

// An entry that names the emulator's configuration without its kind says
// how to write it: a file with an [autoexec] section, or one that cannot
// be read but is named *.conf, for DOSBox; a folder with a drive_c or a
// .dosemurc for dosemu2. Any other entry, a file of other settings named
// *.conf among them, and any Windows folder, gets the plain line.
TEST(DriveSettingTest, AnEmulatorsConfigurationWithoutItsKindSaysHowToWriteIt) {
  FakeHost host;
  // Neither the name nor the capitals of the section matter here; the file is recognised by its
  // content.
  host.files["/srv/bbs/dosbox-board"] = "[sdl]\n[AUTOEXEC]\nmount c /srv/c\n";
  host.files["/etc/ksumma/bbs.conf"] = "FOLDER=/srv/bbs\n";
  // With no content to look at, the name decides: locked.conf gets the hint and locked.cfg does
  // not.
  host.locked = {"/srv/bbs/locked.cfg", "/srv/bbs/locked.conf"};
  // ~/.dosemu qualifies by its drive_c and /srv/emu by its .dosemurc. /srv/plain.conf is a folder
  // with neither, so its name earns it no hint.
  host.folders = {"/home/bbs/.dosemu", "/home/bbs/.dosemu/drive_c", "/srv/emu", "/srv/plain",
                  "/srv/plain.conf"};
  host.files["/srv/emu/.dosemurc"] = "$_hdimage = \"drive_c\"\n";
  const std::string dosbox = "; to read the drives DOSBox mounts, write dosbox:";
  const std::string dosemu = "; to read the drives of dosemu2's folder, write dosemu:";
  const struct {
    std::string entry, hint;
    bool windows;
  } cases[] = {
      {"/srv/bbs/bbs.conf", dosbox + "/srv/bbs/bbs.conf", false},
      {"~/DOSBOX.CONF", dosbox + "~/DOSBOX.CONF", false},
      {"/srv/bbs/dosbox-board", dosbox + "/srv/bbs/dosbox-board", false},
      {"/srv/bbs/locked.conf", dosbox + "/srv/bbs/locked.conf", false},
      {"~/.dosemu", dosemu + "~/.dosemu", false},
      {"/srv/emu", dosemu + "/srv/emu", false},
      {"C:\\DOSBox\\bbs.conf", dosbox + "C:\\DOSBox\\bbs.conf", true},
      {"/etc/ksumma/bbs.conf", "", false},
      {"/srv/bbs/locked.cfg", "", false},
      {"/srv/plain", "", false},
      {"/srv/plain.conf", "", false},
      {"/srv/bbs/none.cfg", "", false},
      {"junk", "", false},
      {"/srv/emu", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // Must be set before Folders() is called, which copies the flag. The host is shared by the
    // rows, so each row sets it anew; /srv/emu loses its hint only through this flag.
    host.windows = c.windows;
    const std::string line =
        "KSUMMA_DRIVES entry \"" + c.entry + "\" is not of the form C=/dir; ignored";
    EXPECT_EQ(DriveSetting(c.entry, host.Folders()).notes(),
              std::vector<std::string>{line + c.hint});
    // After another entry, the emulator's goes first.
    EXPECT_EQ(
        DriveSetting("D=/d;" + c.entry, host.Folders()).notes(),
        std::vector<std::string>{line + c.hint + (c.hint.empty() ? "" : " as the first entry")});
  }
}

}  // namespace
}  // namespace ks
