// DOSBox's drives: the mount and imgmount lines of the [autoexec] sections
// of its configuration file.
#include <cctype>
#include <set>

#include "emulator_config.h"
#include "emulator_lines.h"
#include "text_helpers.h"

namespace ks {
namespace {

// The DOSBox options of MOUNT that take a value, and those that do not.
const std::set<std::string> kMountValueOptions = {"-t", "-size", "-freesize", "-label", "-usecd"};
// Options are compared in lower case and with their dash, so entries must be written that way.
// "-u" is in neither list because SortMountWords handles it itself.
const std::set<std::string> kMountFlags = {"-aspi",      "-ioctl",     "-ioctl_dx", "-ioctl_dio",
                                           "-ioctl_mci", "-noioctl",   "-cd",       "-q",
                                           "-ro",        "-nocachedir"};
// The values of -t that MOUNT lines may carry here; another one makes the line a fault.
const std::set<std::string> kFolderTypes = {"dir", "floppy", "cdrom"};
const std::set<std::string> kImgmountValueOptions = {"-t", "-fs", "-size", "-ide"};

// The words of a MOUNT or IMGMOUNT line after the command: its drive and
// folder (or image), whether it unmounts, and what is wrong with it.
struct MountWords {
  std::vector<std::string> positional;
  bool unmount = false;
  std::string fault;
};

// Sorts the words after the command in one pass that stops at the first fault, so `positional`
// then holds just the words before it. Passing null for `flags` is the lenient mode for IMGMOUNT:
// unknown options are ignored and the -t value is not checked.
MountWords SortMountWords(const std::vector<std::string>& words,
                          const std::set<std::string>& value_options,
                          const std::set<std::string>* flags) {
  MountWords sorted;
  for (std::size_t i = 1; i < words.size() && sorted.fault.empty(); ++i) {
    const std::string word = Lower(words[i]);
    if (word.size() < 2 || word[0] != '-') {
      // Kept as written, since a folder's case can matter; the lower-case copy serves the
      // comparisons.
      sorted.positional.push_back(words[i]);
    } else if (word == "-u") {
      sorted.unmount = true;
    } else if (value_options.count(word) != 0) {
      // The increment steps over the value, so it is not taken for a drive or folder. When the
      // value is missing, i is past the end, and the fault set here keeps the next test from
      // reading words[i].
      if (++i == words.size()) sorted.fault = "option " + word + " without its value";
      if (sorted.fault.empty() && word == "-t" && flags != nullptr &&
          kFolderTypes.count(Lower(words[i])) == 0) {
        sorted.fault = "drive type " + words[i] + " is no folder";
      }
    } else if (flags != nullptr && flags->count(word) == 0) {
      sorted.fault = "unknown option " + words[i];
    }
  }
  return sorted;
}

// Walks the file once and keeps the state of each drive letter as the lines leave it: a later line
// for a letter replaces the earlier one. A drive without a usable folder is stored with an empty
// folder and a reason, which keeps it apart from a letter that was not mentioned. Read() moves the
// result out, so a reader serves for one call.
class DosboxReader {
 public:
  DosboxReader(const ConfigText& conf, const HostFolders& host) : conf_(conf), host_(host) {}

  EmulatorDrives Read() {
    // Entered before the lines are read; Mount, Imgmount and Skip all turn Z away, so no line
    // replaces this entry.
    drives_.drives['Z'] = {"", conf_.path, "DOSBox's own drive of its programs"};
    ForEachLine(conf_.text, [&](int number, std::string_view line) { Line(number, line); });
    // Must follow the pass over the lines, which sets autoexec_line_.
    drives_.unmapped_why = autoexec_line_ == 0
                               ? conf_.path + " has no [autoexec] section"
                               : conf_.path + " has no mount line for it in [autoexec] (line " +
                                     std::to_string(autoexec_line_) + ")";
    return std::move(drives_);
  }

 private:
  void Line(int number, std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (!line.empty() && line.front() == '[') {
      const std::size_t end = line.find(']');
      // For "[autoexec]" end is 9, and the 8 characters from index 1 are the name. Without a "]"
      // the count is huge and substr takes the rest of the line. Any other header ends the
      // section.
      in_autoexec_ = SameIgnoringCase(line.substr(1, end - 1), "autoexec");
      // The first such section's line is the one reported, though later ones are read too.
      if (in_autoexec_ && autoexec_line_ == 0) autoexec_line_ = number;
      return;
    }
    if (!in_autoexec_ || line.empty() || line.front() == '#' || line.front() == '%') return;
    // The comparison gives 1 or 0, so a leading "@" is cut off and other lines stay whole.
    const std::vector<std::string> words = CommandWords(line.substr(line.front() == '@'));
    if (words.empty()) return;
    const std::string command = CommandName(words[0]);
    const LineSite site{conf_.path, number, std::string(line)};
    if (command == "mount") return Mount(site, words);
    if (command == "imgmount") return Imgmount(site, words);
    // A mount behind another command may or may not run, so it is reported without changing a
    // drive.
    if (command != "rem" && MentionsCommand(words, {"mount", "imgmount"})) {
      Skip(site, "a mount inside another command");
    }
  }

  // A skipped line that names a drive leaves that drive unknown: what
  // DOSBox made of the line is not guessed.
  void Mount(const LineSite& site, const std::vector<std::string>& words) {
    // The checks go from the least known to the most: a bare listing, a fault, the word count,
    // then the letter. The letter is worked out before the fault is reported, so that Skip can
    // mark the drive as unknown rather than leave an older mapping standing.
    const MountWords sorted = SortMountWords(words, kMountValueOptions, &kMountFlags);
    if (sorted.positional.empty() && !sorted.unmount && sorted.fault.empty()) return;  // a list
    const char letter = sorted.positional.empty() ? 0 : DriveLetterOf(sorted.positional[0]);
    if (!sorted.fault.empty()) return Skip(site, sorted.fault, letter);
    if (sorted.positional.size() != (sorted.unmount ? 1u : 2u)) {
      return Skip(site,
                  sorted.unmount ? "expected one drive letter after -u"
                                 : "expected a drive letter and a folder",
                  letter);
    }
    if (letter == 0) return Skip(site, sorted.positional[0] + " is no drive letter");
    if (letter == 'Z') return Skip(site, "Z: is DOSBox's own drive");
    if (sorted.unmount) return Set(letter, {"", site.Origin(), "unmounted"});
    // An empty folder word must not reach Resolve, as WindowsFolder reads its first character.
    const std::optional<std::string> folder =
        sorted.positional[1].empty() ? std::nullopt : Resolve(sorted.positional[1]);
    if (!folder) return Skip(site, "no folder, or no such user's home folder", letter);
    Set(letter, {*folder, site.Origin(), ""});
  }

  void Imgmount(const LineSite& site, const std::vector<std::string>& words) {
    const MountWords sorted = SortMountWords(words, kImgmountValueOptions, nullptr);
    if (sorted.positional.empty()) return Skip(site, "expected a drive");
    const std::string& drive = sorted.positional[0];
    // IMGMOUNT also takes a drive number, which attaches an image without a letter, so there is
    // nothing to record.
    if (drive.size() == 1 && std::isdigit(static_cast<unsigned char>(drive[0]))) return;
    const char letter = DriveLetterOf(drive);
    if (letter == 0 || letter == 'Z') return Skip(site, drive + " is no drive letter of a folder");
    if (!sorted.fault.empty()) return Skip(site, sorted.fault, letter);
    if (sorted.unmount) return Set(letter, {"", site.Origin(), "unmounted"});
    if (sorted.positional.size() < 2) return Skip(site, "expected a drive and an image", letter);
    // Files in an image are in no host folder; the entry replaces an earlier folder mount of the
    // letter and names the image as the reason.
    Set(letter, {"", site.Origin(), "the disk image " + sorted.positional[1]});
  }

  // A folder as DOSBox takes it: from a home folder or from where it starts.
  std::optional<std::string> Resolve(const std::string& folder) const {
    // Windows folders take their own path, without the home folder expansion below.
    if (host_.windows) return WindowsFolder(folder);
    std::optional<std::string> expanded = ExpandHome(folder, host_);
    if (!expanded || expanded->front() == '/') return expanded;
    return JoinFolder(FolderOf(conf_.path, false), *expanded, '/');
  }

  // Needs a folder that is not empty. With the configuration file in C:\dosbox, "\games" becomes
  // "C:\games", and "games" is joined to C:\dosbox.
  std::string WindowsFolder(const std::string& folder) const {
    const std::string base = FolderOf(conf_.path, true);
    if (folder.size() >= 2 && DriveLetterOf(folder.substr(0, 2)) != 0) {
      // A bare "d:" would mean the current folder of that drive to Windows, so the backslash makes
      // it the root.
      return folder.size() == 2 ? folder + "\\" : folder;
    }
    // Has to come before the single-separator test, which would put a drive in front of a network
    // path.
    if (folder.rfind("\\\\", 0) == 0) return folder;
    if (folder.front() == '\\' || folder.front() == '/') {
      return base.size() >= 2 && base[1] == ':' ? base.substr(0, 2) + folder : folder;
    }
    return JoinFolder(base, folder, '\\');
  }

  void Set(char letter, EmulatorDrive drive) { drives_.drives[letter] = std::move(drive); }
  void Skip(const LineSite& site, const std::string& why, char letter = 0) {
    drives_.skipped.push_back(site.Skipped(why));
    // Without a letter just the message is kept. Z is left out so that DOSBox's own entry survives
    // a faulty line.
    if (letter != 0 && letter != 'Z') Set(letter, {"", site.Origin(), "on a line not understood"});
  }

  // Both references must outlive the reader; ReadDosboxConfig uses it within one expression.
  const ConfigText& conf_;
  const HostFolders& host_;
  EmulatorDrives drives_;
  bool in_autoexec_ = false;
  int autoexec_line_ = 0;
};

}  // namespace

EmulatorDrives ReadDosboxConfig(const ConfigText& conf, const HostFolders& host) {
  return DosboxReader(conf, host).Read();
}

}  // namespace ks
