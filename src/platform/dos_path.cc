#include "dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "dos_files.h"
#include "file_failure.h"

namespace ks {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDriveLetter(char c) { return FoldCase(c) >= 'A' && FoldCase(c) <= 'Z'; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && IsDriveLetter(name[0]);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

struct DriveEntry {
  char letter;
  std::string_view dir;  // empty: the drive is deliberately unmapped
};

// One entry of KSUMMA_DRIVES, "C=/srv/bbs" or "C:=/srv/bbs", spaces around
// the letter, the "=" and the directory trimmed.
std::optional<DriveEntry> ParseDriveEntry(std::string_view entry) {
  const std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view drive = Trim(entry.substr(0, equals));
  if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
  if (drive.size() != 1 || !IsDriveLetter(drive[0])) return std::nullopt;
  return DriveEntry{drive[0], Trim(entry.substr(equals + 1))};
}

// Calls `each` with every non-empty entry of KSUMMA_DRIVES.
template <typename Each>
void ForEachDriveEntry(Each each) {
  const char* drives = std::getenv("KSUMMA_DRIVES");
  std::string_view rest = drives != nullptr ? drives : "";
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!Trim(entry).empty() && !each(entry)) return;
  }
}

// The host directory KSUMMA_DRIVES gives for a drive letter; the first
// readable entry for the letter counts, an empty one maps nothing.
std::optional<std::string> DriveRoot(char letter) {
  std::optional<std::string> root;
  ForEachDriveEntry([&](std::string_view entry) {
    const std::optional<DriveEntry> drive = ParseDriveEntry(entry);
    if (!drive || FoldCase(drive->letter) != FoldCase(letter)) return true;
    if (!drive->dir.empty()) root = std::string(drive->dir);
    return false;
  });
  return root;
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string JoinPath(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + '/' + std::string(name);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir named like `name` but for ASCII case; when several match,
// the smallest name wins. With want_dir only directories count.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name,
                                            bool want_dir) {
  DIR* stream = opendir(dir.empty() ? "." : dir.c_str());
  if (stream == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(stream)) {
    std::string_view entry_name = entry->d_name;
    if (!SameIgnoringCase(entry_name, name) || (best && entry_name >= *best)) continue;
    if (want_dir && !IsDirectory(JoinPath(dir, entry_name))) continue;
    best = std::string(entry_name);
  }
  closedir(stream);
  return best;
}

// The name of one component in `dir`: as written when it exists, else the
// entry that matches it but for case; nullopt for a missing directory on
// the way. A missing last component stays as written, for a create to make.
std::optional<std::string> FindComponent(const std::string& dir, std::string_view part, bool last) {
  const std::string as_written = JoinPath(dir, part);
  if (last ? Exists(as_written) : IsDirectory(as_written)) return std::string(part);
  std::optional<std::string> found = FindIgnoringCase(dir, part, !last);
  if (!found && !last) return std::nullopt;
  return found ? *found : std::string(part);
}

// The host path of a base directory and the components below it.
std::string PathOf(const std::string& base, const std::vector<std::string>& below) {
  std::string path = base;
  for (const std::string& part : below) path = JoinPath(path, part);
  return path;
}

int Unresolved(std::string_view dos_name, int error, const std::string& why) {
  NoteFileFailure(dos_name, "", why);
  return error;
}

// The drive's root directory for a name with a drive letter.
int DriveBase(std::string_view dos_name, char letter, std::string* base) {
  const std::string drive = std::string(1, FoldCase(letter)) + ":";
  std::optional<std::string> root = DriveRoot(letter);
  if (!root) {
    return Unresolved(dos_name, kPathNotFound,
                      "drive " + drive + " is not mapped in KSUMMA_DRIVES");
  }
  if (!IsDirectory(*root)) {
    return Unresolved(dos_name, kPathNotFound,
                      "drive " + drive + " maps to " + *root + ", which is no directory");
  }
  *base = *root;
  return 0;
}

}  // namespace

int ResolveDosPath(std::string_view dos_name, std::string* host_path) {
  std::string_view name = dos_name.substr(0, kMaxNameLength);
  if (name.empty()) return Unresolved(dos_name, kFileNotFound, "the name is empty");
  const bool on_drive = HasDrive(name);
  std::string base;
  if (on_drive) {
    if (int error = DriveBase(dos_name, name[0], &base)) return error;
    name.remove_prefix(2);
  } else if (IsSeparator(name[0])) {
    base = "/";
  }
  const std::vector<std::string_view> parts = SplitComponents(name);
  std::vector<std::string> below;  // a relative name may begin with ".."
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part == ".") continue;
    if (part == ".." && !below.empty() && below.back() != "..") {
      below.pop_back();
    } else if (part == ".." && on_drive) {
      return Unresolved(dos_name, kPathNotFound, "\"..\" leads above the root of the drive");
    } else if (part == "..") {
      if (base.empty()) below.emplace_back("..");
    } else {
      const std::string dir = PathOf(base, below);
      std::optional<std::string> found = FindComponent(dir, part, i + 1 == parts.size());
      if (!found) {
        return Unresolved(
            dos_name, kPathNotFound,
            "directory " + JoinPath(dir.empty() ? "." : dir, part) + " does not exist");
      }
      below.push_back(*found);
    }
  }
  *host_path = PathOf(base, below);
  if (host_path->empty()) host_path->push_back('.');  // not = ".": GCC 12 misreads that (-Wrestrict)
  return 0;
}

std::vector<std::string> UnreadableDriveEntries() {
  std::vector<std::string> unreadable;
  ForEachDriveEntry([&](std::string_view entry) {
    if (!ParseDriveEntry(entry)) unreadable.emplace_back(entry);
    return true;
  });
  return unreadable;
}

}  // namespace ks
