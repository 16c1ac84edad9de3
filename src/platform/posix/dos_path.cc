#include "dos_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "checked_path.h"
#include "dos_error.h"
#include "drive_map.h"
#include "dos_files.h"

namespace ks {
namespace {

std::string JoinPath(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + '/' + std::string(name);
}

// Whether something is at `path`: 0 with `*exists`, or the errno value of
// a look that failed for another reason than its absence.
int Look(const std::string& path, bool want_dir, bool* exists) {
  struct stat st;
  const int looked = want_dir ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
  if (looked != 0) {
    *exists = false;
    return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  }
  *exists = !want_dir || S_ISDIR(st.st_mode);
  return 0;
}

// The entry of dir named like `name` but for ASCII case; when several match,
// the smallest name wins. With want_dir only directories count.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name,
                                            bool want_dir) {
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> found = MatchIgnoringCase(fd, name, want_dir);
  close(fd);
  return found;
}

// The name of one component in `dir`: as written when it exists, else the
// entry that matches it but for case; nullopt for a missing directory on
// the way. A missing last component stays as written, for a create to make.
// A look that fails for another reason leaves its errno value in `error`.
std::optional<std::string> FindComponent(const std::string& dir, std::string_view part, bool last,
                                         int* error) {
  bool exists = false;
  *error = Look(JoinPath(dir, part), !last, &exists);
  if (*error != 0) return std::nullopt;
  if (exists) return std::string(part);
  std::optional<std::string> found = FindIgnoringCase(dir, part, !last);
  if (!found && !last) return std::nullopt;
  return found ? *found : std::string(part);
}

// The host directory a name starts from: the drive's root directory (with
// or without a separator after the letter), "/", or the current directory
// (empty).
int BaseOf(const DosName& name, std::string* base, std::string* why) {
  if (name.drive == 0) {
    base->assign(name.rooted ? 1 : 0, '/');
    return 0;
  }
  std::optional<std::string> root = DriveFolder(name.drive, why);
  if (!root) return kPathNotFound;
  *base = *root;
  return 0;
}

}  // namespace

int ResolveDosPath(std::string_view dos_name, std::string* host_path, std::string* why,
                   bool look_up_leaf) {
  DosName name;
  if (int error = SplitDosName(dos_name, &name, why)) return error;
  std::string path;
  if (int error = BaseOf(name, &path, why)) return error;
  for (std::size_t i = 0; i < name.parts.size(); ++i) {
    const std::string& part = name.parts[i];
    if (i + 1 == name.parts.size() && !look_up_leaf) {
      path = JoinPath(path, part);
      break;
    }
    int look_error = 0;
    std::optional<std::string> found =
        FindComponent(path, part, i + 1 == name.parts.size(), &look_error);
    if (look_error != 0) {
      *host_path = JoinPath(path, part);
      *why = std::strerror(look_error);
      return DosErrorFromErrno(look_error);
    }
    if (!found) {
      *why = "directory " + JoinPath(path.empty() ? "." : path, part) + " does not exist";
      return kPathNotFound;
    }
    path = JoinPath(path, *found);
  }
  *host_path = path.empty() ? "." : path;
  return 0;
}

}  // namespace ks
