// DOS files on Windows. The read-only attribute is the file attribute, and
// error numbers are Windows' own, which are DOS's, but for a full disk (101)
// and end of file (100). A file that replaces another is written to a new
// file in the same directory, flushed to the disk and put in the old one's
// place with ReplaceFileW (which keeps its attributes and security), or
// MoveFileExW where there is none or a link stands at the name; a device
// (NUL, COM1) is written in place, a pipe or directory refused with 5.
#include "dos_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "file_failure.h"
#include "win_text.h"

namespace ks {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kMaxTransfer = 0x40000000;
constexpr char kReadOnly[] = "marked read-only (the file's read-only attribute)";

// The DOS error number of a Windows error code; never 0.
int DosError(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskFull;
    case ERROR_HANDLE_EOF:
      return kReadPastEnd;
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return kAccessDenied;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kPathNotFound;  // as DOS answers for a name it cannot hold
    default:
      return error > 0 && error < 100 ? static_cast<int>(error) : kGeneralFailure;
  }
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// What stands at a path, links followed, looked at without opening it for
// reading or writing.
struct Probe {
  DWORD error = 0;  // 0 when something is there
  DWORD type = FILE_TYPE_UNKNOWN;
  BY_HANDLE_FILE_INFORMATION info{};
};

Probe ProbePath(const std::wstring& path) {
  Probe probe;
  HANDLE handle = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    probe.error = GetLastError();
    return probe;
  }
  probe.type = GetFileType(handle);
  if (probe.type == FILE_TYPE_DISK && !GetFileInformationByHandle(handle, &probe.info)) {
    probe.error = GetLastError();
  }
  CloseHandle(handle);
  return probe;
}

bool IsDirectory(const Probe& probe) {
  return probe.type == FILE_TYPE_DISK &&
         (probe.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(const Probe& probe) {
  return probe.type == FILE_TYPE_DISK &&
         (probe.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The directory part of a path with its separator, empty for none.
std::wstring DirectoryOf(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// The full path of a name; ReplaceFileW needs one (Wine's refuses a relative one).
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  return full;
}

// A new file beside `path` that no one else has opened; its handle, or
// INVALID_HANDLE_VALUE with the last error set.
HANDLE MakeNewFile(const std::wstring& path, std::wstring* new_path) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *new_path = DirectoryOf(path) + L".ks-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(serial++) + L".new";
    HANDLE handle = CreateFileW(new_path->c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

int FileIdAt(const FoundFile& name, std::optional<FileId>* id) {
  id->reset();
  if (name.error != 0) return 0;
  const Probe probe = ProbePath(WideFromUtf8(name.host_path));
  if (probe.error == ERROR_FILE_NOT_FOUND || probe.error == ERROR_PATH_NOT_FOUND) return 0;
  if (probe.error != 0) {
    NoteFailure(name, WindowsErrorText(probe.error));
    return DosError(probe.error);
  }
  if (probe.type == FILE_TYPE_DISK) *id = IdOf(probe.info);
  return 0;
}

DosFile::~DosFile() {
  if (fd_ >= 0) _close(fd_);
  Abandon();
}

int DosFile::Fail(int system_error) {
  const auto error = static_cast<DWORD>(system_error);
  NoteFailure(found_, WindowsErrorText(error));
  return DosError(error);
}

// Helpers that hand a handle to the C runtime or look at the old file.
struct DosFile::HostSide {
  static int Adopt(DosFile& file, HANDLE handle, int mode);
  static int OpenDeviceInPlace(DosFile& file);
  static int CheckReplaceable(DosFile& file, const std::wstring& path, const Probe& probe);
};

// The handle as the file's descriptor; closed when no descriptor is free.
int DosFile::HostSide::Adopt(DosFile& file, HANDLE handle, int mode) {
  file.fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode);
  if (file.fd_ >= 0) return 0;
  CloseHandle(handle);
  NoteFailure(file.found_, "no file descriptor is free");
  return kTooManyOpenFiles;
}

// The file is opened first and judged on its handle: the read-only
// attribute refuses writing (5). A directory fails the open, and a look at
// the name then only chooses the words of the refusal.
int DosFile::HostOpen(bool for_writing) {
  const std::wstring path = WideFromUtf8(found_.host_path);
  const DWORD access = for_writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    if (for_writing && disk && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      CloseHandle(handle);  // the system may let an administrator write it
      NoteFailure(found_, kReadOnly);
      return kAccessDenied;
    }
    return HostSide::Adopt(*this, handle, for_writing ? _O_RDWR : _O_RDONLY);
  }
  const DWORD error = GetLastError();
  const Probe probe = error == ERROR_ACCESS_DENIED ? ProbePath(path) : Probe{};
  const char* refusal = IsDirectory(probe)                 ? "is a directory"
                        : for_writing && IsReadOnly(probe) ? kReadOnly
                                                           : nullptr;
  if (refusal == nullptr) return Fail(static_cast<int>(error));
  NoteFailure(found_, refusal);
  return kAccessDenied;
}

// The old file is looked at, and opened for writing only to learn whether
// this account may; a character device is written in place.
int DosFile::HostCreate() {
  const std::wstring path = WideFromUtf8(found_.host_path);
  const Probe probe = ProbePath(path);
  if (probe.error != 0 && probe.error != ERROR_FILE_NOT_FOUND) {
    return Fail(static_cast<int>(probe.error));
  }
  if (probe.error == 0) {
    if (probe.type == FILE_TYPE_CHAR) return HostSide::OpenDeviceInPlace(*this);
    if (int error = HostSide::CheckReplaceable(*this, path, probe)) return error;
  }
  std::wstring new_path;
  HANDLE handle = MakeNewFile(path, &new_path);
  if (handle == INVALID_HANDLE_VALUE) return Fail(static_cast<int>(GetLastError()));
  temp_path_ = Utf8FromWide(new_path);
  const int error = HostSide::Adopt(*this, handle, _O_RDWR);
  if (error != 0) Abandon();
  return error;
}

int DosFile::HostSide::CheckReplaceable(DosFile& file, const std::wstring& path,
                                        const Probe& probe) {
  const char* refusal = probe.type != FILE_TYPE_DISK ? "is a pipe"
                        : IsDirectory(probe)         ? "is a directory"
                        : IsReadOnly(probe)          ? kReadOnly
                                                     : nullptr;
  if (refusal != nullptr) {
    NoteFailure(file.found_, refusal);
    return kAccessDenied;
  }
  HANDLE old = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (old == INVALID_HANDLE_VALUE) return file.Fail(static_cast<int>(GetLastError()));
  CloseHandle(old);
  return 0;
}

int DosFile::HostSide::OpenDeviceInPlace(DosFile& file) {
  HANDLE handle = CreateFileW(WideFromUtf8(file.found_.host_path).c_str(), GENERIC_WRITE, kShareAll,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return file.Fail(static_cast<int>(GetLastError()));
  return Adopt(file, handle, _O_WRONLY);
}

int DosFile::HostSync() {
  return FlushFileBuffers(HandleOf(fd_)) ? 0 : Fail(static_cast<int>(GetLastError()));
}

int DosFile::HostClose(int error) {
  const int fd = fd_;
  fd_ = -1;
  if (_close(fd) != 0 && error == 0) error = Fail(static_cast<int>(GetLastError()));
  return error;
}

// ReplaceFileW keeps the old file's attributes and security; a link at the
// name, or no file there, takes MoveFileExW.
int DosFile::HostReplace() {
  const std::wstring target = FullPath(WideFromUtf8(found_.host_path));
  const std::wstring written = FullPath(WideFromUtf8(temp_path_));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool plain_file =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  const bool done = plain_file ? ReplaceFileW(target.c_str(), written.c_str(), nullptr,
                                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                               : MoveFileExW(written.c_str(), target.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!done) return Fail(static_cast<int>(GetLastError()));
  temp_path_.clear();
  return 0;
}

std::optional<FileId> DosFile::Id() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (fd_ < 0 || !GetFileInformationByHandle(HandleOf(fd_), &info)) return std::nullopt;
  return IdOf(info);
}

// Who may change a file is its security descriptor's concern, which the
// system enforces for every account alike.
std::string DosFile::RootTrustFault() const { return {}; }

void DosFile::Abandon() {
  if (!temp_path_.empty()) DeleteFileW(WideFromUtf8(temp_path_).c_str());
  temp_path_.clear();
}

int DosFile::Seek(std::uint64_t offset) {
  if (!is_open()) return kFileNotOpen;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(HandleOf(fd_), to, nullptr, FILE_BEGIN)) {
    return Fail(static_cast<int>(GetLastError()));
  }
  return 0;
}

int DosFile::Size(std::uint64_t* size) {
  if (!is_open()) return kFileNotOpen;
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(HandleOf(fd_), &bytes)) return Fail(static_cast<int>(GetLastError()));
  *size = static_cast<std::uint64_t>(bytes.QuadPart);
  return 0;
}

// A pipe whose writer has gone is at its end.
int DosFile::Read(void* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  if (!is_open()) return kFileNotOpen;
  DWORD n = 0;
  const DWORD want = size > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(size);
  if (!ReadFile(HandleOf(fd_), buffer, want, &n, nullptr)) {
    const DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      return Fail(static_cast<int>(error));
    }
  }
  *got = n;
  return 0;
}

int DosFile::WriteAll(const void* buffer, std::size_t size) {
  if (!is_open()) return kFileNotOpen;
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    const DWORD want = size > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(size);
    DWORD n = 0;
    const bool wrote = WriteFile(HandleOf(fd_), bytes, want, &n, nullptr);
    if (!wrote || n == 0) {
      write_error_ = Fail(static_cast<int>(wrote ? ERROR_DISK_FULL : GetLastError()));
      return write_error_;
    }
    bytes += n;
    size -= n;
  }
  return 0;
}

}  // namespace ks
