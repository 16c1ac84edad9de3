// DOS files on the host (names as dos_path.h reads them). The same
// interface on Windows (dos_files_win.cc), where the read-only attribute and
// the error numbers are the system's own; what follows is the POSIX side.
//
// The DOS read-only attribute is a file without its owner-write bit: opening
// it for writing is refused with 5, also for root. Every operation returns 0
// or a DOS error number, noting why it failed for the standard-error report;
// callers stop with CheckIo. A wait in an open, read or write that a break or
// stop signal interrupts ends the program as that signal does.
//
// Creating a file never cuts the old one: the new bytes go to a new file in
// the same directory, which Close flushes to the disk and renames over the
// old name only when it is whole, so a failure or a crash at any moment
// leaves the old file as it was and a concurrent reader sees one or the
// other, never a mix. A symlink at the name is replaced, not written
// through, and lends the new file nothing; the permission bits of a regular
// file at the name stay, less any set-ID or execute bit, and so does its
// owner where allowed. A run as root works only through directories checked
// from "/" (checked_path.h): the new file is made, written and renamed in
// the directory that was checked. New files that killed runs of the same
// account left beside the name are removed.
// A character device (/dev/null) is written in place; a FIFO, socket, block
// device or directory is refused with 5 without being opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos_path.h"

struct stat;

namespace ks {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotOpen = 103;

// The DOS error number nearest to an errno value.
int DosErrorFromErrno(int errno_value);

// Whether two names stand for the same existing file (device and inode),
// symlinks followed; false when either cannot be found.
bool SameFile(std::string_view dos_name, std::string_view other_dos_name);

// Notes `reason` as why `dos_name` is refused, with the host path the name
// stands for, for the standard-error report.
void NoteRefusal(std::string_view dos_name, std::string_view reason);

// How a run as root takes a symlink at the name it opens; other runs follow
// every symlink.
enum class LinkAtName {
  kFollowRootsOwn,  // followed when root made it, its target checked too
  kRefuse,          // refused with 5
};

// An open file of bytes. Closed without checks when destroyed.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  int OpenRead(std::string_view dos_name);       // existing file, read only
  // An existing file, read and write.
  int OpenReadWrite(std::string_view dos_name,
                    LinkAtName link = LinkAtName::kFollowRootsOwn);
  // A new file, read and write, that replaces the old one at Close.
  int Create(std::string_view dos_name);
  // Ends a replacement by flushing and renaming the new file over the old
  // one; the descriptor is released even when that fails, and the new file
  // is then removed, as it is after any failed write.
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
  int Open(std::string_view dos_name, int flags,
           LinkAtName link = LinkAtName::kFollowRootsOwn);
  // Notes a failure (an errno value; on Windows its error code) and
  // returns its DOS number.
  int Fail(int system_error);
  int FailOnTheWay(int system_error);
  int Refuse(std::string_view reason);  // notes why, returns 5
  int OpenChecked(int flags, LinkAtName link, int* fd);
  int OpenDirectory();
  void CloseDirectory();
  int CreateInDirectory();
  void RemoveLeftovers();
  int OpenDeviceInPlace();
  int CheckReplaceable(const struct stat& st, bool link);
  int BeginReplacement(const struct stat* old);
  int Finish();               // the end of a replacement: sync, rename
  void Abandon();             // removes an unfinished replacement
  int fd_ = -1;
  std::string dos_name_;
  std::string host_path_;
  // The new file while it replaces host_path_: on POSIX its name in dir_fd_,
  // the directory that holds leaf_, the name it replaces.
  std::string temp_path_;
  int dir_fd_ = -1;
  std::string leaf_;
  int write_error_ = 0;    // the first failed write since the open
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
