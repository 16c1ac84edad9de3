// DOS files on a Linux host.
//
// A configured name is a DOS path: "\" and "/" both separate directories; a
// drive letter "X:" maps to the host directory that KSUMMA_DRIVES names for
// it (e.g. "C=/srv/bbs;D=/mnt/d"), and an unmapped drive is "path not found";
// a name without a drive is a host path, rooted when it starts with a
// separator, else relative to the current directory. Only the first 79
// characters are used. A component that does not exist as written is matched
// case-insensitively in its directory, as names are on DOS.
//
// The DOS read-only attribute is a file without its owner-write bit: opening
// it for writing is refused with 5, also for root. Every operation returns 0
// or a DOS error number; callers stop with CheckIo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotOpen = 103;

inline constexpr std::size_t kMaxNameLength = 79;

// The DOS error number nearest to an errno value.
int DosErrorFromErrno(int errno_value);

// Maps a DOS name to the host path it stands for. Returns 0 or a DOS error
// (3 for an unmapped drive or a missing directory on the way).
// An empty name is 2; ".." above a drive's root is 3, as on DOS.
int ResolveDosPath(std::string_view dos_name, std::string* host_path);

// An open file of bytes. Closed without checks when destroyed.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  int OpenRead(std::string_view dos_name);       // existing file, read only
  int OpenReadWrite(std::string_view dos_name);  // existing file, read and write
  int Create(std::string_view dos_name);         // create or truncate, read and write
  int Close();

  int Seek(std::uint64_t offset);
  int Size(std::uint64_t* size);
  // Reads up to `size` bytes; `got` tells how many arrived (0 at the end).
  int Read(void* buffer, std::size_t size, std::size_t* got);
  // Reads exactly `size` bytes; fewer is 100, read past end.
  int ReadExact(void* buffer, std::size_t size);
  int WriteAll(const void* buffer, std::size_t size);

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int Open(std::string_view dos_name, int flags);
  int fd_ = -1;
};

// One buffered text file written with CR LF line ends; every write reports
// whether the bytes so far could be stored. After a failed flush every later
// call reports that error; Close still closes the file.
class TextWriter {
 public:
  static constexpr std::size_t kBufferSize = 16 * 1024;

  int Create(std::string_view dos_name);
  int Write(std::string_view text);
  int WriteLn(std::string_view text = {});
  int Close();  // flushes, then closes

 private:
  int Flush();
  DosFile file_;
  std::string buffer_;
  int error_ = 0;  // the first failed flush, reported until Close
};

}  // namespace ks
