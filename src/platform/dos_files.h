// DOS files on the host (names as dos_path.h reads them). Both hosts give
// the same promises; the read-only attribute and the reasons of a failure
// are each system's own (posix/dos_files.cc, windows/dos_files.cc).
//
// The DOS read-only attribute is a file without its owner-write bit on
// POSIX, the file's read-only attribute on Windows: opening it for writing
// is refused with 5, also for root. Every operation returns 0 or a DOS
// error number, noting why it failed for the standard-error report; callers
// stop with CheckIo. A wait in an open, read or write that a break or stop
// signal interrupts ends the program as that signal does.
//
// Creating a file never cuts the old one: the new bytes go to a new file in
// the same directory, which Close flushes to the disk and puts in the old
// one's place only when it is whole, so a failure or a crash at any moment
// leaves the old file as it was and a concurrent reader sees one or the
// other, never a mix. A symlink at the name is replaced, not written
// through, and lends the new file nothing; a regular file at the name lends
// it its permission bits, less any set-ID or execute bit, and its owner
// where allowed. New files that killed runs of the same account left beside
// the name are removed.
//
// On POSIX a run as root works only through directories checked from "/"
// (posix/checked_path.h): each file is opened, and each new file made,
// written and renamed, in the directory that was checked.
// A character device (/dev/null, NUL) is written in place; a FIFO, socket,
// block device or directory is refused with 5 without being opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos_error.h"
#include "dos_path.h"
#include "program.h"
#include "str255.h"

namespace ks {

// The DOS error number nearest to an errno value.
int DosErrorFromErrno(int errno_value);

// A DOS name with the host path it stands for, resolved once for the
// operations that follow.
struct ResolvedName {
  std::string dos_name;
  std::string host_path;
  int error = 0;  // 0, or the DOS error of the resolution, whose reason is noted
};
ResolvedName Resolve(std::string_view dos_name);

// Whether two names stand for the same existing file (device and inode, or
// volume and file index), symlinks followed; false when either cannot be
// found.
bool SameFile(const ResolvedName& one, const ResolvedName& other);
bool SameFile(std::string_view dos_name, std::string_view other_dos_name);

// How a run as root takes a symlink at the name it opens; other runs follow
// every symlink.
enum class LinkAtName {
  kFollowRootsOwn,  // followed when root made it, its target checked too
  kRefuse,          // refused with 5
};

class DosFile;

// Opens `name` for reading and writing into `file`, and says whether it is
// there (the file probe of both programs): not when it is not found or
// cannot be opened that way (read-only, a directory, no access, a refused
// path). Any other failure, such as too many open files, no memory or an
// I/O error, says nothing about the file and stops the program with its
// number.
bool OpenIfPresent(DosFile& file, const Str255& name, LinkAtName link = LinkAtName::kFollowRootsOwn,
                   CallSite site = CallSite::current());

// Whether `name` can be opened for reading and writing, tested by opening
// and closing it; stops as OpenIfPresent does.
bool FileExists(const Str255& name, CallSite site = CallSite::current());

// Notes `reason` as why `dos_name` is refused, with the host path the name
// stands for, for the standard-error report.
void NoteRefusal(std::string_view dos_name, std::string_view reason);
void NoteRefusal(const ResolvedName& name, std::string_view reason);

// An open file of bytes. Closed without checks when destroyed.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  int OpenRead(std::string_view dos_name);       // existing file, read only
  // An existing file, read and write.
  int OpenReadWrite(std::string_view dos_name, LinkAtName link = LinkAtName::kFollowRootsOwn);
  // A new file, read and write, that replaces the old one at Close.
  int Create(std::string_view dos_name);
  int Create(const ResolvedName& name);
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
  // Why a run as root cannot trust the open file: owned by another account
  // or writable by group or others. Empty when it can, when the run is not
  // root's, and on a host without root.
  std::string RootTrustFault() const;

 private:
  struct HostSide;  // each host's helpers, defined beside its steps
  friend struct HostSide;

  int Open(std::string_view dos_name, bool for_writing, LinkAtName link);
  // Forgets an open file and takes the name and its host path.
  int Start(const ResolvedName& name);
  // Notes a failure (an errno value; on Windows its error code) and
  // returns its DOS number.
  int Fail(int system_error);

  // The host's steps; each returns 0 or a DOS error number.
  // The existing file at host_path_.
  int HostOpen(bool for_writing, LinkAtName link);
  int HostCreate();          // a new file, or a device in place
  int HostSync();            // the new file's bytes to the disk
  int HostClose(int error);  // releases fd_; `error` or the close's own
  int HostReplace();         // the whole new file in the old one's place
  void Abandon();            // removes an unfinished replacement, releases dir_fd_

  int fd_ = -1;  // a C runtime descriptor on both hosts
  std::string dos_name_;
  std::string host_path_;
  std::string temp_path_;  // the new file while it replaces host_path_
  // Where the host keeps the directory of a replacement open (POSIX): its
  // descriptor, and the name in it that the new file (temp_path_, then a
  // name in that directory) replaces.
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
  int Create(const ResolvedName& name);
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
