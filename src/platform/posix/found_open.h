// How every file here is opened on a POSIX host, once it is found
// (found_file.h): without blocking (a FIFO without a writer, a modem line
// without carrier), never as the controlling terminal, closed on exec; for
// a run as root in the checked directory of its way, following no symlink
// there but the kernel's own (/proc/self/fd/0).
#pragma once

#include <sys/stat.h>

#include <string>

#include "found_file.h"

namespace ks {

// openat(2) with `flags` and O_CLOEXEC, tried again when a signal cuts it
// short; a break or stop signal ends the program as it does elsewhere.
int RetryOpenAt(int dir, const std::string& name, int flags);

// Why a run as root refuses what it found at a checked way's end, and the
// directory at fault (empty: the file itself).
struct WayRefusal {
  std::string reason;
  std::string at;
};

// Opens `file` with `flags` (O_RDONLY, O_RDWR or O_WRONLY, and O_NONBLOCK
// besides) and takes its status into `st`. Returns the descriptor; or -1
// with errno set; or -1 with errno 0 and `refusal` set when a run as root
// finds what another account could have put there since the check.
int OpenFound(const FoundFile& file, int flags, struct stat* st, WayRefusal* refusal);

// Why a run as root may not trust the open file `fd` of `st`: owned by
// another account, writable by one, or on a file system that does not
// vouch for its owner (procfs and the like). Empty when it may, and when
// the run is not root's.
std::string RootDistrust(int fd, const struct stat& st);

}  // namespace ks
