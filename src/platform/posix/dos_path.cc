#include "dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "dos_error.h"
#include "drive_map.h"
#include "file_failure.h"
#include "host_folders.h"

namespace ks {
namespace {

std::string JoinPath(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + '/' + std::string(name);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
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
    if (want_dir && !IsHostDirectory(JoinPath(dir, entry_name))) continue;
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
  if (last ? Exists(as_written) : IsHostDirectory(as_written)) return std::string(part);
  std::optional<std::string> found = FindIgnoringCase(dir, part, !last);
  if (!found && !last) return std::nullopt;
  return found ? *found : std::string(part);
}

int Unresolved(std::string_view dos_name, int error, const std::string& why) {
  NoteFileFailure(dos_name, "", why);
  return error;
}

// The host directory a name starts from: the drive's root directory (with
// or without a separator after the letter), "/", or the current directory
// (empty).
int BaseOf(std::string_view dos_name, const DosName& name, std::string* base) {
  if (name.drive == 0) {
    base->assign(name.rooted ? 1 : 0, '/');
    return 0;
  }
  std::string why;
  std::optional<std::string> root = DriveFolder(name.drive, &why);
  if (!root) return Unresolved(dos_name, kPathNotFound, why);
  *base = *root;
  return 0;
}

}  // namespace

int ResolveDosPath(std::string_view dos_name, std::string* host_path) {
  DosName name;
  std::string why;
  if (int error = SplitDosName(dos_name, &name, &why)) return Unresolved(dos_name, error, why);
  std::string path;
  if (int error = BaseOf(dos_name, name, &path)) return error;
  for (std::size_t i = 0; i < name.parts.size(); ++i) {
    const std::string& part = name.parts[i];
    std::optional<std::string> found = FindComponent(path, part, i + 1 == name.parts.size());
    if (!found) {
      return Unresolved(
          dos_name, kPathNotFound,
          "directory " + JoinPath(path.empty() ? "." : path, part) + " does not exist");
    }
    path = JoinPath(path, *found);
  }
  *host_path = path.empty() ? "." : path;
  return 0;
}

}  // namespace ks
