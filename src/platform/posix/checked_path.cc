#include "checked_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "dos_name.h"

namespace ks {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit

std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path.append(name);
}

// The names of `path`, "" and "." left out, in front of `rest`.
void Prepend(std::string_view path, std::deque<std::string>* rest) {
  std::deque<std::string> names;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") names.emplace_back(name);
    path = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  }
  rest->insert(rest->begin(), names.begin(), names.end());
}

int OpenRoot(int* fd, std::string* where) {
  if (*fd >= 0) close(*fd);
  *fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  where->assign(1, '/');
  return *fd < 0 ? errno : 0;
}

int ReadLink(int dir, const std::string& name, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t n = readlinkat(dir, name.c_str(), buffer, sizeof buffer);
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) == sizeof buffer) return ENAMETOOLONG;
  target->assign(buffer, static_cast<std::size_t>(n));
  return 0;
}

// One walk: the open directory, its host path and what is left to walk.
struct Walk {
  int fd = -1;
  std::string where;
  std::deque<std::string> rest;
  int links = 0;
  bool fold_leaf = false;  // the path's own last name is still to come
  ~Walk() {
    if (fd >= 0) close(fd);
  }
};

// Goes on through the symlink `name` of the open directory.
int FollowLink(Walk& walk, const std::string& name) {
  if (++walk.links > kMaxLinks) return ELOOP;
  std::string target;
  if (int error = ReadLink(walk.fd, name, &target)) return error;
  Prepend(target, &walk.rest);
  return !target.empty() && target[0] == '/' ? OpenRoot(&walk.fd, &walk.where) : 0;
}

// Steps into the directory `name`, which fstatat found as `entry`.
int Enter(Walk& walk, const std::string& name, const struct stat& entry) {
  const int child = openat(walk.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child < 0) return errno;
  struct stat opened;
  if (fstat(child, &opened) != 0 || opened.st_dev != entry.st_dev ||
      opened.st_ino != entry.st_ino) {
    close(child);
    return EAGAIN;  // replaced between the look and the open
  }
  close(walk.fd);
  walk.fd = child;
  walk.where = Join(walk.where, name);
  return 0;
}

bool OnProc(int fd) {
  struct statfs fs;
  return fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

void Fault(CheckedDir* dir, std::string why, std::string at) {
  dir->fault = std::move(why);
  dir->fault_at = std::move(at);
}

// The symlink `name` on the way: a fault unless root made it (or, at the
// last name, unless it may be followed at all); else the walk goes on
// through its target, or, for a link of /proc, opens it as it leads.
int TakeLink(Walk& walk, const std::string& name, bool last, LeafLink leaf_link,
             const struct stat& entry, CheckedDir* dir) {
  const std::string link = Join(walk.where, name);
  if (last && leaf_link == LeafLink::kRefuse) {
    Fault(dir, "is a symlink, which a run as root does not follow", "");
  } else if (entry.st_uid != 0) {
    Fault(dir, link + " is a symlink owned by uid " + std::to_string(entry.st_uid), link);
  } else if (last && OnProc(walk.fd)) {
    dir->kernel_link = true;
  } else {
    if (int error = FollowLink(walk, name)) return error;
    if (walk.rest.empty()) walk.rest.emplace_back(".");
    if (last) walk.fold_leaf = false;
  }
  return 0;
}

// Looks at `*name` in the open directory; the path's own last name that is
// not there as written is matched but for case, as DOS names are.
bool LookAt(Walk& walk, bool last, std::string* name, struct stat* entry, CheckedDir* dir) {
  if (fstatat(walk.fd, name->c_str(), entry, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != ENOENT || !last || !walk.fold_leaf) return false;
  const std::string match = MatchIgnoringCase(walk.fd, *name, false).value_or("");
  if (match.empty() || fstatat(walk.fd, match.c_str(), entry, AT_SYMLINK_NOFOLLOW) != 0) {
    errno = ENOENT;
    return false;
  }
  *name = dir->case_match = match;
  return true;
}

}  // namespace

std::optional<std::string> MatchIgnoringCase(int dir, std::string_view name, bool want_dir) {
  const int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* stream = fd < 0 ? nullptr : fdopendir(fd);
  if (stream == nullptr) {
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  std::optional<std::string> best;
  while (const dirent* entry = readdir(stream)) {
    const std::string_view entry_name = entry->d_name;
    if (!SameIgnoringCase(entry_name, name) || (best && entry_name >= *best)) continue;
    struct stat st;
    if (want_dir && (fstatat(dir, entry->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode))) continue;
    best = std::string(entry_name);
  }
  closedir(stream);
  return best;
}

CheckedDir::~CheckedDir() {
  if (fd >= 0) close(fd);
}

int CheckedDir::Release() {
  const int released = fd;
  fd = -1;
  return released;
}

std::string RootTrustFaultOf(unsigned mode, unsigned owner, unsigned group) {
  if (geteuid() != 0) return {};
  std::string fault;
  if (owner != 0) fault = "owned by uid " + std::to_string(owner);
  // Root's own group (gid 0) may write it too: root chose who is in it, as
  // sudo trusts a sudoers file that group 0 may write.
  if ((mode & S_IWOTH) != 0 || ((mode & S_IWGRP) != 0 && group != 0)) {
    fault += (fault.empty() ? "" : " and ") + std::string("writable by group or others");
  }
  return fault;
}

bool SafeEntry(unsigned dir_mode, unsigned dir_owner, unsigned dir_group, unsigned owner,
               const std::string& dir_path, const std::string& name, std::string* why) {
  // Root's own group may write it too, as it may a file of root's.
  const bool others_write =
      (dir_mode & S_IWOTH) != 0 || ((dir_mode & S_IWGRP) != 0 && dir_group != 0);
  if (dir_owner != 0) {
    *why = dir_path + " is owned by uid " + std::to_string(dir_owner);
  } else if (!others_write || ((dir_mode & S_ISVTX) && owner == 0)) {
    return true;
  } else if (dir_mode & S_ISVTX) {
    *why = dir_path + " is writable by group or others and holds " + name + " of uid " +
           std::to_string(owner);
  } else {
    *why = dir_path + " is writable by group or others";
  }
  return false;
}

namespace {

// What one step of the walk came to.
enum class Step { kOn, kDone };

// Takes the next name of the walk: checks the open directory for it, then
// follows it when it is a symlink, steps into it when it is a directory on
// the way, or ends the walk at it. Returns 0 or an errno value.
int TakeName(Walk& walk, LeafLink leaf_link, CheckedDir* dir, Step* step) {
  std::string name = walk.rest.front();
  walk.rest.pop_front();
  const bool last = walk.rest.empty();
  struct stat here, entry;
  if (fstat(walk.fd, &here) != 0) return errno;
  const bool exists = LookAt(walk, last, &name, &entry, dir);
  if (!exists && errno != ENOENT) return errno;
  std::string why;
  *step = Step::kDone;
  // A missing entry would be root's new file.
  if (!SafeEntry(here.st_mode, here.st_uid, here.st_gid, exists ? entry.st_uid : 0, walk.where,
                 name, &why)) {
    Fault(dir, why, walk.where);
    return 0;
  }
  if (!exists && !last) return ENOENT;
  const bool link = exists && S_ISLNK(entry.st_mode);
  if (link && (!last || leaf_link != LeafLink::kReplace)) {
    if (int error = TakeLink(walk, name, last, leaf_link, entry, dir)) return error;
    if (!dir->fault.empty()) return 0;
    if (!(last && dir->kernel_link)) {
      *step = Step::kOn;
      return 0;
    }
  }
  if (last) {
    dir->leaf = name;
    dir->where = walk.where;
    dir->shared =
        (here.st_mode & S_IWOTH) != 0 || ((here.st_mode & S_IWGRP) != 0 && here.st_gid != 0);
    dir->fd = walk.fd;
    walk.fd = -1;
    return 0;
  }
  *step = Step::kOn;
  return Enter(walk, name, entry);
}

}  // namespace

int WalkCheckedPath(const std::string& host_path, LeafLink leaf_link, CheckedDir* dir,
                    LeafCase leaf_case) {
  Walk walk;
  walk.fold_leaf = leaf_case == LeafCase::kDos;
  if (host_path.empty() || host_path[0] != '/') {
    const std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
    if (!cwd) return errno;
    Prepend(host_path, &walk.rest);
    Prepend(cwd.get(), &walk.rest);
  } else {
    Prepend(host_path, &walk.rest);
  }
  if (walk.rest.empty()) walk.rest.emplace_back(".");
  if (int error = OpenRoot(&walk.fd, &walk.where)) return error;
  Step step = Step::kOn;
  while (step == Step::kOn) {
    if (int error = TakeName(walk, leaf_link, dir, &step)) return error;
  }
  return 0;
}

}  // namespace ks
