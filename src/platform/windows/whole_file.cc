// Files read whole on Windows: opened sharing reading, writing and removal
// (so that the board's emulator is never locked out), judged on the handle
// (a file on a disk, not a directory, within the limit) and read from it.
// Windows has no run as root, so no owner is checked.
#include "whole_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "dos_error.h"
#include "win_text.h"

namespace ks {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// FILETIME counts 100 ns from 1601; the stamp counts ns from 1970.
constexpr std::int64_t kTicksTo1970 = 116444736000000000;

// Windows' error codes below 100 are DOS's own.
int DosErrorOf(DWORD error) {
  switch (error) {
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kPathNotFound;
    default:
      return error > 0 && error < 100 ? static_cast<int>(error) : kGeneralFailure;
  }
}

// A file or folder that is not there is told in the C runtime's words, as
// a reader of such files has always told it; other failures in Windows' own.
int Failed(DWORD error, std::string* why) {
  const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  *why = missing ? std::strerror(ENOENT) : WindowsErrorText(error);
  return DosErrorOf(error);
}

std::string LimitText(std::size_t limit) {
  return "larger than " + std::to_string(limit) + " bytes";
}

FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  const auto ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
          (ticks - kTicksTo1970) * 100};
}

// Judges the open file: a file on a disk, no directory, within `limit`.
int Judge(HANDLE file, std::size_t limit, BY_HANDLE_FILE_INFORMATION* info, std::string* why) {
  const DWORD type = GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    *why = type == FILE_TYPE_PIPE   ? "is a pipe"
           : type == FILE_TYPE_CHAR ? "is a character device"
                                    : "is no file on a disk";
    return kAccessDenied;
  }
  if (!GetFileInformationByHandle(file, info)) return Failed(GetLastError(), why);
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *why = "is a directory";
    return kAccessDenied;
  }
  if (((static_cast<std::uint64_t>(info->nFileSizeHigh) << 32) | info->nFileSizeLow) > limit) {
    *why = LimitText(limit);
    return kAccessDenied;
  }
  return 0;
}

// Reads to the end, refusing a file that grows past `limit` as it is read.
int ReadAll(HANDLE file, std::size_t limit, std::string* bytes, std::string* why) {
  char chunk[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) return 0;
      *why = WindowsErrorText(error);
      return kReadFault;
    }
    if (got == 0) return 0;
    if (bytes->size() + got > limit) {
      *why = LimitText(limit);
      return kAccessDenied;
    }
    bytes->append(chunk, got);
  }
}

}  // namespace

int HostReadWholeFile(const FoundFile& file, std::size_t limit, std::string* bytes,
                      FileStamp* stamp, std::string* why) {
  // Backup semantics open a directory too, for the judgement to name it.
  const HANDLE handle = CreateFileW(WideFromUtf8(file.host_path).c_str(), GENERIC_READ, kShareAll,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError(), why);
  BY_HANDLE_FILE_INFORMATION info{};
  int error = Judge(handle, limit, &info, why);
  *stamp = StampOf(info);
  if (error == 0) error = ReadAll(handle, limit, bytes, why);
  CloseHandle(handle);
  return error;
}

}  // namespace ks
