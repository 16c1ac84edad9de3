#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>

#include "checked_path.h"
#include "found_open.h"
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

// The directory that holds `path` and the name in it, for a run that is
// not root's.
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

int FileIdAt(const FoundFile& name, std::optional<FileId>* id) {
  id->reset();
  if (name.error != 0 || !name.fault.empty()) return 0;
  struct stat st;
  const bool found = name.way ? fstatat(name.way->dir.fd, name.way->dir.leaf.c_str(), &st, 0) == 0
                              : stat(name.host_path.c_str(), &st) == 0;
  if (!found) {
    if (errno == ENOENT || errno == ENOTDIR) return 0;
    NoteFileError(name.dos_name, name.host_path, errno);
    return DosErrorFromErrno(errno);
  }
  *id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return 0;
}

// The directory a replacement is made in, and the name in it that the new
// file replaces.
struct DosFile::Replacement {
  int dir_fd = -1;
  std::string leaf;
};

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
  Abandon();
}

int DosFile::Fail(int errno_value) {
  NoteFileError(found_.dos_name, found_.host_path, errno_value);
  return DosErrorFromErrno(errno_value);
}

// The helpers of the opens and the replacement.
struct DosFile::HostSide {
  static int FailOnTheWay(DosFile& file, int errno_value);
  static int Refuse(DosFile& file, std::string_view reason);
  static int FailedOpen(DosFile& file, int flags, const WayRefusal& refusal);
  static int WaitForWriter(DosFile& file, int fd, const struct stat& was, int* error);
  static int Ready(DosFile& file, int fd, const struct stat& st, bool for_writing, int* error);
  static int OpenDirectory(DosFile& file);
  static int CreateInDirectory(DosFile& file);
  static int OpenDeviceInPlace(DosFile& file);
  static int CheckReplaceable(DosFile& file, const struct stat& st, bool link);
  static int BeginReplacement(DosFile& file, const struct stat* old);
  static int SyncDirectory(DosFile& file);
};

// A directory on the way that is gone is "path not found".
int DosFile::HostSide::FailOnTheWay(DosFile& file, int errno_value) {
  if (errno_value != ENOENT) return file.Fail(errno_value);
  NoteFileError(file.found_.dos_name, file.found_.host_path, ENOENT);
  return kPathNotFound;
}

int DosFile::HostSide::Refuse(DosFile& file, std::string_view reason) {
  NoteFailure(file.found_, reason);
  return kAccessDenied;
}

// A write refused to a file without its owner-write bit is refused by the
// DOS read-only attribute, and says so; the look at the name only chooses
// the words.
int DosFile::HostSide::FailedOpen(DosFile& file, int flags, const WayRefusal& refusal) {
  if (!refusal.reason.empty()) {
    NoteRefusalForRoot(file.found_, refusal.reason, refusal.at);
    return kAccessDenied;
  }
  const int error = errno;
  struct stat st;
  if (error == EACCES && (flags & O_ACCMODE) != O_RDONLY && !file.found_.way &&
      stat(file.found_.host_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
    return Refuse(file, kReadOnly);
  }
  return file.Fail(error);
}

// A FIFO read as it comes waits for a writer, as a blocking open of it
// does: one is opened again through the descriptor already judged (never
// by its name), unless a writer has been and left bytes or gone already.
// A break or stop signal ends the wait. Returns the descriptor to read, or
// -1 with the failure noted in `error`.
int DosFile::HostSide::WaitForWriter(DosFile& file, int fd, const struct stat& was, int* error) {
  pollfd now{fd, POLLIN, 0};
  if (poll(&now, 1, 0) > 0) return fd;
  const int reopened =
      RetryOpenAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(fd), O_RDONLY | O_NOCTTY);
  struct stat is;
  if (reopened < 0 || fstat(reopened, &is) != 0 || was.st_ino != is.st_ino ||
      was.st_dev != is.st_dev) {
    *error = file.Fail(reopened < 0 ? errno : EAGAIN);
    if (reopened >= 0) ::close(reopened);
    return -1;
  }
  ::close(fd);
  return reopened;
}

// The open file judged on its descriptor: a directory is refused, and so is
// writing to a file marked read-only, which root's opens would otherwise
// ignore. Reads then wait as they would on a blocking descriptor. Returns
// the descriptor, or -1 with `*error` set and the file closed.
int DosFile::HostSide::Ready(DosFile& file, int fd, const struct stat& st, bool for_writing,
                             int* error) {
  *error = S_ISDIR(st.st_mode)                                ? Refuse(file, "is a directory")
           : for_writing && (st.st_mode & S_IWUSR) == 0       ? Refuse(file, kReadOnly)
           : fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ? file.Fail(errno)
                                                                    : 0;
  if (*error == 0 && !for_writing && S_ISFIFO(st.st_mode)) fd = WaitForWriter(file, fd, st, error);
  if (*error != 0 && fd >= 0) ::close(fd);
  return *error != 0 ? -1 : fd;
}

int DosFile::HostOpen(bool for_writing) {
  const int flags = (for_writing ? O_RDWR : O_RDONLY) | O_NONBLOCK;
  struct stat st;
  WayRefusal refusal;
  const int fd = OpenFound(found_, flags, &st, &refusal);
  if (fd < 0) return HostSide::FailedOpen(*this, flags, refusal);
  int error = 0;
  fd_ = HostSide::Ready(*this, fd, st, for_writing, &error);
  return error;
}

// The directory that will hold the new file: for a run as root the one its
// find checked, else the directory as named, symlinks followed.
int DosFile::HostSide::OpenDirectory(DosFile& file) {
  auto replacement = std::make_shared<Replacement>();
  if (file.found_.way) {
    replacement->dir_fd = fcntl(file.found_.way->dir.fd, F_DUPFD_CLOEXEC, 0);
    replacement->leaf = file.found_.way->dir.leaf;
    if (replacement->dir_fd < 0) return file.Fail(errno);
  } else {
    std::string directory;
    SplitLeaf(file.found_.host_path, &directory, &replacement->leaf);
    replacement->dir_fd = RetryOpenAt(AT_FDCWD, directory, O_PATH | O_DIRECTORY);
    if (replacement->dir_fd < 0) return FailOnTheWay(file, errno);
  }
  file.replacement_ = std::move(replacement);
  return 0;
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
  const int dir = file.replacement_->dir_fd;
  const char* leaf = file.replacement_->leaf.c_str();
  const bool exists = fstatat(dir, leaf, &at_name, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return file.Fail(errno);
  const bool link = exists && S_ISLNK(at_name.st_mode);
  const bool replaces = exists && (!link || fstatat(dir, leaf, &st, 0) == 0);
  if (!link) st = at_name;
  if (replaces && !link && S_ISCHR(st.st_mode)) return OpenDeviceInPlace(file);
  if (replaces) {
    if (int error = CheckReplaceable(file, st, link)) return error;
  }
  RemoveLeftovers(dir);
  const bool lends = replaces && !link && S_ISREG(st.st_mode) && st.st_nlink == 1;
  return BeginReplacement(file, lends ? &st : nullptr);
}

// Opened without blocking, so that a serial line without carrier cannot
// hang the run, and never as the controlling terminal.
int DosFile::HostSide::OpenDeviceInPlace(DosFile& file) {
  const Replacement& at = *file.replacement_;
  file.fd_ = RetryOpenAt(at.dir_fd, at.leaf, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (file.fd_ < 0) return file.Fail(errno);
  if (fcntl(file.fd_, F_SETFL, fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = file.Fail(errno);
    ::close(file.fd_);
    file.fd_ = -1;
    return error;
  }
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
  const Replacement& at = *file.replacement_;
  if (faccessat(at.dir_fd, at.leaf.c_str(), W_OK, AT_EACCESS) != 0) return file.Fail(errno);
  return 0;
}

// The new file, with the permission bits and owner of `old` when there is one.
int DosFile::HostSide::BeginReplacement(DosFile& file, const struct stat* old) {
  const int fd = MakeNewFile(file.replacement_->dir_fd, 0666, &file.temp_path_);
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

// The rename is durable only once the directory that holds it is on the
// disk; a failure of that says so, as the new file is in place already.
int DosFile::HostSide::SyncDirectory(DosFile& file) {
  const int dir = RetryOpenAt(file.replacement_->dir_fd, ".", O_RDONLY | O_DIRECTORY);
  const int error = dir < 0 || fsync(dir) != 0 ? errno : 0;
  if (dir >= 0) ::close(dir);
  if (error == 0) return 0;
  NoteFailure(file.found_, std::string("in place, but the sync of its directory failed, so it may "
                                       "not survive a crash: ") +
                               std::strerror(error));
  return DosErrorFromErrno(error);
}

// Renames the whole new file over the old name, then makes the rename
// itself durable.
int DosFile::HostReplace() {
  const Replacement& at = *replacement_;
  if (renameat(at.dir_fd, temp_path_.c_str(), at.dir_fd, at.leaf.c_str()) != 0) {
    return HostSide::FailOnTheWay(*this, errno);
  }
  temp_path_.clear();
  return HostSide::SyncDirectory(*this);
}

void DosFile::Abandon() {
  if (!replacement_) return;
  if (!temp_path_.empty()) unlinkat(replacement_->dir_fd, temp_path_.c_str(), 0);
  temp_path_.clear();
  ::close(replacement_->dir_fd);
  replacement_.reset();
}

std::optional<FileId> DosFile::Id() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string DosFile::RootTrustFault() const {
  struct stat st;
  if (geteuid() != 0 || fstat(fd_, &st) != 0) return {};
  return RootDistrust(fd_, st);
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
    NoteFileError(found_.dos_name, found_.host_path, errno);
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
