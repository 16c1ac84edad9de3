/*
 * Checks how ReadDosemuConfig works out the drives from a dosemu folder: first the $_hdimage list
 * in .dosemurc, or drive_c when that gives nothing, then the lredir commands in the batch files on
 * the C: drive. FakeHost holds the folders and file contents in memory, so a test can change a
 * file and read the configuration again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator_config.h"
#include "emulator_test_support.h"

namespace ks {
namespace {

TEST(DosemuConfigTest, Drives) {
  FakeHost host;
  host.folders = {"/home/bbs/.dosemu", "/home/bbs/.dosemu/drive_c", "/srv/d"};
  EXPECT_EQ(Render(ReadDosemuConfig("/home/bbs/.dosemu", host.Folders())),
            "C=/home/bbs/.dosemu/drive_c");
  // The entries take letters from C: in order. The commented-out line does not count, the :ro
  // suffix is dropped, and partitions and images keep their letters although they offer no folder.
  host.files["/home/bbs/.dosemu/.dosemurc"] =
      "# $_hdimage = \"old\"\n$_hdimage = \"drive_c /srv/d /dev/sda1:ro disk.img\"  # drives\n";
  EXPECT_EQ(Render(ReadDosemuConfig("/home/bbs/.dosemu", host.Folders())),
            "C=/home/bbs/.dosemu/drive_c D=/srv/d "
            "E=(the partition /dev/sda1, /home/bbs/.dosemu/.dosemurc line 2) "
            "F=(the disk image /home/bbs/.dosemu/disk.img, /home/bbs/.dosemu/.dosemurc line 2)");
  // Only C: is listed now, so D:, E: and F: below can come from nothing but the batch files.
  host.files["/home/bbs/.dosemu/.dosemurc"] = "$_hdimage = \"~/.dosemu/drive_c\"\n";
  host.files["/home/bbs/.dosemu/drive_c/autoexec.bat"] =
      "@echo off\nlredir d: \\\\linux\\fs\\srv\\bbs\nLREDIR E: LINUX\\FS/media/cd\n"
      "lredir2 f: linux\\fs\\srv\\f\nrem lredir g: linux\\fs\\g\n";
  // These removals apply to drives set in autoexec.bat, so the outcome depends on USERHOOK.BAT
  // being read after it. D: is not removed and keeps its folder.
  host.files["/home/bbs/.dosemu/drive_c/USERHOOK.BAT"] = "lredir del e:\nlredir2 -d f:\n";
  EXPECT_EQ(Render(ReadDosemuConfig("/home/bbs/.dosemu", host.Folders())),
            "C=/home/bbs/.dosemu/drive_c D=/srv/bbs "
            "E=(removed by lredir, /home/bbs/.dosemu/drive_c/USERHOOK.BAT line 1) "
            "F=(removed by lredir, /home/bbs/.dosemu/drive_c/USERHOOK.BAT line 2)");
}

TEST(DosemuConfigTest, NamesAFileItCannotRead) {
  FakeHost host;
  host.folders = {"/d", "/d/drive_c"};
  // The unreadable file is reported, and C: still falls back to drive_c.
  host.locked = {"/d/.dosemurc"};
  const EmulatorDrives drives = ReadDosemuConfig("/d", host.Folders());
  EXPECT_EQ(Render(drives), "C=/d/drive_c");
  EXPECT_EQ(drives.skipped,
            std::vector<std::string>{"/d/.dosemurc cannot be read (Permission denied); skipped"});
}

TEST(DosemuConfigTest, LinesNotUnderstoodAreNamedAndSkipped) {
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
    // A new host for each case keeps an earlier case's faulty file from adding a second message.
    FakeHost host;
    host.folders = {"/d", "/d/drive_c"};
    host.files["/d/" + c.file] = c.line + "\n";
    const EmulatorDrives drives = ReadDosemuConfig("/d", host.Folders());
    EXPECT_EQ(drives.skipped,
              std::vector<std::string>{"/d/" + c.file + " line 1: \"" + c.line +
                                       "\" is not understood (" + c.why + "); skipped"});
  }
}

}  // namespace
}  // namespace ks
