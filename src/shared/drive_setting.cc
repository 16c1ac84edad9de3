/*
 * Parses a semicolon-separated drive setting once, in the constructor, then answers lookups of a
 * drive letter from the result. Letter entries fill a map; an emulator entry, taken only as the
 * first non-empty one, goes to the DOSBox or dosemu2 reader, whose drives are kept beside that
 * map. A lookup tries the letter entries before the emulator's drives. Problems met on the way
 * become notes and don't stop the parsing, and a failed emulator entry is also kept to explain
 * later lookups that fail.
 */
#include "drive_setting.h"

#include "emulator_lines.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr std::string_view kEmulators[] = {"dosbox", "dosemu"};

// "dosbox" or "dosemu" when `entry` names an emulator's configuration.
std::string_view EmulatorOf(std::string_view entry) {
  for (std::string_view kind : kEmulators) {
    // The size test keeps the colon's index in range. A bare "dosbox:" still matches, so its
    // missing name is reported by Emulator and not as a bad letter entry.
    if (entry.size() > kind.size() && entry[kind.size()] == ':' &&
        SameIgnoringCase(entry.substr(0, kind.size()), kind)) {
      // Gives the table's lower-case spelling, not the user's, so later comparisons with == hold
      // for "DOSBox:" too.
      return kind;
    }
  }
  return {};
}

std::string DriveName(char letter) { return std::string(1, letter) + ":"; }

bool IsDirectory(const std::string& path, const HostFolders& host) {
  return host.is_directory && host.is_directory(path);
}

// Whether `path` is dosemu2's folder: one with a drive_c or a .dosemurc.
bool IsDosemuFolder(const std::string& path, const HostFolders& host) {
  if (host.windows || !IsDirectory(path, host)) return false;
  // A reason is left only when the file exists but cannot be read, so an unreadable .dosemurc
  // still marks the folder.
  std::string why;
  return IsDirectory(JoinFolder(path, "drive_c", '/'), host) ||
         (host.read_file && host.read_file(JoinFolder(path, ".dosemurc", '/'), &why)) ||
         !why.empty();
}

// Whether `entry` (`path` on the host) may be DOSBox's configuration: a
// file with an [autoexec] section, or one that cannot be read named *.conf.
bool MayBeDosboxConfig(std::string_view entry, const std::string& path, const HostFolders& host) {
  constexpr std::string_view kConf = ".conf";
  if (IsDirectory(path, host)) return false;
  if (const auto text = host.read_file ? host.read_file(path, nullptr) : std::nullopt) {
    return Lower(*text).find("[autoexec]") != std::string::npos;
  }
  return entry.size() > kConf.size() &&
         SameIgnoringCase(entry.substr(entry.size() - kConf.size()), kConf);
}

// For an entry that is the emulator's configuration without its kind:
// how to write it (first, where the emulator's entry goes); else "".
std::string EmulatorHint(std::string_view entry, bool first, const HostFolders& host) {
  const std::string path = ExpandHome(std::string(entry), host).value_or(std::string(entry));
  const std::string place = first ? "" : " as the first entry";
  if (IsDosemuFolder(path, host)) {
    return "; to read the drives of dosemu2's folder, write dosemu:" + std::string(entry) + place;
  }
  if (MayBeDosboxConfig(entry, path, host)) {
    return "; to read the drives DOSBox mounts, write dosbox:" + std::string(entry) + place;
  }
  return {};
}

}  // namespace

DriveSetting::DriveSetting(std::string_view setting, const HostFolders& host) {
  bool first = true;
  while (!setting.empty()) {
    const std::size_t end = setting.find(';');
    const std::string_view entry = Trim(setting.substr(0, end));
    // With npos, end + 1 would wrap to 0 and the loop would take the same text again, so the last
    // entry leaves an empty view.
    setting = end == std::string_view::npos ? std::string_view() : setting.substr(end + 1);
    // An empty entry doesn't use up the first place: in ";dosbox:a.conf" the emulator entry still
    // counts as first. After a malformed entry it does not.
    if (entry.empty()) continue;
    Entry(entry, first, host);
    first = false;
  }
}

void DriveSetting::Entry(std::string_view entry, bool first, const HostFolders& host) {
  const std::string_view kind = EmulatorOf(entry);
  if (!kind.empty()) {
    const std::string where = std::string(Trim(entry.substr(kind.size() + 1)));
    if (first) return Emulator(kind, where, host);
    notes_.push_back("KSUMMA_DRIVES entry \"" + std::string(entry) +
                     "\" is not first, where an emulator's configuration goes; ignored");
    return;
  }
  const std::size_t equals = entry.find('=');
  const char letter = equals == std::string_view::npos
                          ? 0
                          : DriveLetterOf(std::string(Trim(entry.substr(0, equals))));
  if (letter == 0) {
    notes_.push_back("KSUMMA_DRIVES entry \"" + std::string(entry) +
                     "\" is not of the form C=/dir; ignored" + EmulatorHint(entry, first, host));
    return;
  }
  const std::string dir(Trim(entry.substr(equals + 1)));
  // emplace keeps a value already there, so "C=/a;C=/b" leaves C: at /a. An unknown "~user" stays
  // as written, and "C=" stores an empty folder, which hides the emulator's C: from Root.
  letters_.emplace(letter, ExpandHome(dir, host).value_or(dir));
}

void DriveSetting::Emulator(std::string_view kind, const std::string& where,
                            const HostFolders& host) {
  const std::string path = ExpandHome(where, host).value_or(where);
  const std::string what = kind == "dosbox" ? "the DOSBox configuration " : "the dosemu2 folder ";
  std::optional<std::string> text;
  std::string reason;
  // The last test of this chain also does the reading: for DOSBox, passing it without a failure
  // means `text` holds the file, which the dereference further down relies on. When the read
  // fails, an empty reason tells a missing file from an unreadable one.
  if (path.empty()) {
    emulator_failure_ = "KSUMMA_DRIVES entry \"" + std::string(kind) + ":\" names no " +
                        (kind == "dosbox" ? "file" : "folder");
  } else if (kind == "dosemu" && !host.is_directory(path)) {
    emulator_failure_ = what + path + " is no folder";
  } else if (kind == "dosemu" && host.folder_fault && !(reason = host.folder_fault(path)).empty()) {
    emulator_failure_ = what + path + " cannot be read: " + reason;
  } else if (kind == "dosbox" && !(text = host.read_file(path, &reason))) {
    emulator_failure_ =
        what + path + (reason.empty() ? " does not exist" : " cannot be read: " + reason);
  }
  if (!emulator_failure_.empty()) {
    notes_.push_back(emulator_failure_);
    return;
  }
  emulator_ = kind == "dosbox" ? ReadDosboxConfig({path, std::move(*text)}, host)
                               : ReadDosemuConfig(path, host);
  for (const std::string& skipped : emulator_->skipped) notes_.push_back(skipped);
}

// Each failing path writes through `why` without a null check, so callers must pass a string; on
// success it is left alone.
std::optional<std::string> DriveSetting::Root(char letter, std::string* why) const {
  // A character that is no letter becomes 0, which Entry never stores as a key.
  letter = DriveLetterOf(std::string(1, letter));
  if (const auto entry = letters_.find(letter); entry != letters_.end()) {
    if (!entry->second.empty()) return entry->second;
    *why = "drive " + DriveName(letter) + " is not mapped in KSUMMA_DRIVES";
    return std::nullopt;
  }
  if (!emulator_) {
    *why = "drive " + DriveName(letter) + " is not mapped in KSUMMA_DRIVES" +
           (emulator_failure_.empty() ? "" : " (" + emulator_failure_ + ")");
    return std::nullopt;
  }
  const auto drive = emulator_->drives.find(letter);
  if (drive == emulator_->drives.end()) {
    *why = "drive " + DriveName(letter) + " is not mapped: " + emulator_->unmapped_why;
    return std::nullopt;
  }
  if (!drive->second.folder.empty()) return drive->second.folder;
  *why = "drive " + DriveName(letter) + " is " + drive->second.instead + " (" +
         drive->second.origin + "), no host folder";
  return std::nullopt;
}

}  // namespace ks
