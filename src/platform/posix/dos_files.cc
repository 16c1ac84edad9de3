#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console.h"
#include "file_failure.h"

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

// A file of this account's without its owner-write bit: the read-only
// attribute is why an open for writing was denied.
bool OwnReadOnly(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & S_IWUSR) == 0;
}

// The directory that holds `path`.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a new file beside `path` that no one else has opened, with `mode`
// less the umask. Returns its descriptor or -1 with errno set.
int MakeNewFile(const std::string& path, mode_t mode, std::string* new_path) {
  static unsigned serial = 0;
  const std::string dir = DirectoryOf(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *new_path = dir + "/.ks-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".new";
    const int fd = RetryOpen(*new_path, O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

// The helpers of Create, which look at what stands at the name.
struct DosFile::HostSide {
  static int OpenDeviceInPlace(DosFile& file);
  static int CheckReplaceable(DosFile& file, const struct stat& st, bool link);
  static int BeginReplacement(DosFile& file, const struct stat* old);
};

int DosFile::HostOpen(bool for_writing) {
  const int fd = RetryOpen(host_path_, for_writing ? O_RDWR : O_RDONLY);
  if (fd < 0 && errno == EACCES && for_writing && OwnReadOnly(host_path_)) {
    NoteFileFailure(dos_name_, host_path_, kReadOnly);
    return kAccessDenied;
  }
  if (fd < 0) return Fail(errno);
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
    NoteFileFailure(dos_name_, host_path_, refusal);
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  return 0;
}

// The old file is looked at, never opened: a character device is the only
// thing written in place (without blocking on a modem line); for the rest
// the new file takes the old one's permission bits and owner, or 0666 less
// the umask when there is none.
int DosFile::HostCreate() {
  struct stat at_name, st;
  const bool exists = lstat(host_path_.c_str(), &at_name) == 0;
  if (!exists && errno != ENOENT) return Fail(errno);
  const bool link = exists && S_ISLNK(at_name.st_mode);
  const bool replaces = exists && (!link || stat(host_path_.c_str(), &st) == 0);
  if (!link) st = at_name;
  if (replaces && !link && S_ISCHR(st.st_mode)) return HostSide::OpenDeviceInPlace(*this);
  if (replaces) {
    if (int error = HostSide::CheckReplaceable(*this, st, link)) return error;
  }
  return HostSide::BeginReplacement(*this, replaces && S_ISREG(st.st_mode) ? &st : nullptr);
}

int DosFile::HostSide::OpenDeviceInPlace(DosFile& file) {
  file.fd_ = RetryOpen(file.host_path_, O_WRONLY | O_NONBLOCK);
  if (file.fd_ < 0) return file.Fail(errno);
  fcntl(file.fd_, F_SETFL, fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// What a symlink leads to is never opened, so only a directory behind one
// is refused; at the name itself only a regular file may be replaced, and
// only when it is not read-only and this account may write it.
int DosFile::HostSide::CheckReplaceable(DosFile& file, const struct stat& st, bool link) {
  const char* refusal = Unsuitable(st.st_mode);
  if (refusal != nullptr && (S_ISDIR(st.st_mode) || !link)) {
    NoteFileFailure(file.dos_name_, file.host_path_, refusal);
    return kAccessDenied;
  }
  if (!S_ISREG(st.st_mode)) return 0;
  if ((st.st_mode & S_IWUSR) == 0) {
    NoteFileFailure(file.dos_name_, file.host_path_, kReadOnly);
    return kAccessDenied;
  }
  if (faccessat(AT_FDCWD, file.host_path_.c_str(), W_OK, AT_EACCESS) != 0) return file.Fail(errno);
  return 0;
}

// The new file, with the permission bits and owner of `old` when there is one.
int DosFile::HostSide::BeginReplacement(DosFile& file, const struct stat* old) {
  const int fd = MakeNewFile(file.host_path_, 0666, &file.temp_path_);
  if (fd < 0) {
    file.temp_path_.clear();
    // ENOENT here means the directory itself is gone.
    if (errno != ENOENT) return file.Fail(errno);
    NoteFileError(file.dos_name_, file.host_path_, ENOENT);
    return kPathNotFound;
  }
  file.fd_ = fd;
  if (old == nullptr) return 0;
  if (fchmod(fd, old->st_mode & 07777) != 0) {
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
  if (rename(temp_path_.c_str(), host_path_.c_str()) != 0) return Fail(errno);
  temp_path_.clear();
  const int dir = RetryOpen(DirectoryOf(host_path_), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return 0;
}

void DosFile::Abandon() {
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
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
