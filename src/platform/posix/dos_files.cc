#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "checked_path.h"
#include "console.h"
#include "file_failure.h"
#include "new_files.h"

namespace ks {

namespace {

// A wait that a break or stop signal interrupted ends the program as that
// signal does, so no retry can outlast it.
void EndIfStopped() {
  if (BreakPending()) CheckBreak();
}

int RetryOpen(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR && (EndIfStopped(), true));
  return fd;
}

// Why a file of this type cannot take a bulletin or record; null for a
// regular file.
const char* Unsuitable(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISSOCK(mode)) return "is a socket";
  if (S_ISBLK(mode)) return "is a block device";
  return "is no regular file";
}

constexpr char kReadOnly[] = "marked read-only (the owner-write bit is off)";

// The directory that holds `path` and the name in it.
void SplitLeaf(const std::string& path, std::string* dir, std::string* leaf) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir->assign(1, '.');
    *leaf = path;
  } else {
    dir->assign(path, 0, slash == 0 ? 1 : slash);
    leaf->assign(path, slash + 1);
  }
  if (leaf->empty()) leaf->assign(1, '.');
}

int RetryOpenAt(int dir, const std::string& name, int flags) {
  int fd;
  do {
    fd = ::openat(dir, name.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && (EndIfStopped(), true));
  return fd;
}

constexpr char kLinkNotFollowed[] = "is a symlink, which a run as root does not follow";

int ReadErrorFromErrno(int errno_value) {
  return errno_value == EIO ? kReadFault : DosErrorFromErrno(errno_value);
}

}  // namespace

// Failures the DOS programs knew keep their numbers. The rest go to the DOS
// extended error of the same meaning, so a report names the kind of fault:
// an I/O error is a write fault (29; reads say 30 themselves), a missing
// device "drive not ready" (21), a name the host file system cannot hold
// (vfat and ntfs mounts refuse some bytes) "path not found" as DOS answers
// for bad characters, and anything unforeseen "general failure" (31). Never
// 0, so a failure can never pass for success.
int DosErrorFromErrno(int errno_value) {
  struct Mapping {
    int errno_value;
    int dos_error;
  };
  static constexpr Mapping kMappings[] = {
      {ENOENT, kFileNotFound},     {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound},
      {ELOOP, kPathNotFound},      {EINVAL, kPathNotFound},     {EILSEQ, kPathNotFound},
      {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles}, {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},      {EISDIR, kAccessDenied},     {EROFS, kAccessDenied},
      {ETXTBSY, kAccessDenied},    {EBUSY, kAccessDenied},      {EAGAIN, kAccessDenied},
      {ENOMEM, kNotEnoughMemory},  {EXDEV, kNotSameDevice},     {ENXIO, kDriveNotReady},
      {ENODEV, kDriveNotReady},    {ENOMEDIUM, kDriveNotReady}, {ESPIPE, kSeekError},
      {EIO, kWriteFault},          {EEXIST, kFileExistsError},  {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},         {EFBIG, kDiskFull},          {EBADF, kFileNotOpen},
  };
  for (const Mapping& mapping : kMappings) {
    if (mapping.errno_value == errno_value) return mapping.dos_error;
  }
  return kGeneralFailure;
}

bool SameFile(const ResolvedName& one, const ResolvedName& other) {
  struct stat st, other_st;
  return one.error == 0 && other.error == 0 && stat(one.host_path.c_str(), &st) == 0 &&
         stat(other.host_path.c_str(), &other_st) == 0 && st.st_dev == other_st.st_dev &&
         st.st_ino == other_st.st_ino;
}

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
  Abandon();
}

int DosFile::Fail(int errno_value) {
  NoteFileError(dos_name_, host_path_, errno_value);
  return DosErrorFromErrno(errno_value);
}

// The helpers of the opens, which walk a root run's way and look at what
// stands at the name.
struct DosFile::HostSide {
  static int FailOnTheWay(DosFile& file, int errno_value);
  static int Refuse(DosFile& file, std::string_view reason);
  static int OpenChecked(DosFile& file, int flags, LinkAtName link, int* fd);
  static int OpenAsNamed(DosFile& file, int flags, int* fd);
  static int OpenDirectory(DosFile& file);
  static int CreateInDirectory(DosFile& file);
  static int OpenDeviceInPlace(DosFile& file);
  static int CheckReplaceable(DosFile& file, const struct stat& st, bool link);
  static int BeginReplacement(DosFile& file, const struct stat* old);
};

// A directory on the way that is gone is "path not found".
int DosFile::HostSide::FailOnTheWay(DosFile& file, int errno_value) {
  if (errno_value != ENOENT) return file.Fail(errno_value);
  NoteFileError(file.dos_name_, file.host_path_, ENOENT);
  return kPathNotFound;
}

int DosFile::HostSide::Refuse(DosFile& file, std::string_view reason) {
  NoteFileFailure(file.dos_name_, file.host_path_, reason);
  return kAccessDenied;
}

// A run as root opens the name in the directory its checked walk ends in,
// never through a symlink that could have been put there since.
int DosFile::HostSide::OpenChecked(DosFile& file, int flags, LinkAtName link, int* fd) {
  CheckedDir dir;
  const LeafLink leaf_link = link == LinkAtName::kRefuse ? LeafLink::kRefuse : LeafLink::kFollow;
  if (int error = WalkCheckedPath(file.host_path_, leaf_link, &dir)) {
    return FailOnTheWay(file, error);
  }
  if (!dir.fault.empty()) return Refuse(file, dir.fault);
  *fd = RetryOpenAt(dir.fd, dir.leaf, dir.kernel_link ? flags : flags | O_NOFOLLOW);
  if (*fd < 0) return errno == ELOOP ? Refuse(file, kLinkNotFollowed) : file.Fail(errno);
  if (!dir.shared) return 0;
  // In a shared directory only a file of root's is safe from the others.
  struct stat st;
  const int error = fstat(*fd, &st) != 0 ? file.Fail(errno) : 0;
  std::string why;
  if (error == 0 && SafeEntry(S_ISVTX | S_IWOTH, 0, st.st_uid, dir.where, dir.leaf, &why)) return 0;
  ::close(*fd);
  return error != 0 ? error : Refuse(file, why);
}

// Any other run opens the name as it stands, symlinks followed. A write
// refused to a file without its owner-write bit is refused by the DOS
// read-only attribute, and says so.
int DosFile::HostSide::OpenAsNamed(DosFile& file, int flags, int* fd) {
  *fd = RetryOpen(file.host_path_, flags);
  if (*fd >= 0) return 0;
  const int error = errno;
  struct stat st;
  if (error == EACCES && (flags & O_ACCMODE) != O_RDONLY &&
      stat(file.host_path_.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
    return Refuse(file, kReadOnly);
  }
  return file.Fail(error);
}

int DosFile::HostOpen(bool for_writing, LinkAtName link) {
  const int flags = for_writing ? O_RDWR : O_RDONLY;
  int fd = -1;
  if (geteuid() == 0) {
    if (int error = HostSide::OpenChecked(*this, flags, link, &fd)) return error;
  } else if (int error = HostSide::OpenAsNamed(*this, flags, &fd)) {
    return error;
  }
  struct stat st;
  const char* refusal = nullptr;
  if (fstat(fd, &st) != 0) {
    const int error = Fail(errno);
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) refusal = "is a directory";
  // The read-only attribute, which root's opens would otherwise ignore.
  if (for_writing && (st.st_mode & S_IWUSR) == 0) refusal = kReadOnly;
  if (refusal != nullptr) {
    ::close(fd);
    return HostSide::Refuse(*this, refusal);
  }
  fd_ = fd;
  return 0;
}

// The directory that will hold the new file: for a run as root the end of
// a checked walk, else the directory as named, symlinks followed.
int DosFile::HostSide::OpenDirectory(DosFile& file) {
  if (geteuid() == 0) {
    CheckedDir dir;
    if (int error = WalkCheckedPath(file.host_path_, LeafLink::kReplace, &dir)) {
      return FailOnTheWay(file, error);
    }
    if (!dir.fault.empty()) return Refuse(file, dir.fault);
    file.leaf_ = dir.leaf;
    file.dir_fd_ = dir.Release();
    return 0;
  }
  std::string directory;
  SplitLeaf(file.host_path_, &directory, &file.leaf_);
  file.dir_fd_ = RetryOpen(directory, O_PATH | O_DIRECTORY);
  return file.dir_fd_ < 0 ? FailOnTheWay(file, errno) : 0;
}

int DosFile::HostCreate() {
  int error = HostSide::OpenDirectory(*this);
  if (error == 0) error = HostSide::CreateInDirectory(*this);
  if (error != 0 || temp_path_.empty()) Abandon();  // a device keeps no directory
  return error;
}

// The old file is looked at, never opened: a character device is the only
// thing written in place (without blocking on a modem line). The new file
// takes the permission bits (never a set-ID or execute bit) and the owner of
// a regular file at the name, but nothing of what a symlink or a second
// hard link leads to; else it has 0666 less the umask.
int DosFile::HostSide::CreateInDirectory(DosFile& file) {
  struct stat at_name, st;
  const char* leaf = file.leaf_.c_str();
  const bool exists = fstatat(file.dir_fd_, leaf, &at_name, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return file.Fail(errno);
  const bool link = exists && S_ISLNK(at_name.st_mode);
  const bool replaces = exists && (!link || fstatat(file.dir_fd_, leaf, &st, 0) == 0);
  if (!link) st = at_name;
  if (replaces && !link && S_ISCHR(st.st_mode)) return OpenDeviceInPlace(file);
  if (replaces) {
    if (int error = CheckReplaceable(file, st, link)) return error;
  }
  RemoveLeftovers(file.dir_fd_);
  const bool lends = replaces && !link && S_ISREG(st.st_mode) && st.st_nlink == 1;
  return BeginReplacement(file, lends ? &st : nullptr);
}

int DosFile::HostSide::OpenDeviceInPlace(DosFile& file) {
  file.fd_ = RetryOpenAt(file.dir_fd_, file.leaf_, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  if (file.fd_ < 0) return file.Fail(errno);
  fcntl(file.fd_, F_SETFL, fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// What a symlink leads to is never opened, so only a directory behind one
// is refused; at the name itself only a regular file may be replaced, and
// only when it is not read-only and this account may write it.
int DosFile::HostSide::CheckReplaceable(DosFile& file, const struct stat& st, bool link) {
  const char* refusal = Unsuitable(st.st_mode);
  if (refusal != nullptr && (S_ISDIR(st.st_mode) || !link)) return Refuse(file, refusal);
  if (!S_ISREG(st.st_mode)) return 0;
  if ((st.st_mode & S_IWUSR) == 0) return Refuse(file, kReadOnly);
  if (faccessat(file.dir_fd_, file.leaf_.c_str(), W_OK, AT_EACCESS) != 0) return file.Fail(errno);
  return 0;
}

// The new file, with the permission bits and owner of `old` when there is one.
int DosFile::HostSide::BeginReplacement(DosFile& file, const struct stat* old) {
  const int fd = MakeNewFile(file.dir_fd_, 0666, &file.temp_path_);
  if (fd < 0) {
    file.temp_path_.clear();
    // ENOENT here means the directory itself is gone.
    return FailOnTheWay(file, errno);
  }
  file.fd_ = fd;
  if (old == nullptr) return 0;
  if (fchmod(fd, old->st_mode & 0666) != 0) {
    const int error = file.Fail(errno);
    ::close(fd);
    file.fd_ = -1;
    file.Abandon();
    return error;
  }
  // As the old file's owner would have kept it; refused to others, who then
  // own the new file themselves.
  if (old->st_uid != geteuid() || old->st_gid != getegid()) {
    (void)!fchown(fd, old->st_uid, old->st_gid);
  }
  return 0;
}

int DosFile::HostSync() { return fsync(fd_) == 0 ? 0 : Fail(errno); }

// EINTR is no failure, as Linux has closed the descriptor already and a
// retry could close another.
int DosFile::HostClose(int error) {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR && error == 0) error = Fail(errno);
  return error;
}

// Renames the whole new file over the old name, then makes the rename
// itself durable.
int DosFile::HostReplace() {
  if (renameat(dir_fd_, temp_path_.c_str(), dir_fd_, leaf_.c_str()) != 0) return Fail(errno);
  temp_path_.clear();
  const int dir = RetryOpenAt(dir_fd_, ".", O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return 0;
}

void DosFile::Abandon() {
  if (!temp_path_.empty() && dir_fd_ >= 0) unlinkat(dir_fd_, temp_path_.c_str(), 0);
  temp_path_.clear();
  if (dir_fd_ >= 0) ::close(dir_fd_);
  dir_fd_ = -1;
}

std::string DosFile::RootTrustFault() const {
  struct stat st;
  if (geteuid() != 0 || fstat(fd_, &st) != 0) return {};
  return RootTrustFaultOf(st.st_mode, st.st_uid);
}

int DosFile::Seek(std::uint64_t offset) {
  if (!is_open()) return kFileNotOpen;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail(errno);
  return 0;
}

int DosFile::Size(std::uint64_t* size) {
  if (!is_open()) return kFileNotOpen;
  struct stat st;
  if (fstat(fd_, &st) != 0) return Fail(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int DosFile::Read(void* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  if (!is_open()) return kFileNotOpen;
  ssize_t n;
  do {
    n = ::read(fd_, buffer, size);
  } while (n < 0 && errno == EINTR && (EndIfStopped(), true));
  if (n < 0) {
    NoteFileError(dos_name_, host_path_, errno);
    return ReadErrorFromErrno(errno);
  }
  *got = static_cast<std::size_t>(n);
  return 0;
}

int DosFile::WriteAll(const void* buffer, std::size_t size) {
  if (!is_open()) return kFileNotOpen;
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) {
      EndIfStopped();
      continue;
    }
    if (n < 0 || n == 0) {
      write_error_ = Fail(n < 0 ? errno : ENOSPC);
      return write_error_;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace ks
