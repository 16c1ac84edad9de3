#include "found_open.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "checked_path.h"
#include "console.h"

namespace ks {
namespace {

constexpr char kLinkNotFollowed[] = "is a symlink, which a run as root does not follow";

// File systems whose files' owners say nothing of who wrote them: the
// kernel's views of processes and settings, and FUSE, whose owners are
// whatever its daemon answers.
constexpr long kUnvouchedFileSystems[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,           DEBUGFS_MAGIC,      TRACEFS_MAGIC,
    SECURITYFS_MAGIC, BPF_FS_MAGIC,          CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    EFIVARFS_MAGIC,   0x65735546 /* FUSE */,
};

// In a shared directory only a file of root's is safe from the others.
bool SafeInWay(const CheckedDir& dir, const struct stat& st, WayRefusal* refusal) {
  if (!dir.shared ||
      SafeEntry(S_ISVTX | S_IWOTH, 0, 0, st.st_uid, dir.where, dir.leaf, &refusal->reason)) {
    return true;
  }
  refusal->at = dir.where;
  return false;
}

}  // namespace

int RetryOpenAt(int dir, const std::string& name, int flags) {
  int fd;
  do {
    fd = ::openat(dir, name.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && (BreakPending() ? (CheckBreak(), true) : true));
  return fd;
}

int OpenFound(const FoundFile& file, int flags, struct stat* st, WayRefusal* refusal) {
  int fd;
  if (file.way) {
    const CheckedDir& dir = file.way->dir;
    fd = RetryOpenAt(dir.fd, dir.leaf, (dir.kernel_link ? flags : flags | O_NOFOLLOW) | O_NOCTTY);
    if (fd < 0 && errno == ELOOP && !dir.kernel_link) {
      refusal->reason = kLinkNotFollowed;
      errno = 0;
      return -1;
    }
  } else {
    fd = RetryOpenAt(AT_FDCWD, file.host_path, flags | O_NOCTTY);
  }
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (file.way && !SafeInWay(file.way->dir, *st, refusal)) {
    ::close(fd);
    errno = 0;
    return -1;
  }
  return fd;
}

std::string RootDistrust(int fd, const struct stat& st) {
  if (geteuid() != 0) return {};
  std::string fault = RootTrustFaultOf(st.st_mode, st.st_uid, st.st_gid);
  if (!fault.empty()) return fault;
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return "its file system cannot be told";
  for (const long type : kUnvouchedFileSystems) {
    if (fs.f_type == type)
      return "on a file system that does not vouch for its owner (procfs or the like)";
  }
  return {};
}

}  // namespace ks
