/*
 * Creates files under unique names in a directory given by descriptor, and sweeps out those whose
 * maker has died. The process id in the name links the two: MakeNewFile writes it, and
 * RemoveLeftovers reads it back to ask whether that process still exists.
 */
#include "new_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace ks {
namespace {

constexpr std::string_view kStart = ".ks-", kEnd = ".new";

// The process id in a name of MakeNewFile's form; 0 for any other name.
pid_t MakerOf(std::string_view name) {
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return 0;
  name = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const std::size_t dash = name.find('-');
  // At most nine digits before the dash keep pid from overflowing; ".ks-412-0.new" gives 412.
  if (dash == 0 || dash > 9 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
  pid_t pid = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == dash) continue;
    if (name[i] < '0' || name[i] > '9') return 0;
    if (i < dash) pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

bool IsLeftover(int dir, const char* name) {
  const pid_t pid = MakerOf(name);
  struct stat st;
  if (pid <= 0 || pid == getpid() || fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  // Signal 0 only probes. ESRCH alone proves the process gone; EPERM means it lives under another
  // account, so the file stays.
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int MakeNewFile(int dir, unsigned mode, std::string* name) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = std::string(kStart) + std::to_string(getpid()) + "-" + std::to_string(serial++) +
            std::string(kEnd);
    int fd;
    do {
      fd = openat(dir, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    // Only a taken name is worth another serial; other errors return at once with errno intact.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void RemoveLeftovers(int dir) {
  // A descriptor of its own, since closedir closes it and the caller's dir must stay open.
  const int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* stream = fd < 0 ? nullptr : fdopendir(fd);
  if (stream == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  while (const dirent* entry = readdir(stream)) {
    if (IsLeftover(dir, entry->d_name)) unlinkat(dir, entry->d_name, 0);
  }
  closedir(stream);
}

}  // namespace ks
