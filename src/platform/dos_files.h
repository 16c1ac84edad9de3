// DOS files on the host, each found once (found_file.h) and then opened,
// created and replaced through that value. The read-only attribute and the
// reasons of a failure are each system's own (posix/dos_files.cc,
// windows/dos_files.cc).
//
// The DOS read-only attribute is a file without its owner-write bit on
// POSIX, the file's read-only attribute on Windows: opening it for writing
// is refused with 5, also for root. Every operation returns 0 or a DOS
// error number, noting why it failed for the standard-error report; callers
// stop with CheckIo. A wait in an open, read or write that a break or stop
// signal interrupts ends the program as that signal does.
//
// An open never waits for a FIFO's writer or a modem's carrier and never
// makes a terminal the controlling one; a directory is refused with 5. Only
// a caller log opened to be read waits for a FIFO's writer, as a scan reads
// it as it comes.
//
// Creating a file never cuts the old one: the new bytes go to a new file in
// the same directory, which Close flushes to the disk and puts in the old
// one's place only when it is whole, and every step of that is checked, the
// sync of the directory that makes the rename durable too. So a failure or
// a crash at any moment leaves the old file as it was and a concurrent
// reader sees one or the other, never a mix. A symlink at the name is
// replaced, not written through, and lends the new file nothing; a regular
// file at the name lends it its permission bits, less any set-ID or execute
// bit, and its owner where allowed. A character device (/dev/null, NUL) is
// written in place; a FIFO, socket, block device or directory is refused
// with 5 without being opened. On POSIX, new files that killed runs of the
// same account left beside the name are removed; on Windows they stay.
//
// A run as root on POSIX opens each file, and makes, writes and renames
// each new file, in the directory its find checked, never by name again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos_error.h"
#include "found_file.h"
#include "program.h"
#include "str255.h"

namespace ks {

// The DOS error number nearest to an errno value.
int DosErrorFromErrno(int errno_value);

// Which file an open file is: device and inode, or volume and file index.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileId&) const = default;
};

// Sets `*id` to the file `name` stands for, symlinks followed (nothing
// when nothing is there). Returns 0, or the DOS error of a look that failed
// for another reason, noted.
int FileIdAt(const FoundFile& name, std::optional<FileId>* id);

class DosFile;

// Opens `name` for reading and writing into `file`, and says whether it is
// there (the file probe of both programs): not when it is not found or
// cannot be opened that way (read-only, a directory, no access). A run as
// root's refusal (LastRootRefusal) and any other failure, such as too many
// open files, no memory or an I/O error, say nothing about the file and
// stop the program: a refusal with 5, the rest with their numbers.
bool OpenIfPresent(DosFile& file, const FoundFile& name, CallSite site = CallSite::current());
// The same probe, returning the failure to stop on (0 when there is none).
int ProbeFile(DosFile& file, const FoundFile& name, bool* present);

// Whether `name` can be opened for reading and writing, tested by opening
// and closing it; stops as OpenIfPresent does.
bool FileExists(const FoundFile& name, CallSite site = CallSite::current());

// An open file of bytes. Closed without checks when destroyed.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  int OpenRead(const FoundFile& name);       // existing file, read only
  int OpenReadWrite(const FoundFile& name);  // existing file, read and write
  // A new file, read and write, that replaces the old one at Close.
  int Create(const FoundFile& name);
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
  // The file as it was found for the last open, kept after Close.
  const FoundFile& found() const { return found_; }
  // Which file is open; nothing when none is, or the host cannot tell.
  std::optional<FileId> Id() const;
  // Why a run as root cannot trust the open file: owned by another account,
  // writable by another, or on a file system that does not vouch for its
  // owner. Empty when it can, when the run is not root's, and on a host
  // without root.
  std::string RootTrustFault() const;

 private:
  struct HostSide;  // each host's helpers, defined beside its steps
  friend struct HostSide;
  friend class FileMap;  // maps an open file's bytes (file_map.h)

  int Open(const FoundFile& name, bool for_writing);
  // Forgets an open file and takes the found name; a name that was not
  // found, or was refused, fails again here with its reason noted.
  int Start(const FoundFile& name);
  // Notes a failure (an errno value; on Windows its error code) and
  // returns its DOS number.
  int Fail(int system_error);

  // The host's steps; each returns 0 or a DOS error number.
  int HostOpen(bool for_writing);  // the existing file at found_
  int HostCreate();          // a new file, or a device in place
  int HostSync();            // the new file's bytes to the disk
  int HostClose(int error);  // releases fd_; `error` or the close's own
  int HostReplace();         // the whole new file in the old one's place
  void Abandon();            // removes an unfinished replacement, releases the rest

  int fd_ = -1;  // a C runtime descriptor on both hosts
  FoundFile found_;
  std::string temp_path_;  // the new file while it replaces found_
  struct Replacement;      // what else the host keeps of a replacement
  std::shared_ptr<Replacement> replacement_;
  int write_error_ = 0;  // the first failed write since the open
};

// One buffered text file written with CR LF line ends; every write reports
// whether the bytes so far could be stored. After a failed flush every later
// call reports that error; Close still closes the file.
class TextWriter {
 public:
  static constexpr std::size_t kBufferSize = 16 * 1024;

  int Create(const FoundFile& name);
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
