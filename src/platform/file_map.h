// A file read through windows of mapped memory, one window at a time, with
// no copy into a buffer: the reader's pages are the page cache's own. Only a
// regular file is mapped; anything else (a pipe, a FIFO, a device, a host or
// file system that cannot map) is read with DosFile::Read as before.
//
// A file that another program shrinks while a window is mapped leaves pages
// of the window past its new end; touching one faults (SIGBUS on POSIX).
// Each Map takes the file's size afresh and maps no further, and a pass over
// a window runs through Guarded, which turns such a fault into a false
// result instead of the end of the program. Reads from there on then see the
// file as it now is, as they would have had no window been mapped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos_files.h"

namespace ks {

class FileMap {
 public:
  // Mapping is offered when `file` is a regular file this host can map.
  explicit FileMap(const DosFile& file);
  ~FileMap();  // unmaps the window; a fault then ends the program again
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;

  bool mappable() const { return mappable_; }

  // Maps up to `size` bytes of the file from `offset`, no further than its
  // size now, in place of the window before. Returns the bytes mapped and
  // sets `*bytes` to them; 0 at or past the end, or when mapping fails (the
  // file is then no longer mappable).
  std::size_t Map(std::uint64_t offset, std::size_t size, const std::uint8_t** bytes);

  // Calls `pass(context)`, which reads the window. False when reading it
  // faulted because the file was cut under it: the pass was left where it
  // stood, so what it writes must be thrown away then, and it may hold
  // nothing with a destructor.
  bool Guarded(void (*pass)(void*), void* context);

 private:
  void Unmap();
  int fd_;
  bool mappable_ = false;
  void* window_ = nullptr;  // where the mapping begins, a page boundary
  std::size_t window_size_ = 0;
};

}  // namespace ks
