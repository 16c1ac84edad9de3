// The folders of a POSIX host: "~" from HOME (or the account's entry),
// "~user" from the account database; the emulator's files found and read
// as every file here is (whole_file.h), so that a run as root takes no
// drive from a file or folder another account could change.
#include "host_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "found_file.h"
#include "found_open.h"

namespace ks {
namespace {

std::optional<std::string> Home(std::string_view user) {
  if (user.empty()) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
  }
  const passwd* account = user.empty() ? getpwuid(getuid()) : getpwnam(std::string(user).c_str());
  if (account == nullptr || account->pw_dir == nullptr) return std::nullopt;
  return account->pw_dir;
}

// Why a run as root may not take the folder at the end of a checked way,
// judged on its descriptor: not root's, writable by another group than
// root's or by others, or on a file system that does not vouch for its owner.
std::string OpenedFolderFault(const FoundFile& folder) {
  struct stat st;
  WayRefusal refusal;
  const int fd = OpenFound(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK, &st, &refusal);
  if (fd < 0) return refusal.reason.empty() ? std::strerror(errno) : refusal.reason;
  const std::string distrust = RootDistrust(fd, st);
  ::close(fd);
  return distrust.empty() ? distrust : "it is " + distrust + ", and ksumma runs as root";
}

// Why a run as root may not take the drives of dosemu2's folder `path`:
// the way to it and the folder itself, as for any file it reads.
std::string FolderFault(const std::string& path) {
  if (geteuid() != 0) return {};
  const FoundFile folder = FindHostFile(path, PathUse::kRead);
  if (folder.error != 0) return folder.why;
  if (!folder.fault.empty()) return folder.fault;
  return OpenedFolderFault(folder);
}

}  // namespace

bool IsHostDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

HostFolders NativeFolders() { return {false, Home, IsHostDirectory, ReadEmulatorFile, FolderFault}; }

std::optional<std::string> DrivesVariable() {
  const char* value = std::getenv("KSUMMA_DRIVES");
  if (value == nullptr) return std::nullopt;
  return value;
}

}  // namespace ks
