// The drive letters a DOS emulator gives the board at start-up, read from
// the emulator's own configuration as the emulator reads it.
//
// DOSBox and DOSBox-X run the lines of a configuration file's [autoexec]
// section (there may be several; "#" and "%" start comment lines). Of them
// "mount X FOLDER" maps drive X to a host folder: the folder may be quoted,
// "~" and "~user" start it from a home folder (not on Windows), and a
// relative folder is taken from the configuration file's folder, which is
// where DOSBox starts when it finds its dosbox.conf there. "-t dir",
// "-t floppy" and "-t cdrom" mount a folder alike; the options of size,
// label and CD-ROM access change nothing here. "mount -u X" removes the
// drive, "imgmount X FILE" makes it a disk image, and a later line
// overrides an earlier one. Z: is DOSBox's own drive of its programs.
//
// dosemu2 keeps its files in one folder (~/.dosemu): C: is its drive_c
// folder, unless $_hdimage in its .dosemurc lists the drives from C: on
// ("drive_c /srv/d /dev/sda1:ro", relative names from that folder). Then
// the batch files on C: that it runs at start, autoexec.bat and
// userhook.bat, may redirect a drive with "lredir X: \\linux\fs\FOLDER"
// (or "lredir2 X: linux\fs/FOLDER") and remove it with "lredir del X:".
//
// A line of drives that is not understood is noted and skipped, never
// guessed at; other lines (changing drive, starting the board) map nothing.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// What the reader asks of the host whose folders it names.
struct HostFolders {
  bool windows = false;  // "X:\" folders, no "~"
  // The home folder of `user` ("" for the current user), if there is one.
  std::function<std::optional<std::string>(std::string_view user)> home;
  std::function<bool(const std::string& path)> is_directory;
  // The bytes of a file, if it can be read; else the system's reason in
  // `why` (which may be null), left empty when there is no such file.
  std::function<std::optional<std::string>(const std::string& path, std::string* why)> read_file;
  // Why the files of the emulator's folder `path` may not be taken (a run
  // as root, a folder another account could change); empty when they may.
  // May be unset: every folder may.
  std::function<std::string(const std::string& path)> folder_fault;
};

// A file of the emulator's configuration and its bytes.
struct ConfigText {
  std::string path;
  std::string text;
};

// What the configuration makes of one drive letter.
struct EmulatorDrive {
  std::string folder;   // the host folder; empty when the drive is none
  std::string origin;   // where that was said: "FILE line N", or FILE for a default
  std::string instead;  // without a folder, what the drive is: "unmounted", ...
};

struct EmulatorDrives {
  std::map<char, EmulatorDrive> drives;  // by upper-case letter
  // The lines that were skipped: "FILE line N: TEXT: WHY".
  std::vector<std::string> skipped;
  // Why a letter without an entry has none: what the file lacked.
  std::string unmapped_why;
};

// The drives of DOSBox's configuration file `conf`.
EmulatorDrives ReadDosboxConfig(const ConfigText& conf, const HostFolders& host);

// dosemu2's folder `dir` and the files in it that exist.
EmulatorDrives ReadDosemuConfig(const std::string& dir, const HostFolders& host);

// The words of a command line, quotes grouping and removed.
std::vector<std::string> CommandWords(std::string_view line);

// `path` with a leading "~" or "~user" replaced by that home folder, as a
// shell does; nullopt for an unknown user.
std::optional<std::string> ExpandHome(const std::string& path, const HostFolders& host);

}  // namespace ks
