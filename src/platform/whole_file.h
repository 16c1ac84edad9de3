// Files read whole and judged first: the emulator's configuration and its
// batch files, and ksview's bulletins. Such a file is opened the one way
// every file here is read (without blocking and without becoming the
// controlling terminal; for a run as root in the checked directory of its
// way, following only links root made), and judged on that descriptor,
// never by its name: it must be a regular file of at most the reader's
// limit, and when a run as root found it through a checked way
// (FindHostFile), root's own, writable by no other account, on a file
// system that vouches for its owner (not procfs and the like). A FoundFile
// made of a path alone is opened as named, with no check of its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "found_file.h"

namespace ks {

// What a check of a file saw: enough to tell that a later open found the
// same file, unchanged.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// Reads all of `file` into `bytes`, at most `limit` of them. Returns 0 with
// the bytes, or a DOS error (2 for a file that is not there) with `why` the
// reason, naming no file. The stamp is the open file's whenever it was
// opened, refused or not.
int ReadWholeFile(const FoundFile& file, std::size_t limit, std::string* bytes, FileStamp* stamp,
                  std::string* why);

// The host's step of ReadWholeFile, for a file found without error or fault.
int HostReadWholeFile(const FoundFile& file, std::size_t limit, std::string* bytes,
                      FileStamp* stamp, std::string* why);

}  // namespace ks
