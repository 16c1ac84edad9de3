/*
 * Reads a file that was found earlier whole into memory, up to a size limit, and turns each
 * failure into a DOS error code with a reason in words. The file is opened first, then judged by
 * the status that came with the open, and only then read. The stamp is filled in as soon as the
 * open succeeds, so it is set even when the file is then refused.
 */
#include "whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos_error.h"
#include "dos_files.h"
#include "found_open.h"

namespace ks {
namespace {

const char* NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is no regular file";
}

FileStamp StampOf(const struct stat& st) {
  // The time is kept in nanoseconds: 2 s and 5 ns give 2000000005.
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Reads to the end, refusing a file that grows past `limit` as it is read.
int ReadAll(int fd, std::size_t limit, std::string* bytes, std::string* why) {
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = std::strerror(errno);
      return errno == EIO ? kReadFault : DosErrorFromErrno(errno);
    }
    if (got == 0) return 0;
    // Tested before the append, so the string never passes the limit: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 are refused. Bytes appended before a failure stay in the
    // string.
    if (bytes->size() + static_cast<std::size_t>(got) > limit) {
      *why = "larger than " + std::to_string(limit) + " bytes";
      return kAccessDenied;
    }
    bytes->append(chunk, static_cast<std::size_t>(got));
  }
}

// Judges the open file: what it is, how large, and, for a file a run as
// root found through a checked way, whose.
int Judge(const FoundFile& file, int fd, const struct stat& st, std::size_t limit,
          std::string* why) {
  if (!S_ISREG(st.st_mode)) {
    *why = NotRegular(st.st_mode);
    return kAccessDenied;
  }
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    *why = "larger than " + std::to_string(limit) + " bytes";
    return kAccessDenied;
  }
  *why = file.way ? RootDistrust(fd, st) : "";
  if (!why->empty()) *why = "it is " + *why + ", and ksumma runs as root";
  return why->empty() ? 0 : kAccessDenied;
}

}  // namespace

int HostReadWholeFile(const FoundFile& file, std::size_t limit, std::string* bytes,
                      FileStamp* stamp, std::string* why) {
  struct stat st;
  WayRefusal refusal;
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before Judge can refuse it.
  const int fd = OpenFound(file, O_RDONLY | O_NONBLOCK, &st, &refusal);
  if (fd < 0) {
    // Saved at once, since building the reason may change errno.
    const int error = errno;
    *why = refusal.reason.empty() ? std::strerror(error) : refusal.reason;
    return refusal.reason.empty() ? DosErrorFromErrno(error) : kAccessDenied;
  }
  *stamp = StampOf(st);
  int error = Judge(file, fd, st, limit, why);
  if (error == 0) error = ReadAll(fd, limit, bytes, why);
  ::close(fd);
  return error;
}

}  // namespace ks
