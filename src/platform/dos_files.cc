#include "dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

namespace ks {

namespace {

// DOS error numbers that only the errno mapping needs.
constexpr int kNotEnoughMemory = 8;
constexpr int kNotSameDevice = 17;
constexpr int kDriveNotReady = 21;
constexpr int kSeekError = 25;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kGeneralFailure = 31;
constexpr int kFileExistsError = 80;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && FoldCase(name[0]) >= 'A' && FoldCase(name[0]) <= 'Z';
}

// The host directory KSUMMA_DRIVES gives for a drive letter ("C=/srv/bbs;D=/mnt/d");
// the first entry for the letter counts, an empty one maps nothing.
std::optional<std::string> DriveRoot(char letter) {
  const char* drives = std::getenv("KSUMMA_DRIVES");
  if (drives == nullptr) return std::nullopt;
  std::string_view rest = drives;
  while (!rest.empty()) {
    std::size_t end = rest.find(';');
    std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (entry.size() >= 2 && entry[1] == '=' && FoldCase(entry[0]) == FoldCase(letter)) {
      if (entry.size() == 2) return std::nullopt;
      return std::string(entry.substr(2));
    }
  }
  return std::nullopt;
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

// Appends one component to *path: as written when it exists, else the entry
// that matches it but for case. A missing directory on the way is 3; a
// missing last component stays as written, for a create to make.
int AppendComponent(std::string* path, std::string_view part, bool last) {
  std::string as_written = JoinPath(*path, part);
  if (part == "." || part == ".." || (last ? Exists(as_written) : IsDirectory(as_written))) {
    *path = as_written;
    return 0;
  }
  std::optional<std::string> found = FindIgnoringCase(*path, part, !last);
  if (!found && !last) return kPathNotFound;
  *path = found ? JoinPath(*path, *found) : as_written;
  return 0;
}

int RetryOpen(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 when the open descriptor may be used as a file: not a directory, and
// for writing it must carry the owner-write bit (the DOS read-only attribute),
// which root's opens would otherwise ignore.
int CheckOpened(int fd, bool for_writing) {
  struct stat st;
  if (fstat(fd, &st) != 0) return DosErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  if (for_writing && (st.st_mode & S_IWUSR) == 0) return kAccessDenied;
  return 0;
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

int ResolveDosPath(std::string_view dos_name, std::string* host_path) {
  std::string_view name = dos_name.substr(0, kMaxNameLength);
  if (name.empty()) return kFileNotFound;
  const bool on_drive = HasDrive(name);
  std::string path;
  if (on_drive) {
    std::optional<std::string> root = DriveRoot(name[0]);
    if (!root || !IsDirectory(*root)) return kPathNotFound;
    path = *root;
    name.remove_prefix(2);
  } else if (IsSeparator(name[0])) {
    path = "/";
  }
  std::vector<std::string_view> parts = SplitComponents(name);
  int depth = 0;  // below the drive's root
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] != ".") depth += parts[i] == ".." ? -1 : 1;
    if (on_drive && depth < 0) return kPathNotFound;
    if (int error = AppendComponent(&path, parts[i], i + 1 == parts.size())) return error;
  }
  *host_path = path;
  return 0;
}

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

int DosFile::Open(std::string_view dos_name, int flags) {
  if (is_open()) Close();
  std::string path;
  if (int error = ResolveDosPath(dos_name, &path)) return error;
  int fd = RetryOpen(path, flags);
  if (fd < 0) return DosErrorFromErrno(errno);
  if (int error = CheckOpened(fd, (flags & O_ACCMODE) != O_RDONLY)) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

int DosFile::OpenRead(std::string_view dos_name) { return Open(dos_name, O_RDONLY); }

int DosFile::OpenReadWrite(std::string_view dos_name) { return Open(dos_name, O_RDWR); }

// An existing file is opened and checked before it is cut to nothing, so a
// read-only one keeps its bytes; a missing one is made with 0666 less umask.
int DosFile::Create(std::string_view dos_name) {
  if (is_open()) Close();
  std::string path;
  if (int error = ResolveDosPath(dos_name, &path)) return error;
  int fd = RetryOpen(path, O_RDWR);
  if (fd >= 0) {
    if (int error = CheckOpened(fd, true)) {
      ::close(fd);
      return error;
    }
  } else {
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    fd = RetryOpen(path, O_RDWR | O_CREAT, 0666);
    // ENOENT from a create means the directory itself is gone.
    if (fd < 0) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)) {
    int error = DosErrorFromErrno(errno);
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

// The descriptor is released even when close reports an error; EINTR is no
// failure, as Linux has closed it already and a retry could close another.
int DosFile::Close() {
  if (!is_open()) return kFileNotOpen;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
  return 0;
}

int DosFile::Seek(std::uint64_t offset) {
  if (!is_open()) return kFileNotOpen;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return 0;
}

int DosFile::Size(std::uint64_t* size) {
  if (!is_open()) return kFileNotOpen;
  struct stat st;
  if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int DosFile::Read(void* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  if (!is_open()) return kFileNotOpen;
  ssize_t n;
  do {
    n = ::read(fd_, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return ReadErrorFromErrno(errno);
  *got = static_cast<std::size_t>(n);
  return 0;
}

int DosFile::ReadExact(void* buffer, std::size_t size) {
  if (!is_open()) return kFileNotOpen;
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    std::size_t got = 0;
    if (int error = Read(bytes + done, size - done, &got)) return error;
    if (got == 0) return kReadPastEnd;
    done += got;
  }
  return 0;
}

int DosFile::WriteAll(const void* buffer, std::size_t size) {
  if (!is_open()) return kFileNotOpen;
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno);
    if (n == 0) return kDiskFull;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int TextWriter::Create(std::string_view dos_name) {
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  error_ = 0;
  return file_.Create(dos_name);
}

int TextWriter::Write(std::string_view text) {
  if (!file_.is_open()) return kFileNotOpen;
  if (error_ != 0) return error_;
  if (buffer_.size() + text.size() > kBufferSize) {
    if (int error = Flush()) return error;
    if (text.size() >= kBufferSize) {
      error_ = file_.WriteAll(text.data(), text.size());
      return error_;
    }
  }
  buffer_.append(text);
  return 0;
}

int TextWriter::WriteLn(std::string_view text) {
  if (int error = Write(text)) return error;
  return Write("\r\n");
}

int TextWriter::Close() {
  if (!file_.is_open()) return kFileNotOpen;
  int flushed = Flush();
  int closed = file_.Close();
  buffer_.clear();
  error_ = 0;
  return flushed != 0 ? flushed : closed;
}

// Bytes that could not be written are dropped, not retried: part of them
// may be on the disk already.
int TextWriter::Flush() {
  if (error_ != 0 || buffer_.empty()) return error_;
  error_ = file_.WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return error_;
}

}  // namespace ks
